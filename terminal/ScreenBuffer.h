// The screen buffer and its output interpreter: the lines received (at most the line
// limit, oldest first), the cursor, a lead byte held back from the end of a chunk, and
// the interpretation of carriage return, line feed, backspace and tab with Shift_JIS
// double-byte characters kept whole. With escape sequences interpreted it also keeps the
// colours of the text and edits the line as a board's line editor means it (cursor moves,
// erases, backspace as a move); every other sequence is consumed unseen. It knows no
// window: a write returns what changed, and completed lines go to a sink.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "terminal/BufferDamage.h"
#include "terminal/CellStyle.h"
#include "terminal/EscapeParser.h"
#include "terminal/LineBuffer.h"
#include "terminal/LineCells.h"
#include "terminal/LineSink.h"
#include "terminal/TerminalModes.h"

class CScreenBuffer {
public:
    // A line holds at most this many bytes: the byte that would pass it starts a new line
    // that continues it (the line limit then bounds the memory, and an edit costs at most
    // this much). A double-byte character is not split.
    static constexpr size_t kMaxLineBytes = 64 * 1024;

    explicit CScreenBuffer(int maxLines, int tabWidth = 4);

    void SetLineSink(ILineSink* sink) { m_pSink = sink; }
    // On: escape sequences are interpreted. Off (as built): every byte other than the four
    // control bytes is stored and drawn in its cell, ESC included.
    void SetInterpretSequences(bool on);
    bool InterpretsSequences() const { return m_bInterpret; }

    // Interprets `length` received bytes. A NUL byte is dropped alone; bytes that are all NUL
    // (or none) change nothing, a held lead byte included. A line that gets its first byte
    // from this write takes `time` as when it began (none when no time is given); a line
    // written over keeps its time.
    CDamage Write(const char* bytes, int length, CLineTime time = {});
    // Ends the current line if it holds anything, adds `text` as a separator line of its own
    // (it goes to the sink as a line) and puts the cursor at the start of the next line.
    CDamage AddSeparator(const std::string& text, CLineTime time);
    static bool HoldsNoData(const char* bytes, int length);
    // Removes every line and puts the cursor home; a held lead byte stays.
    void Clear();
    // A smaller limit empties the buffer: the whole text goes, not only the oldest lines.
    void SetMaxLines(int maxLines);

    int MaxLines() const { return m_nMaxLines; }
    // Lines the line limit has dropped from the top since the buffer was made: a line's
    // index plus this count names it for as long as it is kept.
    long long DroppedLines() const { return m_nDropped; }
    int TabWidth() const { return m_nTabWidth; }
    int LineCount() const { return m_lines.GetSize(); }
    const std::string& Line(int index) const { return m_lines.GetAt(index).text; }
    const CStyleRuns& Styles(int index) const { return m_lines.GetAt(index).styles; }
    // Whether the line goes on from the line before (that one reached kMaxLineBytes).
    bool IsContinuation(int index) const { return m_lines.GetAt(index).continued; }
    const CBufferLine& LineAt(int index) const { return m_lines.GetAt(index); }
    // The line the cursor is on: the last line, or one past it while the buffer is empty.
    int CurLine() const { return m_nCurLine; }
    // Byte offset where the next byte is written; it can lie past the line's end.
    int CurPos() const { return m_nCurPos; }
    // Column where the caret is shown; it follows the bytes written but is counted apart
    // from them (a line feed keeps it, tabs inside a line assume one byte per cell).
    int CurCol() const { return m_nCurCol; }
    // No current line yet: nothing stored since the start or the last clear.
    bool IsEmpty() const { return m_bEmpty; }
    // The lead byte waiting for its trail byte from the next chunk, or 0.
    char HeldLead() const { return m_chHeld; }
    // Sequences and control bytes consumed without an effect since the buffer was made.
    long long IgnoredSequences() const { return m_nIgnored; }
    // The modes the board's program set (all at their defaults while sequences are off).
    const CTerminalModes& Modes() const { return m_modes; }

    // The display width in cells of the first `count` bytes of `line`.
    int ComputeColumn(const std::string& line, int count) const;
    // The cell column of a cell's byte offset (0 for a line that does not exist).
    long long ColumnOf(CPoint cell) const;
    // The cell under column `column` of line `line`: the first byte of the character there.
    CPoint CellAt(int line, long long column) const;
    // Orders two cells and limits them to the lines that exist; false when no line is left.
    bool OrderedRange(CPoint a, CPoint b, CPoint& start, CPoint& end) const;
    // The text between two cells (either first): the bytes from the earlier cell up to the
    // later one, with the platform's line end (LF) between lines (none before a
    // continuation), so that a copied command pasted into a shell carries no stray CR.
    std::string Text(CPoint a, CPoint b) const;

private:
    std::string& CurrentText() { return m_lines.ElementAt(m_nCurLine).text; }
    CStyleRuns& CurrentStyles() { return m_lines.ElementAt(m_nCurLine).styles; }
    // Every byte but the four control bytes (and NUL) is stored.
    void InterpretControls(const char* bytes, int length);
    // A line takes the write's time unless it has one.
    void Stamp(CBufferLine& line) const {
        if (!line.Time().IsSet()) line.SetTime(m_time);
    }
    void StampCurrent() { Stamp(m_lines.ElementAt(m_nCurLine)); }
    // The handlers, one per kind of byte.
    void StoreHeldLead();
    void CarriageReturn();
    void LineFeed();
    void Backspace();
    void Tab();
    // A run of stored bytes from bytes[at] up to the next control byte (with sequences:
    // up to the next C0 byte or DEL); returns its end.
    template <bool kSequences>
    int StoreRun(const char* bytes, int at, int length);

