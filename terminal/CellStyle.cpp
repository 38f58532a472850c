#include "terminal/CellStyle.h"

#include <utility>

#include "terminal/EscapeParser.h"

namespace {

// The 16 colours of the first table of numbers (30-37, 90-97 and their backgrounds), as
// the common terminals show them.
constexpr COLORREF kBasic[16] = {
    RGB(0, 0, 0),       RGB(205, 0, 0),   RGB(0, 205, 0),   RGB(205, 205, 0),   RGB(0, 0, 238),     RGB(205, 0, 205),
    RGB(0, 205, 205),   RGB(229, 229, 229), RGB(127, 127, 127), RGB(255, 0, 0), RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(92, 92, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

COLORREF PaletteColour(unsigned index) {
    if (index < 16) return kBasic[index];
    if (index < 232) {
        // A 6 x 6 x 6 cube.
        static constexpr unsigned kLevels[6] = {0, 95, 135, 175, 215, 255};
        const unsigned i = index - 16;
        return RGB(kLevels[i / 36], kLevels[i / 6 % 6], kLevels[i % 6]);
    }
    const unsigned grey = 8 + (index - 232) * 10;
    return RGB(grey, grey, grey);
}

COLORREF Resolve(std::uint32_t colour, COLORREF fallback) {
    switch (colour & 0xFF000000u) {
    case CellColour::kPalette:
        return PaletteColour(colour & 0xFFu);
    case CellColour::kRgb:
        return RGB(colour >> 16 & 0xFFu, colour >> 8 & 0xFFu, colour & 0xFFu);
    default:
        return fallback;
    }
}

COLORREF Blend(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

// An extended colour from number `at` on (after 38 or 48): 5;N or 2;R;G;B, or the same
// with colons, where 2 may be followed by a colour space before R, G and B. Returns the
// index of the last number it used; kDefault in `colour` when the numbers are no colour.
int ExtendedColour(const CEscapeParser& sgr, int at, std::uint32_t& colour) {
    colour = CellColour::kDefault;
    const int kind = sgr.Param(at, -1);
    if (sgr.HasSubParam(at - 1)) {
        // Colons: the numbers up to the first one followed by no colon belong to it.
        int last = at;
        while (sgr.HasSubParam(last)) ++last;
        const int count = last - at + 1;
        if (kind == 5 && count >= 2) colour = CellColour::Palette(sgr.Param(at + 1, 0));
        if (kind == 2 && count >= 4) {
            const int rgb = at + count - 3;
            colour = CellColour::Rgb(sgr.Param(rgb, 0), sgr.Param(rgb + 1, 0), sgr.Param(rgb + 2, 0));
        }
        return last;
    }
    if (kind == 5) {
        colour = CellColour::Palette(sgr.Param(at + 1, 0));
        return at + 1;
    }
    if (kind == 2) {
        colour = CellColour::Rgb(sgr.Param(at + 1, 0), sgr.Param(at + 2, 0), sgr.Param(at + 3, 0));
        return at + 3;
    }
    return at;
}

}  // namespace

void ApplyGraphicRendition(CCellStyle& style, const CEscapeParser& sgr) {
    const int count = sgr.ParamCount() == 0 ? 1 : sgr.ParamCount();
    for (int i = 0; i < count; ++i) {
        const int n = sgr.Param(i, 0);
        if (n >= 30 && n <= 37) {
            style.fg = CellColour::Palette(n - 30);
        } else if (n >= 40 && n <= 47) {
            style.bg = CellColour::Palette(n - 40);
        } else if (n >= 90 && n <= 97) {
            style.fg = CellColour::Palette(n - 90 + 8);
        } else if (n >= 100 && n <= 107) {
            style.bg = CellColour::Palette(n - 100 + 8);
        } else {
            switch (n) {
            case 0:
                style = CCellStyle();
                break;
            case 1:
                style.flags |= CCellStyle::kBold;
                break;
            case 2:
                style.flags |= CCellStyle::kFaint;
                break;
            case 3:
                style.flags |= CCellStyle::kItalic;
                break;
            case 4:  // 4:0 is "not underlined"; 4:1 to 4:5 kinds of underline
            case 21:
                if (n == 4 && sgr.HasSubParam(i) && sgr.Param(i + 1, 1) == 0)
                    style.flags &= static_cast<std::uint8_t>(~CCellStyle::kUnderline);
                else
                    style.flags |= CCellStyle::kUnderline;
                break;
            case 7:
                style.flags |= CCellStyle::kInverse;
                break;
            case 22:
                style.flags &= static_cast<std::uint8_t>(~(CCellStyle::kBold | CCellStyle::kFaint));
                break;
            case 23:
                style.flags &= static_cast<std::uint8_t>(~CCellStyle::kItalic);
                break;
            case 24:
                style.flags &= static_cast<std::uint8_t>(~CCellStyle::kUnderline);
                break;
            case 27:
                style.flags &= static_cast<std::uint8_t>(~CCellStyle::kInverse);
                break;
            case 38:
                i = ExtendedColour(sgr, i + 1, style.fg);
                break;
            case 48:
                i = ExtendedColour(sgr, i + 1, style.bg);
                break;
            case 39:
                style.fg = CellColour::kDefault;
                break;
            case 49:
                style.bg = CellColour::kDefault;
                break;
            default:
                break;  // blink, conceal, crossed out, fonts: not shown
            }
        }
        // Sub-parameters of a number belong to it.
        while (sgr.HasSubParam(i)) ++i;
    }
}

CCellColours ResolveColours(const CCellStyle& style, COLORREF text, COLORREF back) {
    CCellColours c{Resolve(style.fg, text), Resolve(style.bg, back)};
    if (style.flags & CCellStyle::kFaint) c.text = Blend(c.text, c.back);
    if (style.flags & CCellStyle::kInverse) std::swap(c.text, c.back);
    return c;
}
