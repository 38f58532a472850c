// A device context that records what is drawn, in logical coordinates, as lines of text:
// "Fill(l,t,r,b,#RRGGBB)" and "Text(x,y,#fg/#bg,bytes)" (bytes as UTF-8 for readability;
// text with attributes "Text(x,y,#fg/#bg+biu,bytes)": bold, italic, underline).
#pragma once

#include <string>
#include <vector>

#include "platform/DC.h"

class CRecordingDC : public CDC {
public:
    explicit CRecordingDC(const CRect& clip) : m_clip(clip) {}

    CRect GetClipBox() const override;
    void SetWindowOrg(CPoint origin) override { m_origin = origin; }
    void FillSolidRect(const CRect& rect, COLORREF colour) override;
    COLORREF SetBkColor(COLORREF colour) override;
    COLORREF SetTextColor(COLORREF colour) override;
    const IFont* SelectFont(const IFont* font) override;
    void SetTextAttributes(unsigned attributes) override { m_attributes = attributes; }
    void TextOutCells(int x, int y, const char* text, int length, int cellWidth, int tabStop,
                      int tabOrigin) override;

    const std::vector<std::string>& Ops() const { return m_ops; }
    // The window origin set last: the logical point at the client's top-left corner.
    CPoint Origin() const { return m_origin; }
    // Only the text outputs, without colours: "x,y:text".
    std::vector<std::string> Texts() const;
    // Each character at its cell: "x,y:c" (ASCII) or "x,y:U+code" (decimal code unit).
    const std::vector<std::string>& Cells() const { return m_cells; }

private:
    CRect m_clip;
    CPoint m_origin;
    COLORREF m_bk = 0xFFFFFF;
    COLORREF m_text = 0;
    const IFont* m_font = nullptr;
    unsigned m_attributes = 0;
    std::vector<std::string> m_ops;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_cells;
};
