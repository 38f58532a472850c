// Font descriptions and metrics in the shape the views use them, and the font services
// of the windowing system (enumeration, the default font, resolution, measuring).
#pragma once

#include <memory>
#include <vector>

constexpr int LF_FACESIZE = 32;
constexpr unsigned char ANSI_CHARSET = 0;
constexpr unsigned char DEFAULT_CHARSET = 1;
constexpr unsigned char SHIFTJIS_CHARSET = 128;
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct LOGFONTA {
    int lfHeight = 0;  // negative: character height without internal leading
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    unsigned char lfItalic = 0;
    unsigned char lfUnderline = 0;
    unsigned char lfStrikeOut = 0;
    unsigned char lfCharSet = 0;
    unsigned char lfOutPrecision = 0;
    unsigned char lfClipPrecision = 0;
    unsigned char lfQuality = 0;
    unsigned char lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // code page 932 bytes
};

struct TEXTMETRICA {
    int tmHeight = 0;        // cell height
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;  // cell width: the advance of one half-width character
    int tmMaxCharWidth = 0;
};

// A font made from a LOGFONTA by the windowing system.
class IFont {
public:
    virtual ~IFont() = default;
    virtual TEXTMETRICA GetTextMetrics() const = 0;
};

class IFontSystem {
public:
    virtual ~IFontSystem() = default;
    // Installed fonts with this face name and character set (DEFAULT_CHARSET: any).
    virtual std::vector<LOGFONTA> EnumFontFamilies(const LOGFONTA& match) const = 0;
    // The description of the font a fresh device context has selected.
    virtual LOGFONTA GetDefaultFont() const = 0;
    virtual int GetLogPixelsY() const = 0;
    virtual std::unique_ptr<IFont> CreateFontIndirect(const LOGFONTA& lf) const = 0;
};