    // Escape sequences interpreted (ScreenSequences.cpp): the bytes outside a sequence, the
    // bytes of one, a control byte, and the control sequences acted on.
    void InterpretSequences(const char* bytes, int length);
    int ContinueSequence(const char* bytes, int at, int length);
    void SequenceControl(char b);
    void ControlSequence();
    void SetModes(bool on);
    // The cursor is a cell column; its byte offset follows when a byte is written.
    void MoveToColumn(long long column);
    // A move left (backspace, CUB), which also drops the blanks it backs over at the line's end.
    void MoveLeftTo(long long column);
    void TabInterpreted();
    // Stores bytes at the cursor's column: pads the line up to it, splits a character it
    // lies inside, and in insert mode makes room first.
    void StoreAtCursor(const char* bytes, size_t count) {
        if (m_bCursorMoved || m_bInsertMode)
            StoreAtMovedCursor(bytes, count);
        else
            Store(bytes, count);
    }
    void StoreAtMovedCursor(const char* bytes, size_t count);
    void PrepareWrite();
    // The byte offset where column `column` starts; a double-byte character or a tab that
    // holds it becomes spaces first. The line's length past its end.
    size_t SplitAtColumn(long long column);
    long long LineWidth();
    // Line edits at the cursor (EL, ICH, DCH, ECH).
    void EraseInLine(int mode);
    void InsertBlanks(long long count);
    void DeleteCharacters(long long count);
    void EraseCharacters(long long count);
    // Replaces the bytes [from, to) with `cells` spaces in the default style.
    void ReplaceWithBlanks(size_t from, size_t to, long long cells);
    // Cuts the current line back to kMaxLineBytes after an edit inside it.
    void KeepWithinLimit();
    // The rest of the current line moved or went from column `column` on.
    void RestChanged(long long column);

    // Writes bytes at the cursor: over the line's bytes, then past its end, going on in a
    // continuation line whenever the line is full.
    void Store(const char* bytes, size_t count);
    // Stores what fits in the current line; returns the count stored.
    size_t StoreInLine(const char* bytes, size_t count);
    template <bool kStyled>
    size_t StoreInto(CBufferLine& current, const char* bytes, size_t count);
    // Completes the full current line as a line feed does and starts its continuation.
    void ContinueLine();
    // Replaces the byte at the cursor; returns the end of what it put there. `styles` is
    // the line's, or none while neither the line nor the text written has a style.
    size_t Overwrite(std::string& line, CStyleRuns* styles, char byte);
    // Creates the current line in the empty buffer.
    void StartLine();
    // Whether a lead-range byte written at the cursor would start a character.
    bool StartsCharacterAtCursor() const;
    // Notes that the bytes [from, to) of the current line changed. Their cells are counted
    // once per line, when it is completed or the write ends: a run costs two comparisons.
    void Changed(size_t from, size_t to) {
        m_nChangedFrom = std::min(m_nChangedFrom, from);
        m_nChangedTo = std::max(m_nChangedTo, to);
    }
    // Adds the cells of the characters changed in the current line to the damage; `completed`
    // when a line feed ends the line.
    void MarkChangedCells(bool completed);
    // Cells a backspace left empty past the line's end (at most, once a tab was removed).
    long long ErasedCells(const std::string& line, size_t to) const;
    // Cell columns in the current line: the cache is needed only once a tab is stored in it.
    void ResetColumns();
    void BeforeEdit(const std::string& line, size_t at);
    long long Column(const std::string& line, size_t offset);

    CLineBuffer m_lines;
    int m_nCurLine = 0;
    int m_nCurPos = 0;
    int m_nCurCol = 0;
    bool m_bEmpty = true;
    char m_chHeld = 0;
    int m_nMaxLines;
    long long m_nDropped = 0;
    const int m_nTabWidth;
    ILineSink* m_pSink = nullptr;
    bool m_bInterpret = false;
    CEscapeParser m_parser;
    CCellStyle m_style;           // the style text is written in
    bool m_bInsertMode = false;   // IRM: written text pushes the rest of the line right
    bool m_bCursorMoved = false;  // the cursor's byte offset is to be found from its column
    long long m_nIgnored = 0;
    CTerminalModes m_modes;
    CColumnCache m_columns;  // cell columns in the current line
    int m_nTabsInLine = 0;   // tabs stored in the current line (some may be gone since)
    // The write under way: its damage, the bytes of the current line it changed (none while
    // from > to), the line's longest length before a backspace shortened it, and whether a
    // backspace removed a tab.
    CDamage m_damage;
    CLineTime m_time;
    size_t m_nChangedFrom = SIZE_MAX;
    size_t m_nChangedTo = 0;
    size_t m_nWidest = 0;
    bool m_bErasedTab = false;
};
