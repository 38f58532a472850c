// A pattern to look for in lines of the screen buffer: plain text or a regular expression
// (Perl syntax), in code page 932 like the lines. Letters match either case unless the
// case is to match: ASCII letters and the full-width Latin letters (Ａ and ａ), each within
// its own width. A match is never empty and never starts or ends inside a double-byte
// character; a line's matches are found left to right without overlapping.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "terminal/MatchEngine.h"
#include "terminal/MatchSubject.h"

struct CMatchOptions {
    bool regex = false;
    bool matchCase = false;
};

class CTextMatcher {
public:
    // An empty pattern matches nothing. A regular expression that does not compile leaves
    // the matcher matching nothing and returns false with `error` filled in.
    bool Compile(std::string_view pattern, CMatchOptions options, CPatternError* error = nullptr);
    bool Empty() const { return !m_pEngine; }

    // The first match in `subject` from `cursor` on (0: the line's start); the cursor moves
    // past it.
    bool FindNext(CMatchSubject& subject, size_t& cursor, CTextRange& match);
    // Whether `subject` holds a match.
    bool Matches(CMatchSubject& subject) {
        size_t cursor = 0;
        CTextRange match;
        return FindNext(subject, cursor, match);
    }
    // A line on which the pattern needed more steps than a line may take was counted as not
    // matching (a regular expression that backtracks without end); set until Compile.
    bool GaveUp() const { return m_bGaveUp; }

private:
    std::unique_ptr<IMatchEngine> m_pEngine;
    bool m_bGaveUp = false;
};
