#include "terminal/ScreenBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/Cp932.h"

namespace {

// The bytes the interpreter acts on (a NUL is dropped); every other byte is stored. One
// comparison for the bytes of text, which are all above them.
constexpr unsigned kControlMask = 1u << '\0' | 1u << '\b' | 1u << '\t' | 1u << '\n' | 1u << '\r';
bool IsControl(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u <= '\r' && (kControlMask >> u & 1u) != 0;
}

// The first byte from `at` on that the interpreter acts on, or `length`. Eight bytes at a
// time are tested for a value below 0x0E (every control byte is), so a run of text costs
// a fraction of a test per byte.
int FindControl(const char* bytes, int at, int length) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (length - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        if (((word - kOnes * '\x0e') & ~word & kHighBits) == 0) {
            at += 8;
            continue;
        }
        // A byte below 0x0E among these eight: look at them one by one.
        for (const int end = at + 8; at < end; ++at)
            if (IsControl(bytes[at])) return at;
    }
    for (; at < length; ++at)
        if (IsControl(bytes[at])) return at;
    return length;
}

int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

CScreenBuffer::CScreenBuffer(int maxLines, int tabWidth) : m_nMaxLines(std::max(maxLines, 1)), m_nTabWidth(tabWidth) {}

bool CScreenBuffer::HoldsNoData(const char* bytes, int length) {
    return std::all_of(bytes, bytes + std::max(length, 0), [](char b) { return b == '\0'; });
}

CDamage CScreenBuffer::Write(const char* bytes, int length) {
    m_damage = CDamage{m_nCurLine, 0, 0, m_nCurCol, m_nCurCol, false};
    if (HoldsNoData(bytes, length)) return m_damage;
    if (m_chHeld != 0) StoreHeldLead();
    // Tests in the order of how often the bytes come (a jump table mispredicts on the mix
    // of text and control bytes).
    for (int i = 0; i < length;) {
        const char b = bytes[i];
        if (!IsControl(b)) {
            i = StoreRun(bytes, i, length);
            continue;
        }
        if (b == '\n')
            LineFeed();
        else if (b == '\r')
            CarriageReturn();
        else if (b == '\t')
            Tab();
        else if (b == '\b')
            Backspace();
        ++i;  // a NUL is dropped alone
    }
    MarkChangedCells(false);
    return m_damage;
}

void CScreenBuffer::StoreHeldLead() {
    const char lead = m_chHeld;
    m_chHeld = 0;
    // In the empty buffer the held byte starts the current line like any stored byte:
    // dropping it would lose the first character of a session or of the text after a clear.
    if (m_bEmpty) StartLine();
    std::string& line = CurrentText();
    const size_t at = std::min(line.size(), static_cast<size_t>(m_nCurPos));
    BeforeEdit(line, at);
    line.insert(at, 1, lead);
    if (at + 1 < line.size()) m_damage.restShifted = true;
    ++m_nCurPos;
    ++m_nCurCol;
    m_damage.maxColumn = std::max(m_damage.maxColumn, m_nCurCol);
    Changed(at, at + 1);
}

void CScreenBuffer::CarriageReturn() {
    m_nCurPos = 0;
    m_nCurCol = 0;
    m_damage.minColumn = 0;
}

void CScreenBuffer::LineFeed() {
    MarkChangedCells(true);
    m_lines.AddEmpty();
    if (!m_bEmpty && m_pSink) m_pSink->OnLineCompleted(Line(m_nCurLine));
    ++m_nCurLine;
    if (m_nCurLine > m_nMaxLines - 1) {
        m_lines.RemoveFirst();
        m_nCurLine = m_nMaxLines - 1;
        ++m_damage.linesDropped;
    }
    ++m_damage.lineFeeds;
    ResetColumns();
}

void CScreenBuffer::Backspace() {
    if (m_nCurPos <= 0 || m_bEmpty) return;
    std::string& line = CurrentText();
    const bool wasTab = !line.empty() && line.back() == '\t';
    --m_nCurPos;
    m_nCurCol = wasTab ? ComputeColumn(line, m_nCurPos) : m_nCurCol - 1;
    m_damage.minColumn = std::min(m_damage.minColumn, m_nCurCol);
    // Exactly one byte goes, also inside a double-byte character.
    const auto at = static_cast<size_t>(m_nCurPos);
    if (at >= line.size()) return;
    BeforeEdit(line, at);
    // The cells past the line's new end are empty now, and what is left of the character
    // that held the byte changed.
    m_nWidest = std::max(m_nWidest, line.size());
    if (line[at] == '\t') m_bErasedTab = true;
    line.erase(at, 1);
    if (at < line.size()) m_damage.restShifted = true;
    Changed(at, at);
}

