// Selection with the mouse as a stream of cells, copy to the clipboard and paste to the
// board.
#include <algorithm>
#include <climits>

#include "platform/Format.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

namespace {

bool Before(CPoint a, CPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

}  // namespace

CPoint CKestrelView::MouseToCell(CPoint pt) const {
    const int w = std::max(m_tm.tmAveCharWidth, 1);
    const int h = std::max(m_tm.tmHeight, 1);
    // The rows as drawn: the view can stand part of a row down.
    const long long y = static_cast<long long>(m_ptPos.y) + pt.y;
    const int line = static_cast<int>(std::clamp<long long>(y / h, 0, std::max(m_buffer.CurLine(), 0)));
    const long long x = static_cast<long long>(TextOriginX()) + pt.x;
    const long long column = x < 0 ? 0 : x / w;  // the gutter counts as the first column
    // The character whose cells are under the pointer, tabs expanded as drawn.
    return m_buffer.CellAt(line, column);
}

void CKestrelView::OnLButtonDown(UINT /*flags*/, CPoint pt) {
    SetCapture();
    const bool hadSelection = m_ptSelAnchor != m_ptSelEnd;
    m_bSelecting = 1;
    const CPoint cell = MouseToCell(pt);
    m_ptSelAnchor = m_ptSelPrev = m_ptSelEnd = cell;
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
    // Cells, not bytes: tabs and double-byte characters as drawn.
    auto column = [this](int line, int offset) { return m_buffer.ColumnOf(CPoint{offset, line}); };
    auto lineEnd = [&](int line) { return column(line, INT_MAX) + 1; };
    auto strip = [&](int line, long long left, long long right) {
        // Where the row is drawn: the view can stand part of a row down.
        const long long y = static_cast<long long>(line) * h - m_ptPos.y;
        InvalidateDocRect(left * w - TextOriginX(), y, right * w - TextOriginX() + 10, y + h + 10);
    };
    if (first.y == last.y) {
        strip(first.y, column(first.y, first.x), column(last.y, last.x));
        return;
    }
    strip(first.y, column(first.y, first.x), lineEnd(first.y));
    // Only the rows in view: a jump of the end across many lines costs what is shown.
    const int rows = GetClientRect().Height() / h + 1;
    for (int line = std::max(first.y + 1, top - 1); line < last.y && line <= top + rows; ++line)
        strip(line, 0, lineEnd(line));
    strip(last.y, 0, column(last.y, last.x));
}

void CKestrelView::OnLButtonUp(UINT /*flags*/, CPoint pt) {
    ReleaseCapture();
    m_bSelecting = 0;
    m_ptSelEnd = MouseToCell(pt);
    // As in every X program, what is selected is the primary selection, which the middle
    // button pastes here or elsewhere.
    if (HasSelection()) m_platform.Clipboard().SetText(SelectionText(), EClipboard::PrimarySelection);
}

void CKestrelView::SetSelection(CPoint anchor, CPoint end) {
    m_ptSelAnchor = m_ptSelPrev = anchor;
    m_ptSelEnd = end;
    Invalidate(TRUE);
}

std::string CKestrelView::SelectionText() const { return m_buffer.Text(m_ptSelAnchor, m_ptSelEnd); }

std::string CKestrelView::SelectionTextWithTimes() const {
    return m_lineTimes.TextWithTimes(m_buffer, m_ptSelAnchor, m_ptSelEnd);
}

void CKestrelView::CopySelection() {
    const std::string text = SelectionText();
    if (text.empty()) return;
    m_platform.Clipboard().SetText(text);
}

void CKestrelView::CopySelectionWithTimes() {
    const std::string text = SelectionTextWithTimes();
    if (!text.empty()) m_platform.Clipboard().SetText(text);
}
