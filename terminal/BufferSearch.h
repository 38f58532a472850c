// Find in the screen buffer: the match nearest a place going forward or backward, round
// the buffer's end; the matches on the lines in view; and the number of matches. The find
// and the count can go a slice at a time from the event loop, so that neither a large buffer
// nor a costly pattern holds up the terminal. Lines are searched one at a time: a match
// never spans a line break.
//
// It follows the buffer as output arrives: the view passes it the damage of every write
// (lines dropped at the top shift every line's index; the line that was current and those
// after it may have changed) and tells it when the buffer was emptied. Counts of lines that
// did not change are kept, so new output costs a count of the new lines only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Types.h"
#include "terminal/BufferDamage.h"
#include "terminal/LineWalk.h"
#include "terminal/MatchSubject.h"
#include "terminal/ScreenBuffer.h"
#include "terminal/TextMatcher.h"

// A match: bytes [begin, end) of buffer line `line`.
struct CFindMatch {
    int line = 0;
    CTextRange bytes;
    friend bool operator==(const CFindMatch& a, const CFindMatch& b) { return a.line == b.line && a.bytes == b.bytes; }
};

// Calls `visit` with the lines after `start` (or before it), round the end of `lines`
// lines, and last with `start` itself, until it returns true; returns that line, or -1.
template <class F>
int VisitLinesRound(int start, int lines, EFindDirection direction, F visit) {
    const int step = direction == EFindDirection::Forward ? 1 : lines - 1;
    for (int i = 1; i <= lines; ++i) {
        const int line = static_cast<int>((static_cast<long long>(start) + static_cast<long long>(i) * step) % lines);
        if (visit(line)) return line;
    }
    return -1;
}

class CBufferSearch {
public:
    explicit CBufferSearch(const CScreenBuffer& buffer) : m_buffer(buffer) {}

    // What to look for; an empty pattern ends the search. A regular expression that does
    // not compile ends it too and returns false with `error` filled in. Either way the
    // current match and the count start afresh.
    bool SetPattern(std::string_view pattern, CMatchOptions options, CPatternError* error = nullptr);
    bool Active() const { return !m_matcher.Empty(); }

    // Forward: the first match that starts at or after `from` (byte offset x on line y);
    // backward: the last one that starts before it. The search goes round the buffer's end
    // and the found match becomes the current one; with none found there is none.
    std::optional<CFindMatch> Find(CPoint from, EFindDirection direction);
    // The match after or before the current one (Enter, Shift+Enter); from `start` while
    // there is no current match.
    std::optional<CFindMatch> Step(EFindDirection direction, CPoint start);
    // The same a slice at a time: Begin... starts the find (there is no current match until
    // it ends), FindStep looks at further lines until at least `budget` bytes were looked at
    // (at least one line), or `timeUp` says so, and returns true once the find is over,
    // with its match current.
    void BeginFind(CPoint from, EFindDirection direction);
    void BeginStep(EFindDirection direction, CPoint start);
    bool FindStep(size_t budget, const std::function<bool()>& timeUp = {});
    bool Finding() const { return m_walk.Walking(); }
    const std::optional<CFindMatch>& Current() const { return m_current; }

    // Every match on the lines first to last, for highlighting the rows in view.
    std::vector<CFindMatch> MatchesIn(int first, int last);

    // Counts the matches of further lines until at least `budget` bytes were looked at (at
    // least one line), or `timeUp` says so; true once every line is counted.
    bool CountStep(size_t budget, const std::function<bool()>& timeUp = {});
    bool CountComplete() const { return !Active() || m_counts.size() >= static_cast<size_t>(m_buffer.LineCount()); }
    // The matches counted so far: all of them once the count is complete.
    long long Count() const { return m_nTotal; }
    // The current match's place among all matches, from 1; 0 while there is no current
    // match or the lines before it are not all counted yet.
    long long Ordinal();
    // A line on which the pattern gave up was taken as not matching (see CTextMatcher).
    bool GaveUp() const { return m_matcher.GaveUp(); }

    // After every write into the buffer, with the write's damage.
    void OnWrite(const CDamage& damage);
    // After the buffer was emptied (cleared, or a smaller line limit).
    void OnClear();

private:
    // The first or last match on a line whose start lies in bytes [from, to).
    std::optional<CFindMatch> FirstIn(int line, size_t from, size_t to);
    std::optional<CFindMatch> LastIn(int line, size_t from, size_t to);
    // Calls `found` with each match on a line, left to right, until it returns false.
    template <class F>
    void ForEachIn(int line, F found);
    void ForgetCountsFrom(size_t line);

    const CScreenBuffer& m_buffer;
    CTextMatcher m_matcher;
    CMatchSubject m_subject;
    std::optional<CFindMatch> m_current;
    std::deque<std::uint32_t> m_counts;  // matches on each line counted so far, from line 0
    long long m_nTotal = 0;              // their sum
    CLineWalk m_walk;                    // the find under way
    bool m_bForward = true;              // its direction
    long long m_nDropped = 0;            // lines dropped at the top: line 0's number in the walk
};
