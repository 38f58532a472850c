// Sessions that survive board reboots and the time of each line, in the real window: with
// AUTOCONN 1 a board that closes and refuses for a while is waited for without a box, keys
// typed meanwhile go nowhere, and the board's next connection is caught; the time gutter,
// switched from the menu, moves the text right and draws each line's time beside it.
#include "e2e/TerminalSession.h"

namespace {

using std::chrono::milliseconds;

// Pixels of exactly one colour in an area: the separators and the times are drawn halfway
// between the text and background colours (black on white: 0x7F7F7F).
int CountColour(const WindowImage& image, const Rect& area, uint32_t colour) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) count += image.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

constexpr uint32_t kQuiet = 0x7F7F7F;

struct SessionCase {
    const char* name;
    bool reboot;  // else: the gutter from the menu
};

std::ostream& operator<<(std::ostream& out, const SessionCase& c) { return out << c.name; }

class Session : public TerminalSession, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(Session, InTheWindow) {
    if (GetParam().reboot) {
        instanceSettings.push_back(RegValue::Dword("AUTOCONN", 1));
        ASSERT_TRUE(Start());
        board.Send("U-Boot> ");
        const int port = board.Port();
        board.Close();
        board.StopListening();
        EXPECT_TRUE(Throughout("no box opens while the board is away",
                               [&] { return !desktop.Find("Kestrel2").has_value() && program.Running(); },
                               milliseconds(2500)));
        ASSERT_TRUE(desktop.Type("x"));  // refused: there is no connection to take it
        LoopbackServer rebooted("127.0.0.1", port);
        ASSERT_TRUE(rebooted.Accept(static_cast<int>(kPatience.count())));
        rebooted.Send("U-Boot 2024.01\r\n");
        ASSERT_TRUE(desktop.Type("v"));
        EXPECT_EQ(rebooted.Read(1, static_cast<int>(kPatience.count())), "v");
        // Three separators (connected, closed, connected) in their own colour.
        EXPECT_TRUE(Eventually("the separators are drawn", [&] {
            const WindowImage image = window->Capture();
            return CountColour(image, ViewArea(image, kWhite), kQuiet) > 0;
        }));
    } else {
        ASSERT_TRUE(Start());
        board.Send(kCellGridPattern);
        std::optional<CellGrid> grid;
        ASSERT_TRUE(Eventually("the cell pattern is drawn",
                               [&] { return (grid = MeasureCellGrid(window->Capture(), kWhite)).has_value(); }));
        // Settings, Line Times, Time of Day.
        ASSERT_TRUE(desktop.Key("alt+s"));
        ASSERT_TRUE(desktop.Key("t"));
        ASSERT_TRUE(desktop.Key("t"));
        // The "|" of the first line moves 13 cells right; its time takes the cells before.
        const Rect times{grid->Cell(0, 0).x, grid->Cell(0, 0).y, grid->cellWidth * 12, grid->cellHeight};
        EXPECT_TRUE(Eventually("the first line's time shows left of it", [&] {
            const WindowImage image = window->Capture();
            return CountColour(image, times, kQuiet) > 0 && image.CountOther(grid->Cell(13, 0), kWhite) > 0;
        }));
    }
    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
    if (!GetParam().reboot) {
        EXPECT_EQ(store.Number(Instance(), "TSVIEW"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Session,
                         ::testing::Values(SessionCase{"ARebootIsWaitedForWithoutABox", true},
                                           SessionCase{"TheTimeGutterFromTheMenu", false}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
