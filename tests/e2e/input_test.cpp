// Typing, pointing and drawing in the real window: the address fields, the key table, the
// cell of a control byte, the wheel and the mouse buttons, and the focus after Run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <utility>
#include <vector>

#include "e2e/TerminalSession.h"

namespace {

// --- the address fields ---

struct AddressCase {
    const char* name;
    const char* keys;     // typed into the dialog, which shows 127.0.0.1
    const char* address;  // where the program then connects, and what it stores
};

const AddressCase kAddressCases[] = {
    // A dot right after a field's third digit ends that field; it must not skip the next.
    {"ThreeDigitsThenDot", "127.100.20.3", "127.100.20.3"},
    {"EveryFieldTyped", "127.168.1.10", "127.168.1.10"},
    {"FieldsNotTypedKeepTheirNumbers", "127.2", "127.2.0.1"},
    // Shown as 255 in its field, and 255 is what is used.
    {"AboveMaxIs255", "127.1.2.300", "127.1.2.255"},
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class AddressTyping : public TerminalSession, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTyping, TheProgramConnectsToTheAddressTypedAndStoresIt) {
    LoopbackServer typed(GetParam().address, board.Port());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(desktop.Key("alt+s"));  // 設定 (Settings) → IPアドレス (IP address)
    ASSERT_TRUE(desktop.Key("i"));
    std::optional<DesktopWindow> dialog;
    ASSERT_TRUE(WaitForWindow("IPアドレス設定", dialog));
    ASSERT_TRUE(Eventually("the dialog becomes active", [&] { return dialog->Active(); }));
    ASSERT_TRUE(desktop.Type(GetParam().keys));
    ASSERT_TRUE(desktop.Key("Return"));
    EXPECT_TRUE(typed.Accept(static_cast<int>(kPatience.count()))) << "no connection to " << GetParam().address;
    std::optional<DesktopWindow> titled;
    EXPECT_TRUE(WaitForWindow(std::string("Kestrel2 [") + GetParam().address + " (1)]", titled));
    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
    EXPECT_EQ(store.Text(Instance(), "IPADR"), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(E2E, AddressTyping, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the key table ---

struct KeyCase {
    const char* keys;  // xdotool key names
    std::string bytes;
};

const KeyCase kKeyCases[] = {
    // Ctrl with a letter reaches the board: Ctrl+C (nothing selected) interrupts, and the
    // standard commands the menus do not offer leave their keys to the board.
    {"ctrl+c", "\x03"},
    {"ctrl+x", "\x18"},
    {"ctrl+z", "\x1a"},
    {"ctrl+n", "\x0e"},
    {"ctrl+o", "\x0f"},
    {"ctrl+s", "\x13"},
    {"ctrl+p", "\x10"},
    {"ctrl+shift+c", "\x03"},
    {"ctrl+shift+v", "\x16"},
    {"shift+Tab", "\t"},
    {"ctrl+Return", "\n"},
    {"ctrl+BackSpace", "\x7f"},
    {"ctrl+space", std::string(1, '\0')},
    {"ctrl+2", std::string(1, '\0')},
    {"ctrl+at", std::string(1, '\0')},
    {"ctrl+bracketleft", "\x1b"},
    {"Return", "\r"},
    {"KP_Enter", "\r"},
    {"period", "."},
    // Alt with a letter is the menus': Q opens none and sends nothing.
    {"alt+q", ""},
    // No text selected: Ctrl+V pastes nothing.
    {"ctrl+v", ""},
};

class Keys : public TerminalSession {};

TEST_F(Keys, EachChordSendsItsBytes) {
    ASSERT_TRUE(Start());
    for (const KeyCase& c : kKeyCases) {
        // A letter after each chord: what comes before it is the chord's.
        ASSERT_TRUE(desktop.Key(std::string(c.keys) + " z")) << c.keys;
        EXPECT_EQ(board.Read(c.bytes.size() + 1), c.bytes + "z") << c.keys;
    }
    EXPECT_EQ(board.Drain(), "");
}

// With text selected Ctrl+C copies and sends nothing, and Ctrl+V pastes it; after a click
// has ended the selection Ctrl+C interrupts again.
TEST_F(Keys, CtrlCCopiesWhileTextIsSelected) {
    ASSERT_TRUE(Start());
    board.Send(std::string(kCellGridPattern) + "hello world\r\n");
    std::optional<CellGrid> grid;
    ASSERT_TRUE(Eventually("the text is drawn", [&] {
        grid = MeasureCellGrid(window->Capture(), kWhite);
        return grid && window->Capture().CountOther(grid->Cell(10, 2), kWhite) > 0;
    }));
    const Rect first = grid->Cell(0, 2);
    const Rect last = grid->Cell(5, 2);
    ASSERT_TRUE(window->Drag(first.x + 1, first.y + first.height / 2, last.x + 1, last.y + last.height / 2));
    ASSERT_TRUE(desktop.Key("ctrl+c z"));
    EXPECT_EQ(board.Read(1), "z");
    ASSERT_TRUE(desktop.Key("ctrl+v"));
    EXPECT_EQ(board.Read(5), "hello");
    ASSERT_TRUE(window->Click(first.x + 1, grid->Cell(0, 5).y + 2));
    ASSERT_TRUE(desktop.Key("ctrl+c"));
    EXPECT_EQ(board.Read(1), "\x03");
}

// Every key that types a character ends a history recall: after F5 has stepped back, F3
// sends the newest entry again.
TEST_F(Keys, TypedPunctuationEndsAHistoryRecall) {
    ASSERT_TRUE(Start());
    board.Send("> ");
    ASSERT_TRUE(desktop.Type("ls"));
    ASSERT_TRUE(desktop.Key("Return"));
    ASSERT_TRUE(desktop.Type("pwd"));
    ASSERT_TRUE(desktop.Key("Return"));
    EXPECT_EQ(board.Read(7), "ls\rpwd\r");
    const std::pair<const char*, const char*> typed[] = {{"period", "."}, {"minus", "-"}, {"slash", "/"}};
    for (const auto& [key, character] : typed) {
        ASSERT_TRUE(desktop.Key(std::string("F5 ") + key + " F3"));
        EXPECT_EQ(board.Read(7), std::string("pwd") + character + "pwd") << key;
    }
}

// --- control bytes on screen ---

// Bytes no installed font has a glyph for, each drawn in its own cell.
const char kUnprintable[] = {'\x1b', '\x07', '\x01', '\x7f', '\x80', '\xfd'};

bool SamePixels(const WindowImage& image, const Rect& a, const Rect& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (image.Pixel(a.x + x, a.y + y) != image.Pixel(b.x + x, b.y + y)) return false;
    return true;
}

class ControlBytes : public TerminalSession {};

// Row 2 holds "A", a byte and "[1m" for each byte of the table; row 3 the same with spaces
// in place of the bytes. Every other cell of the two rows looks the same: nothing a byte
// draws reaches a neighbour; the byte's own cell is drawn on. Escape sequences are off, so
// ESC is a byte like the others.
TEST_F(ControlBytes, EachByteStaysInsideItsOwnCell) {
    instanceSettings.push_back(RegValue::Dword("ESCSEQ", 0));
    ASSERT_TRUE(Start());
    std::string withBytes;
    std::string withSpaces;
    for (char byte : kUnprintable) {
        withBytes += std::string("A") + byte + "[1m";
        withSpaces += "A [1m";
    }
    board.Send(std::string(kCellGridPattern) + withBytes + "|\r\n" + withSpaces + "|\r\n");
    const int columns = static_cast<int>(withSpaces.size()) + 1;
    std::optional<CellGrid> grid;
    ASSERT_TRUE(Eventually("both rows are drawn", [&] {
        grid = MeasureCellGrid(window->Capture(), kWhite);
        const WindowImage image = window->Capture();
        return grid && image.CountOther(grid->Cell(columns - 1, 2), kWhite) > 0 &&
               image.CountOther(grid->Cell(columns - 1, 3), kWhite) > 0;
    }));
    const WindowImage image = window->Capture();
    for (int column = 0; column <= columns; ++column) {
        const Rect cell = grid->Cell(column, 2);
        if (column % 5 == 1 && column < columns - 1)
            EXPECT_GT(image.CountOther(cell, kWhite), 0) << "byte " << column / 5 << " is not seen";
        else
            EXPECT_TRUE(SamePixels(image, cell, grid->Cell(column, 3))) << "column " << column;
    }
}

// --- escape sequences on screen ---

class EscapeSequences : public TerminalSession {};

// Four blanks on a red background fill their cells to the row's full height; selected, they
// show their colours swapped: the default text colour, black, where the red was.
TEST_F(EscapeSequences, ColouredCellsFillTheirRowAndInvertWhenSelected) {
    constexpr uint32_t kRed = 0xCD0000;
    constexpr uint32_t kBlack = 0x000000;
    ASSERT_TRUE(Start());
    board.Send(std::string(kCellGridPattern) + "\x1b[41m    \x1b[0m|\r\n");
    std::optional<CellGrid> grid;
    auto allCells = [&](const WindowImage& image, uint32_t colour) {
        for (int column = 0; column < 4; ++column)
            if (image.CountOther(grid->Cell(column, 2), colour) != 0) return false;
        return true;
    };
    ASSERT_TRUE(Eventually("the red cells are drawn", [&] {
        const WindowImage image = window->Capture();
        grid = MeasureCellGrid(image, kWhite);
        return grid && allCells(image, kRed);
    }));
    const Rect first = grid->Cell(0, 2);
    const Rect after = grid->Cell(4, 2);
    ASSERT_TRUE(window->Drag(first.x + 1, first.y + first.height / 2, after.x + 1, after.y + after.height / 2));
    EXPECT_TRUE(Eventually("the selected cells are inverted", [&] { return allCells(window->Capture(), kBlack); }));
}

// --- the wheel and the mouse buttons ---

struct PointerStep {
    const char* where;  // "bar": over the vertical scroll bar; "view": in the view
    int wheel;          // notches, negative up; 0: a drag instead
    int button;         // the drag's button: from the view's middle to above the window
};

struct PointerCase {
    const char* name;
    std::vector<PointerStep> steps;
    int rowsDown;  // how far the text then stands lower than before
};

const PointerCase kPointerCases[] = {
    {"WheelUpOverTheScrollBar", {{"bar", -3, 0}}, 3},
    {"WheelDownOverTheScrollBar", {{"view", -3, 0}, {"bar", 2, 0}}, 1},
    {"WheelUpInTheView", {{"view", -2, 0}}, 2},
    // Only a selection drag scrolls when the pointer leaves the window; the wheel after
    // the drag shows that the drag's moves have all been handled.
    {"RightDragAboveTheWindow", {{"view", 0, 3}, {"view", -1, 0}}, 1},
    {"MiddleDragAboveTheWindow", {{"view", 0, 2}, {"view", -1, 0}}, 1},
};

void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class Pointer : public TerminalSession, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(Pointer, TextMovesByWholeLines) {
    ASSERT_TRUE(Start());
    // A line below the pattern covers what its second bar draws below its own cell.
    board.Send(std::string(kCellGridPattern) + "line under the pattern\r\n");
    std::optional<CellGrid> grid;
    ASSERT_TRUE(Eventually("the cell pattern is drawn",
                           [&] { return (grid = MeasureCellGrid(window->Capture(), kWhite)).has_value(); }));
    std::string lines;
    for (int i = 0; i < 100; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "line %03d\r\n", i);
        lines += line;
    }
    board.Send(lines);
    const Rect view = grid->view;
    // The lines' text ("line 000") within the first 20 cells: the vertical bar that comes
    // once the lines no longer fit takes the right edge of the area measured before.
    auto row = [&](int r) { return Rect{view.x, view.y + r * grid->cellHeight, 20 * grid->cellWidth, grid->cellHeight}; };
    // The text is scrolled to its end once the rows above the last line hold lines.
    ASSERT_TRUE(Eventually("the last lines show", [&] {
        const WindowImage image = window->Capture();
        return image.CountOther(row(0), kWhite) > 0 && image.CountOther(row(10), kWhite) > 0;
    }));
    const WindowImage before = window->Capture();
    const int bar = view.x + view.width - 5;  // the vertical scroll bar, at the right edge
    for (const PointerStep& step : GetParam().steps) {
        const int x = std::string(step.where) == "bar" ? bar : view.x + view.width / 2;
        const int y = view.y + view.height / 2;
        if (step.wheel != 0)
            ASSERT_TRUE(window->Wheel(x, y, step.wheel));
        else
            ASSERT_TRUE(window->Drag(x, y, x, view.y - 40, step.button));
    }
    const int down = GetParam().rowsDown;
    auto movedAsExpected = [&] {
        const WindowImage after = window->Capture();
        for (int r = 0; r < 8; ++r) {
            const Rect was = row(r);
            const Rect now = row(r + down);
            for (int y = 0; y < was.height; ++y)
                for (int x = 0; x < was.width; ++x)
                    if (before.Pixel(was.x + x, was.y + y) != after.Pixel(now.x + x, now.y + y)) return false;
        }
        return true;
    };
    EXPECT_TRUE(Eventually("the text stands " + std::to_string(down) + " rows lower", movedAsExpected));
}

INSTANTIATE_TEST_SUITE_P(E2E, Pointer, ::testing::ValuesIn(kPointerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the focus after Run ---

class DownloadAndRun : public TerminalSession {};

// Run loads the module onto the board (the simulated board library), types its start
// command, and leaves the keyboard to the terminal: what is typed next reaches the board.
TEST_F(DownloadAndRun, KeysTypedAfterRunGoToTheBoard) {
    // Board mode: board 0 at a loopback address of this test's own, on the console's port.
    const std::string address = "127.64." + std::to_string((::getpid() >> 8) & 0xFF) + "." +
                                std::to_string((::getpid() & 0xFF) | 1);
    LoopbackServer console(address.c_str(), 30023);
    store.SetMachine("Device0", {RegValue::Dword("start", 1), RegValue::String("ipaddr", address)});
    instance = "U000N00";
    UseBoardLibrary();
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(WaitForWindow("Kestrel2 [" + address + " (1)]", window));
    window->Activate();
    ASSERT_TRUE(Eventually("the main window becomes active", [&] { return window->Active(); }));
    ASSERT_TRUE(console.Accept(static_cast<int>(kPatience.count())));
    const std::string module = dir.Path() + "/demo.abs";
    {
        std::ifstream in(std::string(std::getenv("KESTREL2_BIN_DIR")) + "/kestrel2-test-module", std::ios::binary);
        std::ofstream out(module, std::ios::binary);
        out << in.rdbuf();
    }
    ASSERT_TRUE(desktop.Key("alt+n"));  // 機能 (Functions) → ダウンロード (Download)
    ASSERT_TRUE(desktop.Key("d"));
    std::optional<DesktopWindow> dialog;
    ASSERT_TRUE(WaitForWindow("ダウンロードモジュール実行", dialog));
    ASSERT_TRUE(Eventually("the dialog becomes active", [&] { return dialog->Active(); }));
    ASSERT_TRUE(desktop.Type(module));  // into the file name field, which has the focus
    // Browse, status, stack size, download box, Run.
    ASSERT_TRUE(desktop.Key("Tab Tab Tab Tab Tab space"));
    EXPECT_EQ(console.Read(8), "ga demo\n");
    EXPECT_TRUE(Eventually("the main window is active again", [&] { return window->Active(); }));
    ASSERT_TRUE(desktop.Type("abc"));
    EXPECT_EQ(console.Read(3), "abc");
}

}  // namespace