void CScreenBuffer::Tab() {
    const int nextStop = ClampToInt(NextTabStop(m_nCurCol, m_nTabWidth));
    if (!m_bEmpty) {
        const size_t length = CurrentText().size();
        if (static_cast<size_t>(m_nCurPos) < length) {
            // Inside the line the tab only moves the cursor (one byte per cell assumed).
            m_nCurCol = m_nCurPos = std::min(nextStop, static_cast<int>(length));
            return;
        }
    }
    // Stored like any other byte, which adds the last column.
    m_nCurCol = nextStop - 1;
    Store("\t", 1);
    ++m_nTabsInLine;
}

int CScreenBuffer::StoreRun(const char* bytes, int at, int length) {
    const int end = FindControl(bytes, at + 1, length);
    // A lead byte that ends the chunk waits for its trail byte in the next chunk; a trail
    // byte in the lead range (the second byte of a character) is stored at once.
    const bool leadLast = end == length && IsLeadByte(static_cast<unsigned char>(bytes[end - 1]));
    Store(bytes + at, static_cast<size_t>(end - at - (leadLast ? 1 : 0)));
    if (leadLast) {
        if (StartsCharacterAtCursor())
            m_chHeld = bytes[end - 1];
        else
            Store(bytes + end - 1, 1);
    }
    return end;
}

bool CScreenBuffer::StartsCharacterAtCursor() const {
    if (m_bEmpty) return true;
    const std::string& line = Line(m_nCurLine);
    return LeadRangeRunBefore(line, std::min(line.size(), static_cast<size_t>(m_nCurPos))) % 2 == 0;
}

void CScreenBuffer::StartLine() {
    m_bEmpty = false;
    m_lines.AddEmpty();
    ResetColumns();
}

void CScreenBuffer::Store(const char* bytes, size_t count) {
    if (count == 0) return;
    if (m_bEmpty) StartLine();
    std::string& line = CurrentText();
    const size_t first = std::min(line.size(), static_cast<size_t>(m_nCurPos));
    size_t changedEnd = first;
    size_t i = 0;
    if (first < line.size()) {
        BeforeEdit(line, first);
        for (; i < count && static_cast<size_t>(m_nCurPos) < line.size(); ++i) changedEnd = Overwrite(line, bytes[i]);
    }
    if (i < count) {
        // At or past the end: the rest is appended in one step.
        line.append(bytes + i, count - i);
        changedEnd = line.size();
        m_nCurPos += static_cast<int>(count - i);
        m_nCurCol += static_cast<int>(count - i);
    }
    m_damage.maxColumn = std::max(m_damage.maxColumn, m_nCurCol);
    Changed(first, changedEnd);
}

size_t CScreenBuffer::Overwrite(std::string& line, char byte) {
    const auto at = static_cast<size_t>(m_nCurPos);
    const auto replaced = static_cast<unsigned char>(line[at]);
    size_t end = at + 1;
    if (IsLeadByte(replaced)) {
        // The space keeps the second cell of the overwritten character filled.
        const size_t erased = std::min<size_t>(2, line.size() - at);
        // A tab swallowed as the second byte took cells that are now gone or shifted.
        if (erased == 2 && line[at + 1] == '\t') m_damage.restShifted = true;
        // A second byte in the lead range may have been the first of a character (the
        // replaced byte was a trail byte): the byte after it then stands alone.
        const bool pairedOn = erased == 2 && IsLeadByte(static_cast<unsigned char>(line[at + 1]));
        const char bytes[] = {byte, ' '};
        line.replace(at, erased, bytes, 2);
        end = std::min(line.size(), at + (pairedOn ? 3 : 2));
    } else if (replaced == '\t') {
        // The spaces keep the tab's cells filled.
        const int spaces = ClampToInt(NextTabStop(m_nCurCol, m_nTabWidth) - m_nCurCol - 1);
        line.replace(at, 1, 1 + static_cast<size_t>(spaces), ' ');
        line[at] = byte;
        end = at + 1 + static_cast<size_t>(spaces);
        m_damage.restShifted = true;
    } else {
        line[at] = byte;
    }
    ++m_nCurPos;
    ++m_nCurCol;
    return end;
}

