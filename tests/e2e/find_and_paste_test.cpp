// The find bar, the primary selection and the scroll keys in the real window: the chords
// reach no board, the highlights show on screen and go with Escape, and a middle click
// pastes what was selected last.
#include "e2e/TerminalSession.h"

namespace {

constexpr uint32_t kMatch = 0xFFEB00;    // every match in view
constexpr uint32_t kCurrent = 0xFF8C00;  // the current one

int CountColour(const WindowImage& image, const Rect& area, uint32_t colour) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (image.Pixel(x, y) == colour) ++count;
    return count;
}

class WindowHabits : public TerminalSession {
protected:
    // The board's lines after the grid pattern, drawn; the grid.
    ::testing::AssertionResult Show(const std::string& lines, std::optional<CellGrid>& grid) {
        board.Send(std::string(kCellGridPattern) + lines);
        return Eventually("the text is drawn", [&] {
            grid = MeasureCellGrid(window->Capture(), kWhite);
            return grid && window->Capture().CountOther(grid->Cell(1, 3), kWhite) > 0;
        });
    }
};

TEST_F(WindowHabits, FindHighlightsMatchesAndEscapeClosesTheBar) {
    ASSERT_TRUE(Start());
    std::optional<CellGrid> grid;
    ASSERT_TRUE(Show("alpha\r\nbeta alpha\r\n", grid));
    ASSERT_TRUE(desktop.Key("ctrl+shift+f"));
    ASSERT_TRUE(desktop.Type("ALPHA"));  // letter case ignored
    // "alpha" on row 2 is current, the one on row 3 (from column 5) is not.
    EXPECT_TRUE(Eventually("both matches are highlighted, the first as current", [&] {
        const WindowImage image = window->Capture();
        return CountColour(image, grid->Cell(0, 2), kCurrent) > 0 && CountColour(image, grid->Cell(5, 3), kMatch) > 0 &&
               CountColour(image, grid->Cell(0, 3), kMatch) == 0;
    }));
    ASSERT_TRUE(desktop.Key("Return"));
    EXPECT_TRUE(Eventually("Enter makes the second one current", [&] {
        const WindowImage image = window->Capture();
        return CountColour(image, grid->Cell(5, 3), kCurrent) > 0 && CountColour(image, grid->Cell(0, 2), kMatch) > 0;
    }));
    ASSERT_TRUE(desktop.Key("Escape"));
    EXPECT_TRUE(Eventually("the highlights are gone", [&] {
        const WindowImage image = window->Capture();
        const Rect rows{grid->view.x, grid->Cell(0, 2).y, grid->cellWidth * 12, grid->cellHeight * 2};
        return CountColour(image, rows, kMatch) == 0 && CountColour(image, rows, kCurrent) == 0;
    }));
    // The bar's chord, its text and Escape reached no board; typing does again.
    ASSERT_TRUE(desktop.Type("z"));
    EXPECT_EQ(board.Read(1), "z");
    EXPECT_EQ(board.Drain(), "");
}

TEST_F(WindowHabits, AMiddleClickPastesTheSelectionAndShiftKeysScrollOnly) {
    ASSERT_TRUE(Start());
    std::optional<CellGrid> grid;
    ASSERT_TRUE(Show("hello world\r\nsecond\r\n", grid));
    const Rect first = grid->Cell(6, 2);
    const Rect last = grid->Cell(11, 2);
    ASSERT_TRUE(window->Drag(first.x + 1, first.y + first.height / 2, last.x + 1, last.y + last.height / 2));
    ASSERT_TRUE(window->Click(grid->Cell(3, 6).x, grid->Cell(3, 6).y, 2));
    EXPECT_EQ(board.Read(5), "world");
    ASSERT_TRUE(desktop.Key("shift+Prior shift+Next shift+Home shift+End"));
    ASSERT_TRUE(desktop.Type("z"));
    EXPECT_EQ(board.Read(1), "z");
    EXPECT_EQ(board.Drain(), "");
}

}  // namespace
