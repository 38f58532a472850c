// A line of the screen buffer as the pattern matcher reads it: one 16-bit unit per
// character as the line is drawn (a single byte, or a lead and trail byte as
// lead * 256 + trail). A pattern's `.` and classes then take whole characters, and no match
// can start or end inside a double-byte character, whatever bytes the pattern names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CMatchSubject {
public:
    // The line must stay unchanged while its units are read.
    void Assign(std::string_view line);

    // The units; with `foldCase` the full-width capitals (Ａ to Ｚ) are their small letters,
    // as the matcher folds ASCII letters itself.
    const std::vector<std::uint16_t>& Units(bool foldCase);
    // The byte offset in the line where unit `unit` starts (the unit count gives the length).
    size_t ByteOffset(size_t unit) const { return m_bSingleBytes ? unit : m_offsets[unit]; }

private:
    std::vector<std::uint16_t> m_units;
    std::vector<std::uint16_t> m_folded;   // m_units with the full-width capitals folded
    std::vector<size_t> m_offsets;         // byte offset of each unit and the line's length
    bool m_bSingleBytes = true;            // no byte above 0x7F: unit i is byte i
    bool m_bFoldedValid = false;
};

// The full-width capital `unit` as its small letter; any other unit as it is.
constexpr std::uint16_t FoldFullWidthCapital(std::uint16_t unit) {
    // Ａ to Ｚ are 0x8260 to 0x8279, ａ to ｚ 0x8281 to 0x829A.
    return unit >= 0x8260 && unit <= 0x8279 ? static_cast<std::uint16_t>(unit + 0x21) : unit;
}
