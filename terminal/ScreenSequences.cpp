// The screen buffer with escape sequences interpreted: text in the colours the board
// selects, the line edits of a board's line editor (cursor left and right, erase in the
// line, insert and delete characters, backspace as a move), and every other sequence
// consumed unseen. The cursor is a cell column here; the byte it stands for is found when
// something is written there.
#include <algorithm>
#include <climits>

#include "platform/Cp932.h"
#include "terminal/ControlBytes.h"
#include "terminal/ScreenBuffer.h"

namespace {

// Cursor moves stop here, or at the end of a longer line: a short sequence cannot make a
// line of megabytes of padding.
constexpr long long kMaxCursorColumn = 4095;

}  // namespace

void CScreenBuffer::InterpretSequences(const char* bytes, int length) {
    for (int i = 0; i < length;) {
        if (m_parser.Busy()) {
            i = ContinueSequence(bytes, i, length);
        } else if (!IsSequenceControl(bytes[i])) {
            i = StoreRun<true>(bytes, i, length);
        } else if (bytes[i] == '\x1b') {
            // The sequence's bytes follow at once.
            m_parser.Start();
            i = ContinueSequence(bytes, i + 1, length);
        } else {
            SequenceControl(bytes[i]);
            ++i;
        }
    }
}

int CScreenBuffer::ContinueSequence(const char* bytes, int at, int length) {
    switch (m_parser.Feed(bytes, at, length)) {
    case CEscapeParser::EStep::Pending:
        break;
    case CEscapeParser::EStep::Csi:
        ControlSequence();
        break;
    case CEscapeParser::EStep::Ignored:
    case CEscapeParser::EStep::Reprocess:  // the byte is read again
        ++m_nIgnored;
        break;
    case CEscapeParser::EStep::Execute:
        SequenceControl(bytes[at - 1]);
        break;
    }
    return at;
}

void CScreenBuffer::SequenceControl(char b) {
    switch (b) {
    case '\n':
        // The next line starts at its first column, as the bare interpreter shows it.
        LineFeed();
        CarriageReturn();
        break;
    case '\r':
        CarriageReturn();
        break;
    case '\t':
        TabInterpreted();
        break;
    case '\b':
        if (m_nCurCol > 0) MoveLeftTo(m_nCurCol - 1);
        break;
    case '\a':  // the bell: no glyph, no sound
    case '\0':
        break;
    default:
        ++m_nIgnored;
        break;
    }
}

void CScreenBuffer::KeepWithinLimit() {
    if (m_bEmpty) return;
    std::string& line = CurrentText();
    if (line.size() <= kMaxLineBytes) return;
    // Blanks inserted and tabs split into spaces push the line's end past the limit, as
    // past a screen's right edge: what passes it goes, a character that straddles it whole.
    const size_t end = Cp932CharStart(line, kMaxLineBytes);
    CurrentStyles().Erase(end, line.size() - end);
    line.resize(end);
    RestChanged(0);
}

void CScreenBuffer::ControlSequence() {
    const CEscapeParser& p = m_parser;
    if (p.IsPrivate()) {
        ++m_nIgnored;
        return;
    }
    switch (p.Final()) {
    case 'm':
        ApplyGraphicRendition(m_style, p);
        break;
    case 'C':  // CUF
        MoveToColumn(static_cast<long long>(m_nCurCol) + p.Count(0));
        break;
    case 'D':  // CUB
        MoveLeftTo(static_cast<long long>(m_nCurCol) - p.Count(0));
        break;
    case 'G':  // CHA
    case '`':  // HPA
        MoveToColumn(p.Count(0) - 1);
        break;
    case 'K':  // EL
        EraseInLine(p.Param(0, 0));
        break;
    case '@':  // ICH
        InsertBlanks(p.Count(0));
        break;
    case 'P':  // DCH
        DeleteCharacters(p.Count(0));
        break;
    case 'X':  // ECH
        EraseCharacters(p.Count(0));
        break;
    case 'h':  // SM
    case 'l':  // RM
        SetModes(p.Final() == 'h');
        break;
    default:
        ++m_nIgnored;
        break;
    }
    KeepWithinLimit();
}

