// How a cell is drawn besides its character: the colours and attributes that select graphic
// rendition (SGR) sets, and the colours they stand for on screen.
#pragma once

#include <cstdint>

#include "platform/Types.h"

class CEscapeParser;

// A colour as the board named it: the terminal's own (0), one of the 256 of the palette,
// or red, green and blue. The kind is in the top byte.
namespace CellColour {
constexpr std::uint32_t kDefault = 0;
constexpr std::uint32_t kPalette = 1u << 24;
constexpr std::uint32_t kRgb = 2u << 24;
constexpr std::uint32_t Palette(int index) { return kPalette | static_cast<std::uint32_t>(index & 0xFF); }
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return kRgb | static_cast<std::uint32_t>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
}
}  // namespace CellColour

struct CCellStyle {
    enum : std::uint8_t { kBold = 1, kFaint = 2, kItalic = 4, kUnderline = 8, kInverse = 16 };
    std::uint32_t fg = CellColour::kDefault;
    std::uint32_t bg = CellColour::kDefault;
    std::uint8_t flags = 0;

    bool IsDefault() const { return fg == CellColour::kDefault && bg == CellColour::kDefault && flags == 0; }
    bool operator==(const CCellStyle& o) const { return fg == o.fg && bg == o.bg && flags == o.flags; }
    bool operator!=(const CCellStyle& o) const { return !(*this == o); }
};

// Applies the numbers of a select-graphic-rendition sequence (CSI ... m) that ended last.
void ApplyGraphicRendition(CCellStyle& style, const CEscapeParser& sgr);

// The colours a cell is drawn in, given the terminal's text and background colours.
struct CCellColours {
    COLORREF text;
    COLORREF back;
};
CCellColours ResolveColours(const CCellStyle& style, COLORREF text, COLORREF back);
