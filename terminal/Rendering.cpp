// Drawing the screen buffer on the cell grid in the terminal font and its two colours.
#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "terminal/KestrelView.h"

namespace {

// The part of a line that covers the columns [firstCol, lastCol]: its byte range and the
// column of its first byte. Lines without tabs map columns to bytes directly, so a very
// long line costs only what is visible.
struct LineSlice {
    size_t begin;
    size_t end;
    long long column;
};

LineSlice VisibleSlice(const std::string& line, long long firstCol, long long lastCol, int tabWidth) {
    if (std::memchr(line.data(), '\t', line.size()) == nullptr) {
        size_t begin = static_cast<size_t>(std::clamp<long long>(firstCol, 0, static_cast<long long>(line.size())));
        // Start on the first byte of a double-byte character cut by the left edge.
        size_t leads = 0;
        while (leads < begin && IsLeadByte(static_cast<unsigned char>(line[begin - 1 - leads]))) ++leads;
        if (leads % 2 == 1) --begin;
        size_t end = static_cast<size_t>(std::clamp<long long>(lastCol + 2, 0, static_cast<long long>(line.size())));
        return {begin, std::max(begin, end), static_cast<long long>(begin)};
    }
    long long column = 0;
    size_t i = 0;
    size_t begin = line.size();
    long long beginColumn = 0;
    while (i < line.size()) {
        const auto b = static_cast<unsigned char>(line[i]);
        const size_t size = IsLeadByte(b) && i + 1 < line.size() ? 2 : 1;
        const long long width = b == '\t' ? tabWidth - column % tabWidth : static_cast<long long>(size);
        if (begin == line.size() && column + width > firstCol) {
            begin = i;
            beginColumn = column;
        }
        if (column > lastCol) break;
        column += width;
        i += size;
    }
    return {begin, std::max(begin, i), beginColumn};
}

}  // namespace

BOOL CKestrelView::OnEraseBkgnd(CDC& dc) {
    dc.FillSolidRect(dc.GetClipBox(), m_brushBack.m_crColor);
    dc.SetBkColor(m_crBack);
    dc.SetTextColor(m_crText);
    return TRUE;
}

void CKestrelView::DrawLineCells(CDC& dc, int index, long long firstCol, long long lastCol) {
    const int w = m_tm.tmAveCharWidth;
    const int h = m_tm.tmHeight;
    const std::string& line = m_lines.GetAt(index);
    const LineSlice slice = VisibleSlice(line, firstCol, lastCol, m_nTabWidth);
    if (slice.begin >= slice.end) return;
    dc.TextOutCells(static_cast<int>(w * slice.column), h * index, line.data() + slice.begin,
                    static_cast<int>(slice.end - slice.begin), w, m_nTabWidth * w, 0);
}

void CKestrelView::OnPaint(CDC& dc) {
    const int w = std::max(m_tm.tmAveCharWidth, 1);
    const int h = std::max(m_tm.tmHeight, 1);
    if (m_bBufferEmpty) return;

    dc.SetWindowOrg(m_ptPos);
    const CRect client = GetClientRect();
    const int visible = client.Height() / h;
    const int first = m_ptPos.y / h;
    const int last = std::min({first + visible, m_nCurLine, m_lines.GetSize() - 1});
    const long long firstCol = m_ptPos.x / w;
    const long long lastCol = (static_cast<long long>(m_ptPos.x) + client.Width()) / w;
    const IFont* previous = dc.SelectFont(m_font.get());
    for (int i = std::max(first, 0); i <= last; ++i) DrawLineCells(dc, i, firstCol, lastCol);
    if (m_ptSelAnchor != m_ptSelEnd) PaintSelection(dc);
    dc.SelectFont(previous);
}

void CKestrelView::PaintSelection(CDC& dc) {
    CPoint start = m_ptSelAnchor;
    CPoint end = m_ptSelEnd;
    if (start.y > end.y || (start.y == end.y && start.x > end.x)) std::swap(start, end);
    // Cells are not moved when lines are dropped or the buffer is emptied: a selection
    // reaching past the last line is limited to the lines that exist.
    const int lines = m_lines.GetSize();
    if (start.y >= lines || start.y < 0) return;
    if (end.y >= lines) end = CPoint{static_cast<int>(m_lines.GetAt(lines - 1).size()), lines - 1};

    const int w = m_tm.tmAveCharWidth;
    const int h = m_tm.tmHeight;
    const int tabStop = m_nTabWidth * w;
    m_strSelection.clear();
    dc.SetBkColor(m_crText);
    dc.SetTextColor(m_crBack);
    auto part = [this](int line, size_t from, size_t count) {
        const std::string& text = m_lines.GetAt(line);
        return from >= text.size() ? std::string() : text.substr(from, count);
    };
    auto draw = [&](int x, int line, const std::string& bytes) {
        if (!bytes.empty()) dc.TextOutCells(w * x, h * line, bytes.data(), static_cast<int>(bytes.size()), w, tabStop, 0);
    };
    const auto sx = static_cast<size_t>(std::max(start.x, 0));
    const auto ex = static_cast<size_t>(std::max(end.x, 0));
    if (start.y != end.y) {
        std::string first = part(start.y, sx, std::string::npos);
        m_strSelection = first + "\r\n";
        draw(start.x, start.y, first + " ");  // the space shows the line break
        for (int i = start.y + 1; i < end.y; ++i) {
            m_strSelection += m_lines.GetAt(i) + "\r\n";
            draw(0, i, m_lines.GetAt(i) + " ");
        }
        std::string last = part(end.y, 0, ex);
        m_strSelection += last;
        draw(0, end.y, last);
    } else {
        m_strSelection = part(start.y, sx, ex > sx ? ex - sx : 0);
        draw(start.x, start.y, m_strSelection);
    }
}