void CScreenBuffer::SetModes(bool on) {
    // Insert mode (4) is the only one a line editor needs.
    bool known = false;
    for (int i = 0; i < m_parser.ParamCount(); ++i) {
        if (m_parser.Param(i, 0) != 4) continue;
        m_bInsertMode = on;
        known = true;
    }
    if (!known) ++m_nIgnored;
}

long long CScreenBuffer::LineWidth() {
    if (m_bEmpty) return 0;
    const std::string& line = CurrentText();
    return Column(line, line.size());
}

void CScreenBuffer::MoveToColumn(long long column) {
    const long long limit = column > kMaxCursorColumn ? std::max(kMaxCursorColumn, LineWidth()) : kMaxCursorColumn;
    column = std::clamp<long long>(column, 0, limit);
    m_nCurCol = ClampToInt(column);
    m_bCursorMoved = true;
    // The offset readers see: the character that holds the column, or past the line's end
    // one byte per cell.
    const long long width = LineWidth();
    if (column >= width)
        m_nCurPos = ClampToInt(static_cast<long long>(m_bEmpty ? 0 : CurrentText().size()) + column - width);
    else
        m_nCurPos = static_cast<int>(OffsetAtColumn(CurrentText(), column, m_nTabWidth));
}

void CScreenBuffer::MoveLeftTo(long long column) {
    MoveToColumn(column);
    if (m_bEmpty) return;
    // Blanks left behind the cursor at the line's end were written only to erase what stood
    // there (a line editor echoes a backspace as "\b \b"): the board's line ends at the
    // cursor, and so does this one, for the history's recall and the log. Blanks in a colour
    // show, and stay.
    std::string& line = CurrentText();
    const auto at = static_cast<size_t>(m_nCurPos);
    if (at >= line.size() || Column(line, at) != m_nCurCol) return;
    if (line.find_first_not_of(' ', at) != std::string::npos) return;
    CStyleRuns& styles = CurrentStyles();
    if (!styles.Empty() && (styles.Runs().back().begin > at || !styles.Runs().back().style.IsDefault())) return;
    BeforeEdit(line, at);
    styles.Erase(at, line.size() - at);
    line.resize(at);
}

void CScreenBuffer::TabInterpreted() {
    const long long stop = NextTabStop(m_nCurCol, m_nTabWidth);
    // Inside the line a tab only moves; at its end it is stored as the bare interpreter does.
    if (m_nCurCol < LineWidth()) {
        MoveToColumn(stop);
        return;
    }
    PrepareWrite();
    Tab();
}

void CScreenBuffer::StoreAtMovedCursor(const char* bytes, size_t count) {
    if (count == 0) return;
    PrepareWrite();
    if (m_bInsertMode && !m_bEmpty && static_cast<size_t>(m_nCurPos) < CurrentText().size())
        InsertBlanks(static_cast<long long>(count));
    Store(bytes, count);
    KeepWithinLimit();
}

void CScreenBuffer::PrepareWrite() {
    if (!m_bCursorMoved) return;
    m_bCursorMoved = false;
    if (m_bEmpty) StartLine();
    std::string& line = CurrentText();
    const long long width = Column(line, line.size());
    if (m_nCurCol <= width) {
        m_nCurPos = static_cast<int>(SplitAtColumn(m_nCurCol));
        return;
    }
    // Past the line's end the cells up to the cursor are blank.
    const size_t end = line.size();
    line.append(static_cast<size_t>(m_nCurCol - width), ' ');
    CurrentStyles().Set(end, line.size(), line.size(), CCellStyle());
    Changed(end, line.size());
    m_nCurPos = static_cast<int>(line.size());
}

