// Drawing the screen buffer on the cell grid in the terminal font and its two colours,
// with the selection in inverse video. A paint draws only the rows in view, whatever the
// size of the buffer or of the selection.
#include <algorithm>

#include "terminal/KestrelView.h"

BOOL CKestrelView::OnEraseBkgnd(CDC& dc) {
    dc.FillSolidRect(dc.GetClipBox(), m_brushBack.m_crColor);
    dc.SetBkColor(m_settings.m_crBack);
    dc.SetTextColor(m_settings.m_crText);
    return TRUE;
}

void CKestrelView::DrawLineCells(CDC& dc, int index, long long firstCol, long long lastCol, size_t from, size_t to,
                                 bool lineBreak) {
    const int w = m_tm.tmAveCharWidth;
    const int h = m_tm.tmHeight;
    const int tabWidth = m_buffer.TabWidth();
    const std::string_view line = m_buffer.Line(index);
    const CLineSpan span = SpanOfColumns(line, firstCol, lastCol, tabWidth);
    size_t begin = span.begin;
    long long column = span.column;
    if (from > begin) {
        const size_t start = std::min(from, span.end);
        column = ColumnAfter(line.substr(begin, start - begin), column, tabWidth);
        begin = start;
    }
    const size_t end = std::max(begin, std::min(span.end, to));
    std::string_view text = line.substr(begin, end - begin);
    // The line break shows as one cell after the line's last one.
    std::string withBreak;
    if (lineBreak && end == line.size() && ColumnAfter(text, column, tabWidth) <= lastCol) {
        withBreak.assign(text.data(), text.size());
        withBreak += ' ';
        text = withBreak;
    }
    if (text.empty()) return;
    dc.TextOutCells(static_cast<int>(w * column), h * index, text.data(), static_cast<int>(text.size()), w,
                    tabWidth * w, 0);
}

void CKestrelView::OnPaint(CDC& dc) {
    const int w = std::max(m_tm.tmAveCharWidth, 1);
    const int h = std::max(m_tm.tmHeight, 1);
    if (m_buffer.IsEmpty()) return;

    dc.SetWindowOrg(m_ptPos);
    const CRect client = GetClientRect();
    const int visible = client.Height() / h;
    const int first = std::max(m_ptPos.y / h, 0);
    const int last = std::min({first + visible, m_buffer.CurLine(), m_buffer.LineCount() - 1});
    const long long firstCol = m_ptPos.x / w;
    const long long lastCol = (static_cast<long long>(m_ptPos.x) + client.Width()) / w;
    const IFont* previous = dc.SelectFont(m_font.get());
    for (int i = first; i <= last; ++i) DrawLineCells(dc, i, firstCol, lastCol);
    if (!m_attention.Empty()) PaintAttentionLines(dc, first, last, firstCol, lastCol);
    if (m_find.Active()) PaintFindMatches(dc, first, last, firstCol, lastCol);
    if (m_ptSelAnchor != m_ptSelEnd) PaintSelection(dc, first, last, firstCol, lastCol);
    dc.SelectFont(previous);
}

void CKestrelView::PaintFindMatches(CDC& dc, int first, int last, long long firstCol, long long lastCol) {
    // Black on yellow, the current match black on orange: readable on any background.
    constexpr COLORREF kMatchBack = RGB(255, 235, 0);
    constexpr COLORREF kCurrentBack = RGB(255, 140, 0);
    dc.SetTextColor(RGB(0, 0, 0));
    const std::optional<CFindMatch>& current = m_find.Current();
    for (const CFindMatch& match : m_find.MatchesIn(first, last)) {
        dc.SetBkColor(current && *current == match ? kCurrentBack : kMatchBack);
        DrawLineCells(dc, match.line, firstCol, lastCol, match.bytes.begin, match.bytes.end);
    }
}

void CKestrelView::PaintSelection(CDC& dc, int first, int last, long long firstCol, long long lastCol) {
    CPoint start;
    CPoint end;
    if (!m_buffer.OrderedRange(m_ptSelAnchor, m_ptSelEnd, start, end)) return;
    dc.SetBkColor(m_settings.m_crText);
    dc.SetTextColor(m_settings.m_crBack);
    for (int i = std::max(first, start.y); i <= std::min(last, end.y); ++i) {
        const size_t from = i == start.y ? static_cast<size_t>(start.x) : 0;
        const size_t to = i == end.y ? static_cast<size_t>(end.x) : std::string::npos;
        DrawLineCells(dc, i, firstCol, lastCol, from, to, i != end.y);
    }
}