void CScreenBuffer::MarkChangedCells(bool completed) {
    if (m_nChangedFrom > m_nChangedTo) return;
    const std::string& line = Line(m_nCurLine);
    // Whole characters: from the first byte of the one that holds the first byte changed.
    const size_t from = Cp932CharStart(line, std::min(m_nChangedFrom, line.size()));
    size_t to = std::min(m_nChangedTo, line.size());
    // A lead-range byte changed last can change how the bytes after it pair, up to the end
    // of their run of lead-range bytes and the byte that ends it.
    if (to > from && IsLeadByte(static_cast<unsigned char>(line[to - 1]))) {
        while (to < line.size() && IsLeadByte(static_cast<unsigned char>(line[to]))) ++to;
        if (to < line.size()) ++to;
    }
    // A completed line is repainted from column 0 and needs only a right edge, for which a
    // bound serves: each tab adds at most a tab width less one cell. The current line's
    // edges are exact; the right one first, so the cache steps back to the left one.
    const long long right = completed ? static_cast<long long>(to) + static_cast<long long>(m_nTabsInLine) * (m_nTabWidth - 1)
                                      : Column(line, to);
    m_damage.maxColumn = std::max(m_damage.maxColumn, ClampToInt(right + ErasedCells(line, to)));
    if (!completed) m_damage.minColumn = std::min(m_damage.minColumn, ClampToInt(Column(line, from)));
    m_nChangedFrom = SIZE_MAX;
    m_nChangedTo = 0;
    m_nWidest = 0;
    m_bErasedTab = false;
}

long long CScreenBuffer::ErasedCells(const std::string& line, size_t to) const {
    if (to < line.size() || m_nWidest <= line.size()) return 0;
    // Each byte one cell; at most a tab width each once a tab was among them.
    return static_cast<long long>(m_nWidest - line.size()) * (m_bErasedTab ? m_nTabWidth : 1);
}

void CScreenBuffer::ResetColumns() {
    m_nTabsInLine = 0;
    m_columns.Reset();
}

void CScreenBuffer::BeforeEdit(const std::string& line, size_t at) {
    if (m_nTabsInLine > 0) m_columns.BeforeEdit(line, at, m_nTabWidth);
}

long long CScreenBuffer::Column(const std::string& line, size_t offset) {
    // Without a tab every byte is one cell: the column is the offset.
    if (m_nTabsInLine == 0) return static_cast<long long>(std::min(offset, line.size()));
    return m_columns.At(line, offset, m_nTabWidth);
}

void CScreenBuffer::Clear() {
    m_lines.RemoveAll();
    m_nCurPos = m_nCurLine = m_nCurCol = 0;
    m_bEmpty = true;
    ResetColumns();
}

void CScreenBuffer::SetMaxLines(int maxLines) {
    maxLines = std::max(maxLines, 1);
    if (maxLines < m_nMaxLines) Clear();
    m_nMaxLines = maxLines;
}

int CScreenBuffer::ComputeColumn(const std::string& line, int count) const {
    const size_t n = std::min(line.size(), static_cast<size_t>(std::max(count, 0)));
    return ClampToInt(ColumnAfter(std::string_view(line).substr(0, n), 0, m_nTabWidth));
}

long long CScreenBuffer::ColumnOf(CPoint cell) const {
    if (cell.y < 0 || cell.y >= LineCount()) return 0;
    const std::string& line = Line(cell.y);
    const size_t n = std::min(line.size(), static_cast<size_t>(std::max(cell.x, 0)));
    return ColumnAfter(std::string_view(line).substr(0, n), 0, m_nTabWidth);
}

CPoint CScreenBuffer::CellAt(int line, long long column) const {
    // While the buffer is empty no line is read: the lines there are only line feeds.
    if (m_bEmpty || line < 0 || line >= LineCount()) return CPoint{0, line};
    return CPoint{static_cast<int>(OffsetAtColumn(Line(line), column, m_nTabWidth)), line};
}

bool CScreenBuffer::OrderedRange(CPoint a, CPoint b, CPoint& start, CPoint& end) const {
    start = a;
    end = b;
    if (start.y > end.y || (start.y == end.y && start.x > end.x)) std::swap(start, end);
    // Cells are not moved when lines are dropped or the buffer is emptied: a range reaching
    // past the last line is limited to the lines that exist.
    const int lines = LineCount();
    if (start.y >= lines || start.y < 0) return false;
    if (end.y >= lines) end = CPoint{static_cast<int>(Line(lines - 1).size()), lines - 1};
    start.x = std::max(start.x, 0);
    end.x = std::max(end.x, 0);
    return true;
}

std::string CScreenBuffer::Text(CPoint a, CPoint b) const {
    CPoint start;
    CPoint end;
    if (!OrderedRange(a, b, start, end)) return {};
    auto part = [this](int line, size_t from, size_t count) {
        const std::string& text = Line(line);
        return from >= text.size() ? std::string() : text.substr(from, count);
    };
    const auto sx = static_cast<size_t>(start.x);
    const auto ex = static_cast<size_t>(end.x);
    if (start.y == end.y) return part(start.y, sx, ex > sx ? ex - sx : 0);
    std::string text = part(start.y, sx, std::string::npos) + "\n";
    for (int i = start.y + 1; i < end.y; ++i) text += Line(i) + "\n";
    return text + part(end.y, 0, ex);
}
