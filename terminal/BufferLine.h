// One line of the screen buffer. A record rather than a bare string, so that what a line
// carries besides its bytes (the styles the board gave them, when it began, its kind) has
// its own place.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/StyleRuns.h"

// When a line began: the wall-clock and monotonic times of its first byte, in milliseconds.
// The monotonic time is kept whole: a terminal left running for months still counts the
// intervals between lines, and from a mark, exactly.
struct CLineTime {
    long long wallMs = 0;  // 0: none (the line has no byte yet, or no clock was given)
    long long monoMs = 0;
    bool IsSet() const { return wallMs != 0; }
};

// The milliseconds from `from` to `to` on the monotonic clock kept per line.
inline long long MonoInterval(long long from, long long to) { return to - from; }

enum class LineKind : unsigned char {
    Text,       // bytes from the board
    Separator,  // the program's own note between sessions (connection closed, connected)
};

struct CBufferLine {
    std::string text;   // the bytes as received without the sequences, code page 932; never a NUL
    CStyleRuns styles;  // colours and attributes; none for plain text
    long long wallMs = 0;
    long long monoMs = 0;
    LineKind kind = LineKind::Text;
    // The line goes on from the line before, which reached the length limit without a line end.
    bool continued = false;

    CLineTime Time() const { return CLineTime{wallMs, monoMs}; }
    void SetTime(CLineTime time) {
        wallMs = time.wallMs;
        monoMs = time.monoMs;
    }
};
static_assert(sizeof(CBufferLine) <= sizeof(std::string) + sizeof(CStyleRuns) + 24, "a line's time, kind and continuation take 24 bytes at most");
