// Conversion between code page 932 (Shift_JIS, the system's 8-bit text) and UTF-8 /
// UTF-16, through the C library's iconv.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A byte that starts a two-byte character: 0x81 to 0x9F or 0xE0 to 0xFC.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A byte that can end a two-byte character: 0x40 to 0x7E or 0x80 to 0xFC.
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Bytes of the character at text[at] read forwards: 2 for a lead byte followed by a trail
// byte, else 1 (a lead byte before a control byte or a space stands alone).
inline size_t Cp932CharLength(std::string_view text, size_t at) {
    return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                   IsTrailByte(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

// The number of lead-range bytes right before `at`. Trail bytes can lie in the lead range
// too, so only the parity of the whole run tells whether text[at] is a second byte.
inline size_t LeadRangeRunBefore(std::string_view text, size_t at) {
    size_t run = 0;
    while (run < at && IsLeadByte(static_cast<unsigned char>(text[at - 1 - run]))) ++run;
    return run;
}

// The first byte of the character that holds text[at], judged by the bytes before it.
inline size_t Cp932CharStart(std::string_view text, size_t at) { return at - LeadRangeRunBefore(text, at) % 2; }

// Whether a character starts at text[at] (or `at` is the end) as the text is read forwards
// (Cp932CharLength): after an odd run of lead-range bytes a lead byte waits, and text[at]
// is its second byte if it can be a trail byte.
inline bool Cp932IsCharStart(std::string_view text, size_t at) {
    return at >= text.size() || LeadRangeRunBefore(text, at) % 2 == 0 || !IsTrailByte(static_cast<unsigned char>(text[at]));
}

// Characters code page 932 cannot hold become "?"; *unmappable (if given) counts them.
std::string Cp932FromUtf8(std::string_view utf8, int* unmappable = nullptr);
// The same, listing the code points of those characters in *unmappable.
std::string Cp932FromUtf8(std::string_view utf8, std::vector<char32_t>* unmappable);
// Byte sequences that are not code page 932 become U+FFFD.
std::string Utf8FromCp932(std::string_view cp932);
// One character: a single byte (second == -1) or a lead and trail byte. Returns the
// UTF-16 code unit, or U+FFFD when the bytes are no character.
char16_t Cp932CharToUtf16(int first, int second);
