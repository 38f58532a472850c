// Where the bytes of a line of the screen buffer lie on the cell grid: every byte takes
// one cell (so a double-byte character two) and a tab reaches the next multiple of the
// tab width, counted from the start of the line.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string_view>

// A column or count of cells as the int the cursor and the damage record hold.
inline int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The next tab stop after `column`. Columns can lie left of the line's start while the
// cursor is driven there by backspaces; the stops continue there too.
long long NextTabStop(long long column, int tabWidth);

// The column reached after `bytes` drawn from `column` on.
long long ColumnAfter(std::string_view bytes, long long column, int tabWidth);

// The first byte of the character whose cells hold `column`; the line's length when the
// column lies past its end.
size_t OffsetAtColumn(std::string_view line, long long column, int tabWidth);

// The bytes [begin, end) that cover the columns firstCol to lastCol (on a line with tabs
// some right of lastCol too), and the column of the first of them. Lines without tabs map
// columns to bytes directly, so a very long line costs only what is asked for.
struct CLineSpan {
    size_t begin;
    size_t end;
    long long column;
};
CLineSpan SpanOfColumns(std::string_view line, long long firstCol, long long lastCol, int tabWidth);

// The cell column of byte offsets in one line, remembered at the offset asked for last:
// output moving forward through a long line then costs only the bytes it writes.
class CColumnCache {
public:
    void Reset() {
        m_nOffset = 0;
        m_nColumn = 0;
    }
    // The column of `offset` (at most the line's length) in `line`.
    long long At(std::string_view line, size_t offset, int tabWidth) {
        return offset == m_nOffset && offset <= line.size() ? m_nColumn : Move(line, offset, tabWidth);
    }
    // Called before the line changes at `offset`: keeps only what the change leaves valid.
    void BeforeEdit(std::string_view line, size_t offset, int tabWidth) {
        if (offset < m_nOffset) At(line, offset, tabWidth);
    }

private:
    long long Move(std::string_view line, size_t offset, int tabWidth);

    size_t m_nOffset = 0;
    long long m_nColumn = 0;
};
