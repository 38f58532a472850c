// Drawing the screen buffer on the cell grid in the terminal font and its two colours, or
// in the colours and attributes the board gave the text, with the selection in inverse
// video. A paint draws only the rows in view, whatever the size of the buffer or of the
// selection.
#include <algorithm>
#include <utility>

#include "terminal/KestrelView.h"

namespace {

// Halfway between two colours: the separators and the gutter stand apart from the board's
// text in any pair of colours the user chose.
COLORREF Between(COLORREF a, COLORREF b) {
    COLORREF mixed = 0;
    // Averages each of the three 8-bit channels. For example, white 0xFFFFFF and black 0x000000
    // give 0x7F7F7F, since 255 / 2 = 127.
    for (int shift : {0, 8, 16}) mixed |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return mixed;
}

}  // namespace

BOOL CKestrelView::OnEraseBkgnd(CDC& dc) {
    // Fills only the clipped area, then leaves the terminal's colours selected for the unstyled
    // text drawn next.
    dc.FillSolidRect(dc.GetClipBox(), m_brushBack.m_crColor);
    dc.SetBkColor(m_settings.m_crBack);
    dc.SetTextColor(m_settings.m_crText);
    return TRUE;
}

namespace {

unsigned TextAttributes(const CCellStyle& style) {
    return (style.flags & CCellStyle::kBold ? CDC::kTextBold : 0u) | (style.flags & CCellStyle::kItalic ? CDC::kTextItalic : 0u) |
           (style.flags & CCellStyle::kUnderline ? CDC::kTextUnderline : 0u);
}

}  // namespace

void CKestrelView::DrawLineCells(CDC& dc, int index, long long firstCol, long long lastCol, size_t from, size_t to,
                                 bool lineBreak, bool selected) {
    const int w = m_tm.tmAveCharWidth;
    const int h = m_tm.tmHeight;
    const int tabWidth = m_buffer.TabWidth();
    const std::string_view line = m_buffer.Line(index);
    // The byte span that covers the visible columns [firstCol, lastCol], with the column at which
    // that span starts.
    const CLineSpan span = SpanOfColumns(line, firstCol, lastCol, tabWidth);
    size_t begin = span.begin;
    long long column = span.column;
    // A selection or match that starts inside the span moves begin forward, and the column is
    // advanced over the skipped bytes so that tabs stay aligned.
    if (from > begin) {
        const size_t start = std::min(from, span.end);
        column = ColumnAfter(line.substr(begin, start - begin), column, tabWidth);
        begin = start;
    }
    // Clamped to at least begin, so a range ending before the visible span draws nothing.
    const size_t end = std::max(begin, std::min(span.end, to));
    std::string_view text = line.substr(begin, end - begin);
    // The line break shows as one cell after the line's last one.
    std::string withBreak;
    // The break cell is added only when the drawn text reaches the line's end and the cell after
    // it is still in view.
    if (lineBreak && end == line.size() && ColumnAfter(text, column, tabWidth) <= lastCol) {
        withBreak.assign(text.data(), text.size());
        withBreak += ' ';
        text = withBreak;
    }
    if (text.empty()) return;
    const CStyleRuns& styles = m_buffer.Styles(index);
    // An unstyled line is drawn in whatever colours the device context holds. This is how the
    // callers' highlight and selection colours take effect.
    if (styles.Empty()) {
        dc.TextOutCells(static_cast<int>(w * column), h * index, text.data(), static_cast<int>(text.size()), w,
                        tabWidth * w, 0);
        return;
    }
    // Each run of one style in its colours (swapped where selected); the line break's cell
    // in the terminal's own.
    const COLORREF text0 = dc.SetTextColor(m_settings.m_crText);
    const COLORREF back0 = dc.SetBkColor(m_settings.m_crBack);
    const auto& runs = styles.Runs();
    // upper_bound finds the first run that starts after begin, so run - 1 is the run that covers
    // begin.
    auto run = std::upper_bound(runs.begin(), runs.end(), begin, [](size_t at, const CStyleRun& r) { return at < r.begin; });
    for (size_t at = begin; at < begin + text.size();) {
        const bool pastEnd = at >= end;
        // Bytes before the first run, and the added break cell, take the default style.
        const CCellStyle style = pastEnd || run == runs.begin() ? CCellStyle() : (run - 1)->style;
        // A piece ends at the next run's start or at end. For example, with runs starting at 0 and
        // 5, begin 3 and end 8, the pieces are 3..5 in run 0's style and 5..8 in run 5's style.
        const size_t pieceEnd = pastEnd ? begin + text.size() : std::min(end, run == runs.end() ? end : run->begin);
        if (!pastEnd && run != runs.end()) ++run;
        CCellColours colours = ResolveColours(style, m_settings.m_crText, m_settings.m_crBack);
        if (selected) std::swap(colours.text, colours.back);
        dc.SetTextColor(colours.text);
        dc.SetBkColor(colours.back);
        dc.SetTextAttributes(TextAttributes(style));
        const std::string_view piece = text.substr(at - begin, pieceEnd - at);
        dc.TextOutCells(static_cast<int>(w * column), h * index, piece.data(), static_cast<int>(piece.size()), w,
                        tabWidth * w, 0);
        // Each piece starts where the previous one left off, in columns, so tabs inside a piece
        // expand from the correct stop.
        column = ColumnAfter(piece, column, tabWidth);
        at = pieceEnd;
    }
    dc.SetTextAttributes(0);
    dc.SetTextColor(text0);
    dc.SetBkColor(back0);
}

