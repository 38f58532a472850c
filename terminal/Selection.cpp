// Selection with the mouse as a stream of cells, copy to the clipboard and paste to the
// board.
#include <algorithm>

#include "app/KestrelApp.h"
#include "platform/Cp932.h"
#include "res/StringIds.h"
#include "terminal/KestrelView.h"

namespace {

bool Before(CPoint a, CPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

}  // namespace

CPoint CKestrelView::MouseToCell(CPoint pt) const {
    const int w = std::max(m_tm.tmAveCharWidth, 1);
    const int h = std::max(m_tm.tmHeight, 1);
    const int top = m_ptPos.y / h;
    int line = top + pt.y / h;
    if (line < 0) line = 0;
    if (line > m_nCurLine) line = m_nCurLine;
    int column = (m_ptPos.x + pt.x) / w;
    if (column < 0) column = 0;
    // The current line exists only while the buffer is not empty; in the empty state
    // m_nCurLine may count lines that were dropped by a line limit.
    if (m_bBufferEmpty || line >= m_lines.GetSize()) return CPoint{0, line};
    const std::string& text = m_lines.GetAt(line);
    if (column > static_cast<int>(text.size())) column = static_cast<int>(text.size());
    // On the second byte of a double-byte character: the parity of the run of lead-range
    // bytes before the column decides, not the nearest byte alone.
    int leads = 0;
    while (leads < column && IsLeadByte(static_cast<unsigned char>(text[static_cast<size_t>(column - 1 - leads)])))
        ++leads;
    if (leads % 2 == 1) --column;
    return CPoint{column, line};
}

void CKestrelView::OnLButtonDown(UINT /*flags*/, CPoint pt) {
    SetCapture();
    const bool hadSelection = m_ptSelAnchor != m_ptSelEnd;
    m_bSelecting = 1;
    const CPoint cell = MouseToCell(pt);
    m_ptSelAnchor = m_ptSelPrev = m_ptSelEnd = cell;
    m_strSelection.clear();
    if (hadSelection) Invalidate(TRUE);
}

void CKestrelView::OnMouseMove(UINT flags, CPoint pt) {
    if (m_bSelecting != 1) {
        CEzScrollView::OnMouseMove(flags, pt);
        return;
    }
    const CPoint cell = MouseToCell(pt);
    m_ptSelPrev = m_ptSelEnd;
    m_ptSelEnd = cell;
    if (m_ptSelPrev == m_ptSelEnd) return;
    InvalidateSelectionStrip(m_ptSelPrev, m_ptSelEnd);
    CEzScrollView::OnMouseMove(flags, pt);
}

void CKestrelView::InvalidateSelectionStrip(CPoint from, CPoint to) {
    const int w = m_tm.tmAveCharWidth;
    const int h = std::max(m_tm.tmHeight, 1);
    const CPoint first = Before(to, from) ? to : from;
    const CPoint last = Before(to, from) ? from : to;
    const int top = m_ptPos.y / h;
    auto lineLength = [this](int line) {
        return line >= 0 && line < m_lines.GetSize() ? static_cast<int>(m_lines.GetAt(line).size()) : 0;
    };
    auto strip = [&](int line, int left, int right) {
        const int row = line - top;
        CRect r{left * w - m_ptPos.x, row * h, right * w - m_ptPos.x + 10, (row + 1) * h + 10};
        InvalidateRect(&r, TRUE);
    };
    if (first.y == last.y) {
        strip(first.y, first.x, last.x);
        return;
    }
    strip(first.y, first.x, lineLength(first.y) + 1);
    for (int line = first.y + 1; line < last.y; ++line) strip(line, 0, lineLength(line) + 1);
    strip(last.y, 0, last.x);
}

void CKestrelView::OnLButtonUp(UINT /*flags*/, CPoint pt) {
    ReleaseCapture();
    m_bSelecting = 0;
    m_ptSelEnd = MouseToCell(pt);
}

void CKestrelView::CopySelection() {
    if (m_strSelection.empty()) return;
    m_platform.Clipboard().SetText(m_strSelection);
}

void CKestrelView::PasteText() {
    std::string text;
    int unmappable = 0;
    if (!m_platform.Clipboard().GetText(text, &unmappable)) return;
    // The clipboard's text up to its first NUL.
    text.resize(std::min(text.size(), text.find('\0')));
    if (text.empty()) return;
    SendString(text.data(), static_cast<int>(text.size()));
    m_strInputLine += text;
    // Characters code page 932 cannot hold went out as "?": say how many.
    if (unmappable > 0) MessageBox(FormatString(IDS_PASTE_UNMAPPABLE, unmappable), MB_ICONWARNING | MB_OK);
}
