// Conversion between code page 932 (Shift_JIS, the system's 8-bit text) and UTF-8 /
// UTF-16, through the C library's iconv.
#pragma once

#include <string>
#include <string_view>

// A byte that starts a two-byte character: 0x81 to 0x9F or 0xE0 to 0xFC.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Characters code page 932 cannot hold become "?"; *unmappable (if given) counts them.
std::string Cp932FromUtf8(std::string_view utf8, int* unmappable = nullptr);
// Byte sequences that are not code page 932 become U+FFFD.
std::string Utf8FromCp932(std::string_view cp932);
// One character: a single byte (second == -1) or a lead and trail byte. Returns the
// UTF-16 code unit, or U+FFFD when the bytes are no character.
char16_t Cp932CharToUtf16(int first, int second);
