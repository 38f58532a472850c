// One line of the screen buffer. A record rather than a bare string, so that what a line
// carries besides its bytes (the styles the board gave them, when it began, its kind) has
// its own place.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/StyleRuns.h"

// When a line began: the wall-clock and monotonic times of its first byte, in milliseconds.
// The monotonic time is kept modulo 2^32 (49 days): intervals between lines, and from a
// mark, are taken modulo the same, exact up to 24 days either way.
struct CLineTime {
    long long wallMs = 0;  // 0: none (the line has no byte yet, or no clock was given)
    std::uint32_t monoMs = 0;
    bool IsSet() const { return wallMs != 0; }
};

// The milliseconds from `from` to `to` on the monotonic clock kept per line.
inline long long MonoInterval(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

enum class LineKind : unsigned char {
    Text,       // bytes from the board
    Separator,  // the program's own note between sessions (connection closed, connected)
};

struct CBufferLine {
    std::string text;   // the bytes as received without the sequences, code page 932; never a NUL
    CStyleRuns styles;  // colours and attributes; none for plain text
    // The time, as two members rather than a CLineTime, so that time and kind together
    // take 16 bytes beside the text.
    long long wallMs = 0;
    std::uint32_t monoMs = 0;
    LineKind kind = LineKind::Text;
    // The line goes on from the line before, which reached the length limit without a line end.
    bool continued = false;

    CLineTime Time() const { return CLineTime{wallMs, monoMs}; }
    void SetTime(CLineTime time) {
        wallMs = time.wallMs;
        monoMs = time.monoMs;
    }
};
static_assert(sizeof(CBufferLine) <= sizeof(std::string) + sizeof(CStyleRuns) + 16, "a line's time, kind and continuation take 16 bytes at most");
