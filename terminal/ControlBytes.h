// The bytes the output interpreter acts on, and the search for the next one in a run of
// text: the interpreter's hottest loop.
#pragma once

#include <cstdint>
#include <cstring>

// The bytes the interpreter acts on (a NUL is dropped); every other byte is stored. One
// comparison for the bytes of text, which are all above them.
constexpr unsigned kControlMask = 1u << '\0' | 1u << '\b' | 1u << '\t' | 1u << '\n' | 1u << '\r';
inline bool IsControl(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u <= '\r' && (kControlMask >> u & 1u) != 0;
}

// With escape sequences interpreted, every C0 byte (ESC among them) and DEL.
inline bool IsSequenceControl(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u < 0x20 || u == 0x7F;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
// Whether one of the eight bytes is below `n` (at most 0x80).
constexpr std::uint64_t AnyBelow(std::uint64_t word, unsigned n) { return (word - kOnes * n) & ~word & kHighBits; }

// The first byte from `at` on that the interpreter acts on, or `length`. Eight bytes at a
// time are tested for a value below 0x0E (every control byte is), or with sequences for
// one below 0x20 or DEL, so a run of text costs a fraction of a test per byte.
template <bool kSequences>
int FindControl(const char* bytes, int at, int length) {
    auto isControl = [](char b) { return kSequences ? IsSequenceControl(b) : IsControl(b); };
    while (length - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        const std::uint64_t hit = kSequences ? AnyBelow(word, 0x20) | AnyBelow(word ^ (kOnes * 0x7F), 1) : AnyBelow(word, 0x0E);
        if (hit == 0) {
            at += 8;
            continue;
        }
        // A byte acted on among these eight: look at them one by one.
        for (const int end = at + 8; at < end; ++at)
            if (isControl(bytes[at])) return at;
    }
    for (; at < length; ++at)
        if (isControl(bytes[at])) return at;
    return length;
}
