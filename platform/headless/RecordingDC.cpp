/*
 * Records drawing calls as lines of text instead of drawing them. Fills and text outputs go into
 * the op list with their colours. Each text output also goes into a colour-free list and,
 * character by character, into a cell list. The colours and attributes set earlier are kept as
 * state and only read when text is output, so they must be set before the TextOutCells call they
 * should apply to.
 */
#include "platform/headless/RecordingDC.h"

#include <cstdio>

#include "platform/CellLayout.h"
#include "platform/Cp932.h"

namespace {

std::string Colour(COLORREF c) {
    char buffer[8];
    // Red comes first, then green and blue, so RGB(255,0,16) gives "#FF0010". The 8-byte buffer
    // holds the '#', six hex digits and the terminator.
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buffer;
}

}  // namespace

// The clip is stored in client coordinates and shifted by the window origin: a clip of
// (0,0,100,50) with origin (0,16) gives (0,16,100,66) in logical coordinates.
CRect CRecordingDC::GetClipBox() const {
    return CRect{m_clip.left + m_origin.x, m_clip.top + m_origin.y, m_clip.right + m_origin.x,
                 m_clip.bottom + m_origin.y};
}

void CRecordingDC::FillSolidRect(const CRect& r, COLORREF colour) {
    m_ops.push_back("Fill(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                    "," + std::to_string(r.bottom) + "," + Colour(colour) + ")");
}

COLORREF CRecordingDC::SetBkColor(COLORREF colour) {
    COLORREF old = m_bk;
    m_bk = colour;
    return old;
}

COLORREF CRecordingDC::SetTextColor(COLORREF colour) {
    COLORREF old = m_text;
    m_text = colour;
    return old;
}

const IFont* CRecordingDC::SelectFont(const IFont* font) {
    const IFont* old = m_font;
    m_font = font;
    return old;
}

void CRecordingDC::TextOutCells(int x, int y, const char* text, int length, int cellWidth, int tabStop,
                                int tabOrigin) {
    const std::string utf8 = Utf8FromCp932(std::string_view(text, static_cast<size_t>(length)));
    const std::string pos = std::to_string(x) + "," + std::to_string(y);
    std::string attributes;
    // The suffix appears only when some attribute is set; bold with underline gives "+bu".
    if (m_attributes != 0) {
        attributes = "+";
        if (m_attributes & kTextBold) attributes += 'b';
        if (m_attributes & kTextItalic) attributes += 'i';
        if (m_attributes & kTextUnderline) attributes += 'u';
    }
    m_ops.push_back("Text(" + pos + "," + Colour(m_text) + "/" + Colour(m_bk) + attributes + "," + utf8 + ")");
    m_texts.push_back(pos + ":" + utf8);
    LayOutCells(x, text, length, cellWidth, tabStop, tabOrigin, [&](const CCellPlacement& cell) {
        // Placements that take no cell are left out. A non-ASCII code unit is written in decimal,
        // so 0x3042 becomes "U+12354".
        if (cell.cells == 0) return;
        std::string ch;
        const char16_t c = cell.character;
        if (c < 0x80) ch = std::string(1, static_cast<char>(c));
        else ch = "U+" + std::to_string(c);
        m_cells.push_back(std::to_string(cell.x) + "," + std::to_string(y) + ":" + ch);
    });
}

std::vector<std::string> CRecordingDC::Texts() const { return m_texts; }
