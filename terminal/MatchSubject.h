// A line of the screen buffer as the pattern matcher reads it. A line of ASCII bytes is read
// as it is. Any other line is read as one 16-bit unit per character as the line is drawn (a
// single byte, or a lead and trail byte as lead * 256 + trail): a pattern's `.` and classes
// then take whole characters, and no match can start or end inside a double-byte
// character, whatever bytes the pattern names. The units are made when first asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Units of a line: `size` of them from `data`.
struct CUnitSpan {
    const std::uint16_t* data;
    size_t size;
};

class CMatchSubject {
public:
    // The line must stay unchanged while it is read.
    void Assign(std::string_view line);

    std::string_view Bytes() const { return m_line; }
    // No byte above 0x7F: every byte is a character, and the bytes can be read as they are.
    bool IsAscii() const { return m_bAscii; }
    // The units; with `foldCase` the full-width capitals (Ａ to Ｚ) are their small letters,
    // as the matcher folds ASCII letters itself.
    CUnitSpan Units(bool foldCase);
    // The byte offset in the line where unit `unit` starts (the unit count gives the length).
    size_t ByteOffset(size_t unit);

private:
    // Writes the units of the line to `out` (room for one per byte); returns their count.
    size_t Convert(std::uint16_t* out, bool foldCase) const;

    std::string_view m_line;
    bool m_bAscii = true;
    // As they are, and with the capitals folded. The vectors only grow: a shorter line
    // leaves units past its end behind, so that nothing is filled in for the next one.
    std::vector<std::uint16_t> m_units[2];
    size_t m_nUnits[2] = {0, 0};
    bool m_bUnitsValid[2] = {false, false};
    std::vector<size_t> m_offsets;  // byte offset of each unit and the line's length
    bool m_bOffsetsValid = false;
};

// The full-width Latin letters: Ａ to Ｚ are 0x8260 to 0x8279, ａ to ｚ 0x8281 to 0x829A.
constexpr bool IsFullWidthCapital(std::uint16_t unit) { return unit >= 0x8260 && unit <= 0x8279; }
constexpr bool IsFullWidthSmall(std::uint16_t unit) { return unit >= 0x8281 && unit <= 0x829A; }
constexpr std::uint16_t kFullWidthCaseStep = 0x21;

// The full-width capital `unit` as its small letter; any other unit as it is.
constexpr std::uint16_t FoldFullWidthCapital(std::uint16_t unit) {
    return IsFullWidthCapital(unit) ? static_cast<std::uint16_t>(unit + kFullWidthCaseStep) : unit;
}

// The unit of the double-byte character at text[at].
inline std::uint16_t DoubleByteUnit(std::string_view text, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(text[at]) << 8 | static_cast<unsigned char>(text[at + 1]));
}
