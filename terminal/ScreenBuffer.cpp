#include "terminal/ScreenBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/Cp932.h"
#include "terminal/ControlBytes.h"

namespace {

// Appends bytes to a line. Runs between control bytes are mostly a few bytes long, for which
// the inline push_back into the capacity kept from a dropped line is cheaper than the
// library's append.
void AppendBytes(std::string& line, const char* bytes, size_t count) {
    if (count > 8) {
        line.append(bytes, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) line.push_back(bytes[i]);
}

}  // namespace

CScreenBuffer::CScreenBuffer(int maxLines, int tabWidth) : m_nMaxLines(std::max(maxLines, 1)), m_nTabWidth(tabWidth) {}

bool CScreenBuffer::HoldsNoData(const char* bytes, int length) {
    return std::all_of(bytes, bytes + std::max(length, 0), [](char b) { return b == '\0'; });
}

CDamage CScreenBuffer::Write(const char* bytes, int length, CLineTime time) {
    m_damage = CDamage{m_nCurLine, 0, 0, m_nCurCol, m_nCurCol, false};
    if (HoldsNoData(bytes, length)) return m_damage;
    // A line takes the time of the write that stores its first byte, or of the line feed
    // that ends it empty.
    m_time = time;
    if (m_chHeld != 0) StoreHeldLead();
    if (m_bInterpret)
        InterpretSequences(bytes, length);
    else
        InterpretControls(bytes, length);
    MarkChangedCells(false);
    return m_damage;
}

void CScreenBuffer::InterpretControls(const char* bytes, int length) {
    // Tests in the order of how often the bytes come (a jump table mispredicts on the mix
    // of text and control bytes).
    for (int i = 0; i < length;) {
        const char b = bytes[i];
        if (!IsControl(b)) {
            i = StoreRun<false>(bytes, i, length);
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
}

void CScreenBuffer::SetInterpretSequences(bool on) {
    if (on == m_bInterpret) return;
    m_bInterpret = on;
    m_parser.Reset();
    m_style = CCellStyle();
    m_bInsertMode = false;
    // The cursor goes where the next byte would have gone: past a line's end, to its end.
    if (m_bEmpty) {
        m_nCurPos = m_nCurCol = 0;
        return;
    }
    const std::string& line = Line(m_nCurLine);
    m_nCurPos = std::min(m_nCurPos, static_cast<int>(line.size()));
    m_nCurCol = ClampToInt(Column(line, static_cast<size_t>(m_nCurPos)));
    m_bCursorMoved = false;
}

CDamage CScreenBuffer::AddSeparator(const std::string& text, CLineTime time) {
    m_damage = CDamage{m_nCurLine, 0, 0, m_nCurCol, m_nCurCol, false};
    m_time = time;
    if (m_chHeld != 0) StoreHeldLead();
    if (!m_bEmpty && !CurrentText().empty()) LineFeed();
    if (m_bEmpty) StartLine();
    CBufferLine& line = m_lines.ElementAt(m_nCurLine);
    line.text = text;
    line.kind = LineKind::Separator;
    line.SetTime(time);
    m_nTabsInLine = static_cast<int>(std::count(text.begin(), text.end(), '\t'));
    Changed(0, text.size());
    LineFeed();
    CarriageReturn();
    MarkChangedCells(false);
    return m_damage;
}

void CScreenBuffer::StoreHeldLead() {
    const char lead = m_chHeld;
    m_chHeld = 0;
    // A line editor's text overwrites; only the bare interpreter inserts.
    if (m_bInterpret) {
        StoreAtCursor(&lead, 1);
        return;
    }
    // In the empty buffer the held byte starts the current line like any stored byte:
    // dropping it would lose the first character of a session or of the text after a clear.
    if (m_bEmpty) StartLine();
    std::string& line = CurrentText();
    // A full line takes no inserted byte: it is stored as any other, over the line or in its
    // continuation.
    if (line.size() >= kMaxLineBytes) {
        Store(&lead, 1);
        return;
    }
    StampCurrent();
    const size_t at = std::min(line.size(), static_cast<size_t>(m_nCurPos));
    BeforeEdit(line, at);
    line.insert(at, 1, lead);
    CStyleRuns& styles = CurrentStyles();
    styles.Insert(at, 1);
    styles.Set(at, at + 1, line.size(), m_style);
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
    if (!m_bEmpty) {
        StampCurrent();
        if (m_pSink) m_pSink->OnLineCompleted(LineAt(m_nCurLine));
    }
    ++m_nCurLine;
    if (m_nCurLine > m_nMaxLines - 1) {
        m_lines.RemoveFirst();
        m_nCurLine = m_nMaxLines - 1;
        ++m_damage.linesDropped;
        ++m_nDropped;
    }
    ++m_damage.lineFeeds;
    ResetColumns();
}

void CScreenBuffer::Backspace() {
    if (m_nCurPos <= 0 || m_bEmpty) return;
    CBufferLine& current = m_lines.ElementAt(m_nCurLine);
    std::string& line = current.text;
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
    // The last byte, the common case, goes without the library's general erase.
    if (at + 1 == line.size())
        line.resize(at);
    else
        line.erase(at, 1);
    current.styles.Erase(at, 1);
    if (at < line.size()) m_damage.restShifted = true;
    Changed(at, at);
}

void CScreenBuffer::Tab() {
    if (!m_bEmpty) {
        const size_t length = CurrentText().size();
        if (static_cast<size_t>(m_nCurPos) < length) {
            // Inside the line the tab only moves the cursor (one byte per cell assumed).
            m_nCurCol = m_nCurPos = std::min(ClampToInt(NextTabStop(m_nCurCol, m_nTabWidth)), static_cast<int>(length));
            return;
        }
        // The tab's stop is counted in the line that will hold it.
        if (length >= kMaxLineBytes) ContinueLine();
    }
    // Stored like any other byte, which adds the last column.
    m_nCurCol = ClampToInt(NextTabStop(m_nCurCol, m_nTabWidth)) - 1;
    Store("\t", 1);
    ++m_nTabsInLine;
}

template <bool kSequences>
int CScreenBuffer::StoreRun(const char* bytes, int at, int length) {
    const int end = FindControl<kSequences>(bytes, at + 1, length);
    const auto put = [this](const char* from, size_t count) {
        if constexpr (kSequences)
            StoreAtCursor(from, count);
        else
            Store(from, count);
    };
    // A lead byte that ends the chunk waits for its trail byte in the next chunk; a trail
    // byte in the lead range (the second byte of a character) is stored at once.
    const bool leadLast = end == length && IsLeadByte(static_cast<unsigned char>(bytes[end - 1]));
    put(bytes + at, static_cast<size_t>(end - at - (leadLast ? 1 : 0)));
    if (leadLast) {
        if (StartsCharacterAtCursor())
            m_chHeld = bytes[end - 1];
        else
            put(bytes + end - 1, 1);
    }
    return end;
}

template int CScreenBuffer::StoreRun<true>(const char* bytes, int at, int length);

bool CScreenBuffer::StartsCharacterAtCursor() const {
    if (m_bEmpty) return true;
    const std::string& line = Line(m_nCurLine);
    return LeadRangeRunBefore(line, std::min(line.size(), static_cast<size_t>(m_nCurPos))) % 2 == 0;
}

void CScreenBuffer::StartLine() {
    m_bEmpty = false;
    m_lines.AddEmpty();
    ResetColumns();
    StampCurrent();
}

inline size_t CScreenBuffer::Overwrite(std::string& line, CStyleRuns* styles, char byte) {
    const auto at = static_cast<size_t>(m_nCurPos);
    const auto replaced = static_cast<unsigned char>(line[at]);
    size_t end = at + 1;
    // A full line does not grow: cells that would have been kept filled close up instead.
    const bool full = line.size() >= kMaxLineBytes;
    if (IsLeadByte(replaced) && !(full && at + 1 == line.size())) {
        // The space keeps the second cell of the overwritten character filled.
        const size_t erased = std::min<size_t>(2, line.size() - at);
        // A tab swallowed as the second byte took cells that are now gone or shifted.
        if (erased == 2 && line[at + 1] == '\t') m_damage.restShifted = true;
        // A second byte in the lead range may have been the first of a character (the
        // replaced byte was a trail byte): the byte after it then stands alone.
        const bool pairedOn = erased == 2 && IsLeadByte(static_cast<unsigned char>(line[at + 1]));
        const char bytes[] = {byte, ' '};
        line.replace(at, erased, bytes, 2);
        if (erased == 1 && styles) styles->Insert(at + 1, 1);
        end = std::min(line.size(), at + (pairedOn ? 3 : 2));
    } else if (replaced == '\t' && !full) {
        // The spaces keep the tab's cells filled.
        const int spaces = ClampToInt(NextTabStop(m_nCurCol, m_nTabWidth) - m_nCurCol - 1);
        line.replace(at, 1, 1 + static_cast<size_t>(spaces), ' ');
        line[at] = byte;
        if (styles) styles->Insert(at + 1, static_cast<size_t>(spaces));
        end = at + 1 + static_cast<size_t>(spaces);
        m_damage.restShifted = true;
    } else {
        if (replaced == '\t') m_damage.restShifted = true;
        line[at] = byte;
    }
    if (styles) styles->Set(at, at + 1, line.size(), m_style);
    ++m_nCurPos;
    ++m_nCurCol;
    return end;
}

void CScreenBuffer::Store(const char* bytes, size_t count) {
    for (size_t stored = StoreInLine(bytes, count); stored < count; stored += StoreInLine(bytes + stored, count - stored))
        ContinueLine();
}

size_t CScreenBuffer::StoreInLine(const char* bytes, size_t count) {
    if (count == 0) return 0;
    if (m_bEmpty) StartLine();
    CBufferLine& current = m_lines.ElementAt(m_nCurLine);
    Stamp(current);
    // Plain text into a line without colours, the common case, leaves the styles alone.
    if (current.styles.Empty() && m_style.IsDefault()) return StoreInto<false>(current, bytes, count);
    return StoreInto<true>(current, bytes, count);
}

template <bool kStyled>
size_t CScreenBuffer::StoreInto(CBufferLine& current, const char* bytes, size_t count) {
    std::string& line = current.text;
    CStyleRuns* const styles = kStyled ? &current.styles : nullptr;
    const size_t first = std::min(line.size(), static_cast<size_t>(m_nCurPos));
    size_t changedEnd = first;
    size_t i = 0;
    if (first < line.size()) {
        BeforeEdit(line, first);
        for (; i < count && static_cast<size_t>(m_nCurPos) < line.size(); ++i)
            changedEnd = Overwrite(line, styles, bytes[i]);
    }
    if (i < count && line.size() < kMaxLineBytes) {
        // At or past the end: what fits is appended in one step.
        const size_t start = line.size();
        AppendBytes(line, bytes + i, std::min(count - i, kMaxLineBytes - start));
        // A lead byte that ends a full line goes on with its trail byte.
        if (line.size() == kMaxLineBytes && count - i > kMaxLineBytes - start &&
            IsLeadByte(static_cast<unsigned char>(line.back())) && LeadRangeRunBefore(line, line.size() - 1) % 2 == 0)
            line.pop_back();
        const size_t appended = line.size() - start;
        i += appended;
        changedEnd = line.size();
        if constexpr (kStyled) current.styles.Set(start, changedEnd, changedEnd, m_style);
        m_nCurPos += static_cast<int>(appended);
        m_nCurCol += static_cast<int>(appended);
    }
    m_damage.maxColumn = std::max(m_damage.maxColumn, m_nCurCol);
    Changed(first, changedEnd);
    return i;
}

void CScreenBuffer::ContinueLine() {
    LineFeed();
    CarriageReturn();
    m_lines.ElementAt(m_nCurLine).continued = true;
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
    // edges are exact; the left one first, so the cache moves forward over the bytes changed
    // and stays at their end, where output usually goes on (stepping back across a tab
    // would count the line from its start).
    if (!completed) m_damage.minColumn = std::min(m_damage.minColumn, ClampToInt(Column(line, from)));
    const long long right = completed ? static_cast<long long>(to) + static_cast<long long>(m_nTabsInLine) * (m_nTabWidth - 1)
                                      : Column(line, to);
    m_damage.maxColumn = std::max(m_damage.maxColumn, ClampToInt(right + ErasedCells(line, to)));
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
    // A line cut at the length limit is copied whole.
    auto lineEnd = [this](int next) { return IsContinuation(next) ? "" : "\n"; };
    std::string text = part(start.y, sx, std::string::npos) + lineEnd(start.y + 1);
    for (int i = start.y + 1; i < end.y; ++i) text += Line(i) + lineEnd(i + 1);
    return text + part(end.y, 0, ex);
}