size_t CScreenBuffer::SplitAtColumn(long long column) {
    std::string& line = CurrentText();
    if (column >= Column(line, line.size())) return line.size();
    const size_t at = OffsetAtColumn(line, std::max(column, 0LL), m_nTabWidth);
    const long long start = Column(line, at);
    if (start >= column) return at;
    // Half of a double-byte character, or inside a tab: its cells become spaces.
    const size_t bytes = line[at] == '\t' ? 1 : Cp932CharLength(line, at);
    const long long cells = ColumnAfter(std::string_view(line).substr(at, bytes), start, m_nTabWidth) - start;
    BeforeEdit(line, at);
    line.replace(at, bytes, static_cast<size_t>(cells), ' ');
    CurrentStyles().Insert(at + bytes, static_cast<size_t>(cells) - bytes);
    Changed(at, at + static_cast<size_t>(cells));
    if (static_cast<size_t>(cells) != bytes) RestChanged(start);
    return at + static_cast<size_t>(column - start);
}

void CScreenBuffer::RestChanged(long long column) {
    m_damage.restShifted = true;
    m_damage.minColumn = std::min(m_damage.minColumn, ClampToInt(column));
}

void CScreenBuffer::ReplaceWithBlanks(size_t from, size_t to, long long cells) {
    std::string& line = CurrentText();
    BeforeEdit(line, from);
    line.replace(from, to - from, static_cast<size_t>(cells), ' ');
    CStyleRuns& styles = CurrentStyles();
    styles.Erase(from, to - from);
    styles.Insert(from, static_cast<size_t>(cells));
    styles.Set(from, from + static_cast<size_t>(cells), line.size(), CCellStyle());
    Changed(from, from + static_cast<size_t>(cells));
    if (to - from != static_cast<size_t>(cells)) RestChanged(Column(line, from));
}

void CScreenBuffer::EraseInLine(int mode) {
    if (mode < 0 || mode > 2) {
        ++m_nIgnored;
        return;
    }
    if (m_bEmpty) return;
    m_bCursorMoved = true;
    if (mode == 1) {
        // From the line's start through the cursor's cell.
        const size_t end = SplitAtColumn(static_cast<long long>(m_nCurCol) + 1);
        ReplaceWithBlanks(0, end, Column(CurrentText(), end));
        m_damage.minColumn = 0;
        return;
    }
    const size_t from = mode == 0 ? SplitAtColumn(m_nCurCol) : 0;
    std::string& line = CurrentText();
    if (from >= line.size()) return;
    BeforeEdit(line, from);
    CurrentStyles().Erase(from, line.size() - from);
    line.erase(from);
    RestChanged(mode == 0 ? m_nCurCol : 0);
}

void CScreenBuffer::InsertBlanks(long long count) {
    if (m_bEmpty || m_nCurCol >= LineWidth()) return;
    m_bCursorMoved = true;
    const size_t at = SplitAtColumn(m_nCurCol);
    std::string& line = CurrentText();
    const auto n = static_cast<size_t>(std::min(count, kMaxCursorColumn));
    BeforeEdit(line, at);
    line.insert(at, n, ' ');
    CStyleRuns& styles = CurrentStyles();
    styles.Insert(at, n);
    styles.Set(at, at + n, line.size(), CCellStyle());
    Changed(at, at + n);
    RestChanged(m_nCurCol);
}

void CScreenBuffer::DeleteCharacters(long long count) {
    if (m_bEmpty || m_nCurCol >= LineWidth()) return;
    m_bCursorMoved = true;
    const size_t from = SplitAtColumn(m_nCurCol);
    const size_t to = SplitAtColumn(m_nCurCol + std::min(count, kMaxCursorColumn));
    std::string& line = CurrentText();
    BeforeEdit(line, from);
    line.erase(from, to - from);
    CurrentStyles().Erase(from, to - from);
    RestChanged(m_nCurCol);
}

void CScreenBuffer::EraseCharacters(long long count) {
    if (m_bEmpty || m_nCurCol >= LineWidth()) return;
    m_bCursorMoved = true;
    const long long end = m_nCurCol + std::min(count, kMaxCursorColumn);
    const size_t from = SplitAtColumn(m_nCurCol);
    const size_t to = SplitAtColumn(end);
    ReplaceWithBlanks(from, to, std::min(end, LineWidth()) - m_nCurCol);
    m_damage.minColumn = std::min(m_damage.minColumn, m_nCurCol);
    m_damage.maxColumn = std::max(m_damage.maxColumn, ClampToInt(end));
}
