// Lines that call for attention: a list of patterns (`panic`, `Oops`, `error`, ...) that
// each completed line is matched against, with the same matcher as find. It tells which
// pattern a line matches first (its colour), counts the completed lines that match since the
// last mark, and finds the next such line in the buffer. A regular expression that needed
// more steps than a line may take (see CPcre2Pattern) is matched no more until the list is
// set again: a flood of lines it backtracks on costs its first line only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/BufferSearch.h"
#include "terminal/MatchSubject.h"
#include "terminal/ScreenBuffer.h"
#include "terminal/TextMatcher.h"

struct CAttentionPattern {
    std::string text;  // code page 932
    CMatchOptions options;
};

// A pattern of the list that was left out: its index in the list and why.
struct CAttentionProblem {
    int index = 0;
    CPatternError error;
};

class CAttentionPatterns {
public:
    // Replaces the list. An empty pattern is left out silently, a regular expression that
    // does not compile with a problem reported; the others keep their indices.
    std::vector<CAttentionProblem> SetPatterns(const std::vector<CAttentionPattern>& patterns);
    bool Empty() const { return m_matchers.empty(); }
    // The indices in the list of the patterns that were too complex, in order.
    std::vector<int> TooComplex() const;

    // The index in the list of the first pattern that `line` matches, or -1.
    int Match(std::string_view line);

    // Each line the buffer completes; counts those that match.
    void OnLineCompleted(std::string_view line);
    int CountSinceMark() const { return m_nSinceMark; }
    void Mark() { m_nSinceMark = 0; }

    // The first line after `from` (or before it) that matches, round the buffer's end and
    // `from` itself last; -1 when no line matches.
    int FindLine(const CScreenBuffer& buffer, int from, EFindDirection direction);

private:
    struct CEntry {
        int index;
        CTextMatcher matcher;
        bool tooComplex = false;
    };
    std::vector<CEntry> m_matchers;
    CMatchSubject m_subject;
    int m_nSinceMark = 0;
};
