// Fonts of the headless backend: a list of installed face names, one default font and
// metrics that tests choose (the cell width and height every font reports).
#pragma once

#include <string>
#include <vector>

#include "platform/Font.h"

class CHeadlessFontSystem : public IFontSystem {
public:
    CHeadlessFontSystem();

    void SetCellSize(int width, int height) {
        m_cellWidth = width;
        m_cellHeight = height;
    }

    std::vector<LOGFONTA> EnumFontFamilies(const LOGFONTA& match) const override;
    LOGFONTA GetDefaultFont() const override;
    int GetLogPixelsY() const override { return m_dpi; }
    std::unique_ptr<IFont> CreateFontIndirect(const LOGFONTA& lf) const override;

private:
    std::vector<std::string> m_faces;
    int m_cellWidth = 8;
    int m_cellHeight = 16;
    int m_dpi = 96;
};