void CKestrelView::OnPaint(CDC& dc) {
    // A font with no width or height still gives a divisor of at least 1.
    const int w = std::max(m_tm.tmAveCharWidth, 1);
    const int h = std::max(m_tm.tmHeight, 1);
    if (m_buffer.IsEmpty()) return;

    // The text's column 0 lies right of the gutter, which takes negative x.
    const int originX = TextOriginX();
    dc.SetWindowOrg(CPoint{originX, m_ptPos.y});
    const CRect client = GetClientRect();
    const int visible = client.Height() / h;
    const int first = std::max(m_ptPos.y / h, 0);
    // Rows are limited to the current line, the last stored line and the rows that fit in the
    // window.
    const int last = std::min({first + visible, m_buffer.CurLine(), m_buffer.LineCount() - 1});
    // A negative origin (the gutter in view) still starts the text at column 0.
    const long long firstCol = std::max(originX, 0) / w;
    const long long lastCol = std::max(static_cast<long long>(originX) + client.Width(), 0LL) / w;
    const IFont* previous = dc.SelectFont(m_font.get());
    const COLORREF quiet = Between(m_settings.m_crText, m_settings.m_crBack);
    for (int i = first; i <= last; ++i) {
        // A separator is drawn in the quieter colour, which is then restored for the rows after
        // it.
        const bool separator = m_buffer.LineAt(i).kind == LineKind::Separator;
        if (separator) dc.SetTextColor(quiet);
        DrawLineCells(dc, i, firstCol, lastCol);
        if (separator) dc.SetTextColor(m_settings.m_crText);
    }
    // The overlays are drawn in this order over the plain text, so the selection covers find
    // matches and the attention lines under it.
    if (m_lineTimes.GutterCells() > 0 && originX < 0) DrawGutter(dc, first, last, quiet);
    if (!m_attention.Empty()) PaintAttentionLines(dc, first, last, firstCol, lastCol);
    if (m_find.Active()) PaintFindMatches(dc, first, last, firstCol, lastCol);
    if (m_ptSelAnchor != m_ptSelEnd) PaintSelection(dc, first, last, firstCol, lastCol);
    // The marks sit at x 0, which is in view only when column 0 is.
    if (firstCol == 0) PaintContinuationMarks(dc, first, last);
    dc.SelectFont(previous);
}

void CKestrelView::DrawGutter(CDC& dc, int first, int last, COLORREF colour) {
    const int w = std::max(m_tm.tmAveCharWidth, 1);
    const int h = std::max(m_tm.tmHeight, 1);
    dc.SetTextColor(colour);
    for (int i = first; i <= last; ++i) {
        const std::string text = m_lineTimes.Text(m_buffer, i);
        // The gutter's text lies left of column 0, at negative x.
        dc.TextOutCells(-GutterWidth(), h * i, text.data(), static_cast<int>(text.size()), w, m_buffer.TabWidth() * w, 0);
    }
    dc.SetTextColor(m_settings.m_crText);
}

void CKestrelView::PaintFindMatches(CDC& dc, int first, int last, long long firstCol, long long lastCol) {
    // Black on yellow, the current match black on orange: readable on any background.
    constexpr COLORREF kMatchBack = RGB(255, 235, 0);
    constexpr COLORREF kCurrentBack = RGB(255, 140, 0);
    dc.SetTextColor(RGB(0, 0, 0));
    const std::optional<CFindMatch>& current = m_find.Current();
    for (const CFindMatch& match : m_find.MatchesIn(first, last)) {
        // The current match is told apart by comparing it with each match found in the visible
        // rows.
        dc.SetBkColor(current && *current == match ? kCurrentBack : kMatchBack);
        DrawLineCells(dc, match.line, firstCol, lastCol, match.bytes.begin, match.bytes.end);
    }
}

void CKestrelView::PaintSelection(CDC& dc, int first, int last, long long firstCol, long long lastCol) {
    CPoint start;
    CPoint end;
    // A range that starts past the last line paints nothing.
    if (!m_buffer.OrderedRange(m_ptSelAnchor, m_ptSelEnd, start, end)) return;
    dc.SetBkColor(m_settings.m_crText);
    dc.SetTextColor(m_settings.m_crBack);
    // Only rows that lie both in the selection and in view are painted.
    for (int i = std::max(first, start.y); i <= std::min(last, end.y); ++i) {
        const size_t from = i == start.y ? static_cast<size_t>(start.x) : 0;
        const size_t to = i == end.y ? static_cast<size_t>(end.x) : std::string::npos;
        // Every selected row but the last shows its line break as a selected cell. Passing true
        // swaps the colours of styled runs.
        DrawLineCells(dc, i, firstCol, lastCol, from, to, i != end.y, true);
    }
}

void CKestrelView::PaintContinuationMarks(CDC& dc, int first, int last) {
    const int h = m_tm.tmHeight;
    // A quarter of a cell wide, but never narrower than 2 pixels.
    const int width = std::max(m_tm.tmAveCharWidth / 4, 2);
    for (int i = first; i <= last; ++i)
        if (m_buffer.IsContinuation(i)) dc.FillSolidRect(CRect{0, h * i, width, h * (i + 1)}, m_settings.m_crText);
}
