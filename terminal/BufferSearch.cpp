#include "terminal/BufferSearch.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

bool CBufferSearch::SetPattern(std::string_view pattern, CMatchOptions options, CPatternError* error) {
    // Cleared before compiling, so a failed compile also leaves no match or count from the old
    // pattern.
    OnClear();
    return m_matcher.Compile(pattern, options, error);
}

template <class F>
void CBufferSearch::ForEachIn(int line, F found) {
    m_subject.Assign(m_buffer.Line(line));
    size_t cursor = 0;
    CTextRange match;
    while (m_matcher.FindNext(m_subject, cursor, match))
        if (!found(match)) return;
}

std::optional<CFindMatch> CBufferSearch::FirstIn(int line, size_t from, size_t to) {
    std::optional<CFindMatch> first;
    ForEachIn(line, [&](const CTextRange& match) {
        // Matches come left to right, so the first one starting at or past to ends the scan.
        if (match.begin >= to) return false;
        if (match.begin >= from) first = CFindMatch{line, match};
        // Stops at the first match in [from, to); matches that start earlier are passed over.
        return !first;
    });
    return first;
}

std::optional<CFindMatch> CBufferSearch::LastIn(int line, size_t from, size_t to) {
    std::optional<CFindMatch> last;
    ForEachIn(line, [&](const CTextRange& match) {
        if (match.begin >= to) return false;
        if (match.begin >= from) last = CFindMatch{line, match};
        return true;
    });
    return last;
}

void CBufferSearch::BeginFind(CPoint from, EFindDirection direction) {
    m_current.reset();
    m_walk.End();
    const int lines = m_buffer.LineCount();
    if (!Active() || lines == 0) return;
    // A place before the first line is the buffer's start, one past the last its end.
    if (from.y < 0) from = CPoint{0, 0};
    // Past the end, an x of INT_MAX puts the place after every byte of the last line, so a
    // backward find takes that line's last match first.
    if (from.y >= lines) from = CPoint{INT_MAX, lines - 1};
    // Adding m_nDropped makes the walk's line numbers absolute, so lines dropped during a sliced
    // find do not shift it.
    m_walk.Begin(m_nDropped + from.y, static_cast<size_t>(std::max(from.x, 0)), direction);
    m_bForward = direction == EFindDirection::Forward;
}

void CBufferSearch::BeginStep(EFindDirection direction, CPoint start) {
    if (m_current) {
        // Past the current match's first byte, or before it.
        const auto at = static_cast<int>(m_current->bytes.begin);
        // Going forward starts one byte past the match's start so that it is not found again;
        // going backward starts at it, and the backward find takes only matches before it.
        start = CPoint{direction == EFindDirection::Forward ? at + 1 : at, m_current->line};
    }
    BeginFind(start, direction);
}

bool CBufferSearch::FindStep(size_t budget, const std::function<bool()>& timeUp) {
    // spent == 0 guarantees at least one line per call, even with a zero budget or a timeUp that
    // is already true.
    for (size_t spent = 0; m_walk.Walking() && (spent == 0 || (spent < budget && !(timeUp && timeUp())));) {
        const std::optional<CLineWalk::CPart> part = m_walk.Next(m_nDropped, m_nDropped + m_buffer.LineCount() - 1);
        if (!part) break;
        const auto line = static_cast<int>(part->line - m_nDropped);
        m_current = m_bForward ? FirstIn(line, part->from, part->to) : LastIn(line, part->from, part->to);
        if (m_current) m_walk.End();
        spent += m_buffer.Line(line).size() + 1;
    }
    return !m_walk.Walking();
}

std::optional<CFindMatch> CBufferSearch::Find(CPoint from, EFindDirection direction) {
    BeginFind(from, direction);
    FindStep(SIZE_MAX);
    return m_current;
}

std::optional<CFindMatch> CBufferSearch::Step(EFindDirection direction, CPoint start) {
    BeginStep(direction, start);
    FindStep(SIZE_MAX);
    return m_current;
}

std::vector<CFindMatch> CBufferSearch::MatchesIn(int first, int last) {
    std::vector<CFindMatch> matches;
    if (!Active()) return matches;
    last = std::min(last, m_buffer.LineCount() - 1);
    for (int line = std::max(first, 0); line <= last; ++line) {
        ForEachIn(line, [&](const CTextRange& match) {
            matches.push_back(CFindMatch{line, match});
            return true;
        });
    }
    return matches;
}

bool CBufferSearch::CountStep(size_t budget, const std::function<bool()>& timeUp) {
    if (!Active()) return true;
    const auto lines = static_cast<size_t>(m_buffer.LineCount());
    for (size_t spent = 0; m_counts.size() < lines && (spent == 0 || (spent < budget && !(timeUp && timeUp())));) {
        const auto line = static_cast<int>(m_counts.size());
        std::uint32_t count = 0;
        ForEachIn(line, [&count](const CTextRange&) {
            ++count;
            return true;
        });
        m_counts.push_back(count);
        m_nTotal += count;
        // An empty line costs something too.
        spent += m_buffer.Line(line).size() + 1;
    }
    return CountComplete();
}

long long CBufferSearch::Ordinal() {
    if (!m_current || static_cast<size_t>(m_current->line) >= m_counts.size()) return 0;
    long long before = std::accumulate(m_counts.begin(), m_counts.begin() + m_current->line, 0LL);
    long long ordinal = 0;
    ForEachIn(m_current->line, [&](const CTextRange& match) {
        ++before;
        // Matches compare by byte range; if the current match is no longer found on its line, the
        // result stays 0.
        if (match == m_current->bytes) ordinal = before;
        return ordinal == 0;
    });
    return ordinal;
}

void CBufferSearch::ForgetCountsFrom(size_t line) {
    while (m_counts.size() > line) {
        m_nTotal -= m_counts.back();
        m_counts.pop_back();
    }
}

void CBufferSearch::OnWrite(const CDamage& damage) {
    m_nDropped += std::max(damage.linesDropped, 0);
    // Lines dropped at the top: their counts go and every index moves up.
    const size_t dropped = std::min(m_counts.size(), static_cast<size_t>(std::max(damage.linesDropped, 0)));
    for (size_t i = 0; i < dropped; ++i) {
        m_nTotal -= m_counts.front();
        m_counts.pop_front();
    }
    // The line that was current may have been rewritten, and lines after it are new.
    const int changed = std::max(damage.firstLine - damage.linesDropped, 0);
    ForgetCountsFrom(static_cast<size_t>(changed));
    if (!m_current) return;
    m_current->line -= damage.linesDropped;
    if (m_current->line < 0) {
        m_current.reset();
    } else if (m_current->line >= changed) {
        // Kept only while the same bytes still match there.
        const std::optional<CFindMatch> same = FirstIn(m_current->line, m_current->bytes.begin, m_current->bytes.begin + 1);
        if (!same || !(*same == *m_current)) m_current.reset();
    }
}

void CBufferSearch::OnClear() {
    m_current.reset();
    m_walk.End();
    m_counts.clear();
    m_nTotal = 0;
}
