// A reference VT terminal for tests: libvterm's screen fed the same bytes as the terminal
// under test, read back as rows of text with each cell's main attributes, the cursor, the
// modes a full-screen program sets and the lines that left the top of the main screen.
// A test oracle only: the program itself does not use it.
//
//   VtermReference vt;                        // 24 x 80
//   vt.Feed(bytes);                           // in one piece or many: the result is the same
//   EXPECT_EQ(vt.Row(23), "-- INSERT --");    // trailing blanks dropped
//   EXPECT_TRUE(vt.CellAt(0, 0).inverse);
//   EXPECT_EQ(vt.Cursor(), (VtermReference::Position{5, 12}));
//   EXPECT_FALSE(vt.AltScreen());
//
// Bytes are taken as UTF-8 (8-bit C1 controls would otherwise eat 0x80-0x9F); ESC ( 0 and
// SO/SI line drawing come back as the Unicode box characters (U+2500 ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

class VtermReference {
public:
    // Colours: a palette index 0-255, kDefaultColour, or kDirectColour | 0xRRGGBB.
    static constexpr int kDefaultColour = -1;
    static constexpr int kDirectColour = 0x1000000;

    struct Cell {
        std::string text;  // UTF-8; empty for a cell never written or erased
        int width = 1;     // 2 for a wide character (its right half is not a cell of its own)
        bool bold = false;
        bool underline = false;
        bool italic = false;
        bool blink = false;
        bool inverse = false;
        bool strike = false;
        int fg = kDefaultColour;
        int bg = kDefaultColour;
        bool operator==(const Cell& other) const;
        bool operator!=(const Cell& other) const { return !(*this == other); }
        // "'x' bold inverse fg=1 bg=default" for failure messages.
        std::string Describe() const;
    };
    struct Position {
        int row = 0;
        int col = 0;
        bool operator==(const Position& other) const { return row == other.row && col == other.col; }
    };

    explicit VtermReference(int rows = 24, int cols = 80);
    ~VtermReference();
    VtermReference(const VtermReference&) = delete;
    VtermReference& operator=(const VtermReference&) = delete;

    void Feed(std::string_view bytes);

    int Rows() const { return m_nRows; }
    int Cols() const { return m_nCols; }
    // One row's text from a column on, trailing blanks dropped; an erased cell reads as a
    // space.
    std::string Row(int row, int fromCol = 0) const;
    // Every row, the screen's height of them.
    std::vector<std::string> Screen() const;
    // The rows joined with '\n' (blank rows at the end included): one string to compare.
    std::string ScreenText() const;
    Cell CellAt(int row, int col) const;
    Position Cursor() const;
    bool CursorVisible() const { return m_bCursorVisible; }
    // The alternate screen (?1049, ?1047, ?47) is shown.
    bool AltScreen() const { return m_bAltScreen; }
    // The main screen's lines that scrolled off its top, oldest first, as Row() reads them.
    const std::vector<std::string>& ScrolledOff() const { return m_scrolledOff; }
    // What the terminal would have sent back (answers to DSR, DA ...) since the last call.
    std::string TakeReplies();

private:
    // libvterm's callbacks, with its types (kept out of this header).
    struct Callbacks;
    friend struct Callbacks;

    VTerm* m_pVterm = nullptr;
    VTermScreen* m_pScreen = nullptr;
    int m_nRows;
    int m_nCols;
    bool m_bAltScreen = false;
    bool m_bCursorVisible = true;
    std::vector<std::string> m_scrolledOff;
    std::string m_strReplies;
};
