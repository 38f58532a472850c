// One way of finding a compiled pattern in a line; CTextMatcher chooses the engine that
// suits the pattern.
#pragma once

#include <cstddef>
#include <string>

#include "terminal/MatchSubject.h"

// Bytes [begin, end) of a line.
struct CTextRange {
    size_t begin = 0;
    size_t end = 0;
    friend bool operator==(const CTextRange& a, const CTextRange& b) { return a.begin == b.begin && a.end == b.end; }
};

// Why a regular expression does not compile: the regular expression library's own message
// (English) and the byte offset in the pattern where it stopped.
struct CPatternError {
    std::string message;
    size_t offset = 0;
};

// What one attempt to match found. GaveUp: the pattern needed more steps than a line may
// take (a regular expression that backtracks without end).
enum class EMatchResult { Found, None, GaveUp };

class IMatchEngine {
public:
    virtual ~IMatchEngine() = default;
    // The first match in the line from `cursor` on, a place in the line that only the
    // engine reads (0 is the line's start); on a match the cursor moves past it. A match is
    // never empty.
    virtual EMatchResult Find(CMatchSubject& subject, size_t& cursor, CTextRange& match) = 0;
};
