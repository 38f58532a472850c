// The screen buffer and its output interpreter: the lines received (at most the line
// limit, oldest first), the cursor, a lead byte held back from the end of a chunk, and
// the interpretation of carriage return, line feed, backspace and tab with Shift_JIS
// double-byte characters kept whole. It knows no window: a write returns what changed,
// and completed lines go to a sink.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "terminal/BufferDamage.h"
#include "terminal/LineBuffer.h"
#include "terminal/LineCells.h"
#include "terminal/LineSink.h"

class CScreenBuffer {
public:
    explicit CScreenBuffer(int maxLines, int tabWidth = 4);

    void SetLineSink(ILineSink* sink) { m_pSink = sink; }

    // Interprets `length` received bytes. A NUL byte is dropped alone; bytes that are all NUL
    // (or none) change nothing, a held lead byte included.
    CDamage Write(const char* bytes, int length);
    static bool HoldsNoData(const char* bytes, int length);
    // Removes every line and puts the cursor home; a held lead byte stays.
    void Clear();
    // A smaller limit empties the buffer: the whole text goes, not only the oldest lines.
    void SetMaxLines(int maxLines);

    int MaxLines() const { return m_nMaxLines; }
    int TabWidth() const { return m_nTabWidth; }
    int LineCount() const { return m_lines.GetSize(); }
    const std::string& Line(int index) const { return m_lines.GetAt(index).text; }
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

    // The display width in cells of the first `count` bytes of `line`.
    int ComputeColumn(const std::string& line, int count) const;
    // The cell column of a cell's byte offset (0 for a line that does not exist).
    long long ColumnOf(CPoint cell) const;
    // The cell under column `column` of line `line`: the first byte of the character there.
    CPoint CellAt(int line, long long column) const;
    // Orders two cells and limits them to the lines that exist; false when no line is left.
    bool OrderedRange(CPoint a, CPoint b, CPoint& start, CPoint& end) const;
    // The text between two cells (either first): the bytes from the earlier cell up to the
    // later one, with the platform's line end (LF) between lines, so that a copied command
    // pasted into a shell carries no stray CR.
    std::string Text(CPoint a, CPoint b) const;

private:
    std::string& CurrentText() { return m_lines.ElementAt(m_nCurLine).text; }
    // The handlers, one per kind of byte.
    void StoreHeldLead();
    void CarriageReturn();
    void LineFeed();
    void Backspace();
    void Tab();
    // A run of stored bytes from bytes[at] up to the next control byte; returns its end.
    int StoreRun(const char* bytes, int at, int length);

    // Writes bytes at the cursor: over the line's bytes, then past its end.
    void Store(const char* bytes, size_t count);
    // Replaces the byte at the cursor; returns the end of what it put there.
    size_t Overwrite(std::string& line, char byte);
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
    const int m_nTabWidth;
    ILineSink* m_pSink = nullptr;
    CColumnCache m_columns;  // cell columns in the current line
    int m_nTabsInLine = 0;   // tabs stored in the current line (some may be gone since)
    // The write under way: its damage, the bytes of the current line it changed (none while
    // from > to), the line's longest length before a backspace shortened it, and whether a
    // backspace removed a tab.
    CDamage m_damage;
    size_t m_nChangedFrom = SIZE_MAX;
    size_t m_nChangedTo = 0;
    size_t m_nWidest = 0;
    bool m_bErasedTab = false;
};
