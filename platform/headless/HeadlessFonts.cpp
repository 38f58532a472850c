/*
 * Reports fonts from a fixed list of three face names plus a bold default; each created font
 * ignores the requested attributes and reports the cell size set at creation time.
 */
#include "platform/headless/HeadlessFonts.h"

#include <cstring>
#include <strings.h>

namespace {

class CHeadlessFont : public IFont {
public:
    CHeadlessFont(int width, int height) {
        m_tm.tmHeight = height;
        m_tm.tmAveCharWidth = width;
        m_tm.tmMaxCharWidth = 2 * width;
        // Example: height 16 gives ascent 12 and descent 4; the maximum width is twice the
        // average.
        m_tm.tmAscent = height * 3 / 4;
        m_tm.tmDescent = height - m_tm.tmAscent;
    }
    TEXTMETRICA GetTextMetrics() const override { return m_tm; }

private:
    TEXTMETRICA m_tm;
};

}  // namespace

CHeadlessFontSystem::CHeadlessFontSystem() : m_faces{"Terminal", "MS Gothic", "Noto Sans Mono CJK JP"} {}

std::vector<LOGFONTA> CHeadlessFontSystem::EnumFontFamilies(const LOGFONTA& match) const {
    // Like the native enumeration, the name matches without regard to case; callers
    // that need an exact name compare it themselves.
    std::vector<LOGFONTA> found;
    for (const std::string& face : m_faces) {
        if (::strcasecmp(face.c_str(), match.lfFaceName) != 0) continue;
        LOGFONTA lf{};
        // The value-initialized lf keeps its last byte zero, so the copied name is always
        // terminated.
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        // A DEFAULT_CHARSET query is answered as Shift-JIS.
        lf.lfCharSet = match.lfCharSet == DEFAULT_CHARSET ? SHIFTJIS_CHARSET : match.lfCharSet;
        found.push_back(lf);
    }
    return found;
}

LOGFONTA CHeadlessFontSystem::GetDefaultFont() const {
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "System");
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    return lf;
}

std::unique_ptr<IFont> CHeadlessFontSystem::CreateFontIndirect(const LOGFONTA& /*lf*/) const {
    return std::make_unique<CHeadlessFont>(m_cellWidth, m_cellHeight);
}
