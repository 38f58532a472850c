// The end-to-end layer at work: the real program in its window against a test board, used
// as a person uses it.
#include "e2e/TerminalSession.h"

namespace {

class Smoke : public TerminalSession {};

// What the board sends shows in its cells; what is selected with the mouse, copied and
// pasted, or typed, reaches the board byte for byte; closing the window ends the program and
// saves the window's place and size.
TEST_F(Smoke, BoardTextShowsPastedAndTypedTextReachesTheBoardClosingSaves) {
    ASSERT_TRUE(Start());

    const std::string line = "Hello, board";
    board.Send(std::string(kCellGridPattern) + line + "\r\n");
    std::optional<CellGrid> grid;
    ASSERT_TRUE(Eventually("the cell pattern is drawn",
                           [&] { return (grid = MeasureCellGrid(window->Capture(), kWhite)).has_value(); }));
    // The line is on the third row: each character's cell is drawn on, the space's cell and
    // the cells past the line are not.
    const int lineRow = 2;
    auto drawn = [&](const WindowImage& image, int column) {
        return image.CountOther(grid->Cell(column, lineRow), kWhite) > 0;
    };
    const int lastColumn = static_cast<int>(line.size()) - 1;
    ASSERT_TRUE(Eventually("the line is drawn", [&] { return drawn(window->Capture(), lastColumn); }));
    const WindowImage image = window->Capture();
    for (int column = 0; column <= lastColumn + 8; ++column) {
        const bool character = column <= lastColumn && line[column] != ' ';
        EXPECT_EQ(drawn(image, column), character) << "column " << column << " of the cell grid "
                                                    << ToString(grid->Cell(column, lineRow));
    }

    // From the line's first cell to past its end.
    const Rect first = grid->Cell(0, lineRow);
    const Rect past = grid->Cell(lastColumn + 8, lineRow);
    ASSERT_TRUE(window->Drag(first.x + 1, first.y + first.height / 2, past.x, past.y + past.height / 2));
    // A person copies once the highlight shows (the view takes the selected text as it
    // paints it); the blank cell of the space fills.
    const Rect space = grid->Cell(static_cast<int>(line.find(' ')), lineRow);
    ASSERT_TRUE(Eventually("the selection is highlighted", [&] {
        return window->Capture().CountOther(space, kWhite) > space.width * space.height / 2;
    }));
    ASSERT_TRUE(desktop.Key("ctrl+c ctrl+v"));
    EXPECT_EQ(board.Read(line.size()), line);
    EXPECT_EQ(board.Drain(), "");

    ASSERT_TRUE(desktop.Type("ver"));
    ASSERT_TRUE(desktop.Key("Return"));
    EXPECT_EQ(board.Read(4), "ver\r");
    EXPECT_EQ(board.Drain(), "");

    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
    for (const char* name : {"W", "H", "SX", "SY"}) EXPECT_TRUE(store.Number(Instance(), name).has_value()) << name;
    EXPECT_EQ(store.Text(Instance(), "IPADR"), "127.0.0.1");
}

// The real board simulator in place of the loopback board: its greeting shows, a typed
// command is answered below it.
TEST_F(Smoke, TheBoardSimulatorGreetsAndAnswersATypedCommand) {
    ASSERT_TRUE(UseSimulator());
    ASSERT_TRUE(Start());
    auto lines = [&] {
        const WindowImage image = window->Capture();
        return image.Lines(ViewArea(image, kWhite), kWhite).size();
    };
    // Its banner, its ready line and its prompt.
    ASSERT_TRUE(Eventually("the greeting's three lines show", [&] { return lines() == 3; }));

    ASSERT_TRUE(desktop.Type("ver"));
    ASSERT_TRUE(desktop.Key("Return"));
    // The echo stays on the prompt's line; the version and a new prompt follow.
    EXPECT_TRUE(Eventually("the answer and a new prompt show", [&] { return lines() == 5; }));

    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
}

}  // namespace
