/*
 * Keeps the compiled attention patterns and matches lines against them in list order. SetPatterns
 * rebuilds the list and with it every too-complex flag, and Match runs one shared subject through
 * each entry in turn. OnLineCompleted and FindLine both go through Match, so a pattern that gave
 * up is skipped for counting, colouring and finding alike.
 */
#include "terminal/AttentionPatterns.h"

#include <algorithm>

std::vector<CAttentionProblem> CAttentionPatterns::SetPatterns(const std::vector<CAttentionPattern>& patterns) {
    m_matchers.clear();
    std::vector<CAttentionProblem> problems;
    for (size_t i = 0; i < patterns.size(); ++i) {
        CTextMatcher matcher;
        CPatternError error;
        if (!matcher.Compile(patterns[i].text, patterns[i].options, &error))
            problems.push_back(CAttentionProblem{static_cast<int>(i), error});
        else if (!matcher.Empty())
            m_matchers.push_back(CEntry{static_cast<int>(i), std::move(matcher), false});
    }
    return problems;
}

int CAttentionPatterns::Match(std::string_view line) {
    if (m_matchers.empty()) return -1;
    // The line becomes units once for all patterns.
    m_subject.Assign(line);
    for (CEntry& entry : m_matchers) {
        if (entry.tooComplex) continue;
        if (entry.matcher.Matches(m_subject)) return entry.index;
        // Set only after a failed match, and never cleared here: a pattern that gave up is skipped
        // by every later call.
        entry.tooComplex = entry.matcher.GaveUp();
    }
    return -1;
}

std::vector<int> CAttentionPatterns::TooComplex() const {
    std::vector<int> indices;
    for (const CEntry& entry : m_matchers)
        if (entry.tooComplex) indices.push_back(entry.index);
    return indices;
}

void CAttentionPatterns::OnLineCompleted(std::string_view line) {
    if (Match(line) >= 0) ++m_nSinceMark;
}

int CAttentionPatterns::FindLine(const CScreenBuffer& buffer, int from, EFindDirection direction) {
    const int lines = buffer.LineCount();
    if (m_matchers.empty() || lines == 0) return -1;
    // Clamping from into the buffer lets a stale line index past the end still start a search.
    return VisitLinesRound(std::clamp(from, 0, lines - 1), lines, direction,
                           [&](int line) { return Match(buffer.Line(line)) >= 0; });
}
