#include "terminal/LineCells.h"

#include <algorithm>
#include <climits>

#include "platform/Cp932.h"

namespace {

// Past this many bytes the tabs are searched for (a library call) rather than looked at
// one by one.
constexpr size_t kShortSpan = 32;
constexpr size_t kShortSearch = 8;

bool HasTab(std::string_view bytes) {
    if (bytes.size() > kShortSearch) return bytes.find('\t') != std::string_view::npos;
    for (const char b : bytes)
        if (b == '\t') return true;
    return false;
}

// The byte whose cells hold `column`, or the line's length past its end.
size_t ByteAtColumn(std::string_view line, long long column, int tabWidth) {
    if (column <= 0) return 0;
    if (!HasTab(line))
        return static_cast<size_t>(std::min<long long>(column, static_cast<long long>(line.size())));
    long long reached = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        reached = line[i] == '\t' ? NextTabStop(reached, tabWidth) : reached + 1;
        if (reached > column) return i;
    }
    return line.size();
}

}  // namespace

long long NextTabStop(long long column, int tabWidth) {
    // A 32-bit division where the column allows it: several times faster than a 64-bit one.
    const long long inTab = column >= 0 && column <= UINT_MAX
                                ? static_cast<unsigned>(column) % static_cast<unsigned>(tabWidth)
                                : ((column % tabWidth) + tabWidth) % tabWidth;
    return column + tabWidth - inTab;
}

long long ColumnAfter(std::string_view bytes, long long column, int tabWidth) {
    if (bytes.size() <= kShortSpan) {
        for (const char b : bytes) column = b == '\t' ? NextTabStop(column, tabWidth) : column + 1;
        return column;
    }
    size_t at = 0;
    for (size_t tab = bytes.find('\t'); tab != std::string_view::npos; tab = bytes.find('\t', at)) {
        column = NextTabStop(column + static_cast<long long>(tab - at), tabWidth);
        at = tab + 1;
    }
    return column + static_cast<long long>(bytes.size() - at);
}

size_t OffsetAtColumn(std::string_view line, long long column, int tabWidth) {
    return Cp932CharStart(line, ByteAtColumn(line, column, tabWidth));
}

CLineSpan SpanOfColumns(std::string_view line, long long firstCol, long long lastCol, int tabWidth) {
    const size_t begin = OffsetAtColumn(line, firstCol, tabWidth);
    // A byte takes at least one cell, so no byte past lastCol is in view; two bytes more keep
    // a double-byte character starting in the last column whole. (On a line with tabs this
    // takes some bytes that lie right of the view; drawing clips them.)
    const size_t end = static_cast<size_t>(std::clamp<long long>(lastCol + 2, 0, static_cast<long long>(line.size())));
    return {begin, std::max(begin, end), ColumnAfter(line.substr(0, begin), 0, tabWidth)};
}

long long CColumnCache::Move(std::string_view line, size_t offset, int tabWidth) {
    offset = std::min(offset, line.size());
    if (m_nOffset > line.size()) Reset();
    if (offset < m_nOffset) {
        // Back over bytes without a tab is a subtraction; across a tab only a count from
        // the start of the line knows the column.
        const std::string_view back = line.substr(offset, m_nOffset - offset);
        if (!HasTab(back)) {
            m_nColumn -= static_cast<long long>(m_nOffset - offset);
            m_nOffset = offset;
            return m_nColumn;
        }
        Reset();
    }
    m_nColumn = ColumnAfter(line.substr(m_nOffset, offset - m_nOffset), m_nColumn, tabWidth);
    m_nOffset = offset;
    return m_nColumn;
}
