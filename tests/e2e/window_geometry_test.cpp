// The main window's place and size as the window manager and the user change them: left
// alone when the window manager places or maximizes it, snapped to whole cells only after
// the user's own resize has ended, and saved as the restored window.
#include <ostream>

#include "e2e/TerminalSession.h"

namespace {

using std::chrono::milliseconds;

// Longer than the pause after which the program takes a move or resize as ended.
constexpr milliseconds kSettle{1500};

// What the user does to the window between its start and its close.
enum class Act {
    Maximize,
    Restore,
    // Drags the frame's corner outwards, pauses with the button held, lets go.
    ResizeThroughAPause,
};

// How the connection at start-up goes.
enum class Connection {
    Made,
    // The board's port has no listener: the error box comes over the shown window.
    Refused,
    // The address cannot be looked up: the error box comes before the window is shown.
    NoAddress,
};

struct GeometryCase {
    const char* name;
    Connection connection;
    std::vector<Act> acts;
};

std::ostream& operator<<(std::ostream& out, const GeometryCase& c) { return out << c.name; }

class WindowGeometry : public TerminalSession, public ::testing::WithParamInterface<GeometryCase> {
protected:
    // The rectangle lies on the screen whole.
    bool OnScreen(const Rect& r) const {
        const Rect screen = desktop.Screen().Geometry();
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width && r.y + r.height <= screen.height;
    }
    Rect View() const { return ViewArea(window->Capture(), kWhite); }
};

int WholeCells(int pixels, int cell) { return (pixels + cell - 1) / cell * cell; }

// How much to add to `pixels` to end half a cell past a cell's edge, a few cells further.
int PastWholeCells(int pixels, int cell) { return (pixels / cell + 3) * cell + cell / 2 - pixels; }

TEST_P(WindowGeometry, FollowsTheUserAndTheWindowManager) {
    const GeometryCase& c = GetParam();
    // Not whole cells of the font: the program may not make it so by itself.
    const int storedWidth = 480;
    const int storedHeight = 520;
    instanceSettings.push_back(RegValue::Dword("W", storedWidth));
    instanceSettings.push_back(RegValue::Dword("H", storedHeight));
    std::optional<CellGrid> grid;
    if (c.connection != Connection::Made) {
        if (c.connection == Connection::Refused) board.StopListening();
        for (RegValue& value : instanceSettings)
            if (c.connection == Connection::NoAddress && value.name == "IPADR") value.text = kUnresolvableName;
        ASSERT_TRUE(Launch());
        std::optional<DesktopWindow> box;
        ASSERT_TRUE(WaitForWindow("Kestrel2", box));
        ASSERT_TRUE(Activate(*box));
        ASSERT_TRUE(desktop.Key("Return"));
        ASSERT_TRUE(WaitForWindow(MainTitle(), window));
    } else {
        ASSERT_TRUE(Start());
        board.Send(kCellGridPattern);
        ASSERT_TRUE(Eventually("the cell pattern is drawn",
                               [&] { return (grid = MeasureCellGrid(window->Capture(), kWhite)).has_value(); }));
    }
    // The window manager's placement is no move of the user's: nothing is snapped.
    ASSERT_TRUE(Eventually("the frame is on the screen", [&] { return OnScreen(window->FrameGeometry()); }));
    Rect client = window->Geometry();
    EXPECT_TRUE(Throughout("the window keeps its place and size", [&] { return window->Geometry() == client; },
                           kSettle));
    EXPECT_EQ(View().width, storedWidth);
    EXPECT_EQ(View().height, storedHeight);
    // What the next start is to open: the frame's corner and the view's size.
    Rect restoredFrame = window->FrameGeometry();
    Rect restoredView = View();

    for (Act act : c.acts) {
        switch (act) {
        case Act::Maximize: {
            ASSERT_TRUE(window->Maximize(true));
            ASSERT_TRUE(Eventually("the window fills the screen", [&] {
                const Rect r = window->Geometry();
                return window->Maximized() && r.width > client.width && r.height > client.height && OnScreen(r);
            }));
            const Rect maximized = window->Geometry();
            EXPECT_TRUE(Throughout("the window stays maximized",
                                   [&] { return window->Maximized() && window->Geometry() == maximized; }, kSettle));
            break;
        }
        case Act::Restore:
            ASSERT_TRUE(window->Maximize(false));
            ASSERT_TRUE(Eventually("the window has its size from before again " + ToString(client),
                                   [&] { return !window->Maximized() && window->Geometry() == client; }));
            EXPECT_TRUE(Throughout("the window keeps that size", [&] { return window->Geometry() == client; },
                                   kSettle));
            break;
        case Act::ResizeThroughAPause: {
            ASSERT_TRUE(grid);
            const Rect view = View();
            const int dx = PastWholeCells(view.width, grid->cellWidth);
            const int dy = PastWholeCells(view.height, grid->cellHeight);
            const Rect frame = window->FrameGeometry();
            const int x = frame.x + frame.width - 2;
            const int y = frame.y + frame.height - 2;
            const DesktopWindow screen = desktop.Screen();
            ASSERT_TRUE(screen.Press(x, y));
            ASSERT_TRUE(screen.MoveTo(x + dx / 2, y + dy / 2));
            ASSERT_TRUE(screen.MoveTo(x + dx, y + dy));
            ASSERT_TRUE(Eventually("the window follows the pointer", [&] {
                const Rect r = window->Geometry();
                return r.width == client.width + dx && r.height == client.height + dy;
            }));
            const Rect dragged = window->Geometry();
            EXPECT_TRUE(Throughout("the window keeps the dragged size while the button is held",
                                   [&] { return window->Geometry() == dragged; }, kSettle));
            ASSERT_TRUE(screen.Release());
            ASSERT_TRUE(Eventually("the view ends on whole cells, not smaller than dragged", [&] {
                const Rect now = View();
                return window->Geometry().width >= dragged.width && window->Geometry().height >= dragged.height &&
                       now.width % grid->cellWidth == 0 && now.height % grid->cellHeight == 0;
            }));
            client = window->Geometry();
            EXPECT_TRUE(Throughout("the snapped window keeps its size", [&] { return window->Geometry() == client; },
                                   kSettle));
            restoredFrame = window->FrameGeometry();
            restoredView = View();
            break;
        }
        }
    }

    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
    EXPECT_EQ(store.Number(Instance(), "SX"), restoredFrame.x);
    EXPECT_EQ(store.Number(Instance(), "SY"), restoredFrame.y);
    if (grid) {
        EXPECT_EQ(store.Number(Instance(), "W"), WholeCells(restoredView.width, grid->cellWidth));
        EXPECT_EQ(store.Number(Instance(), "H"), WholeCells(restoredView.height, grid->cellHeight));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowGeometry,
    ::testing::Values(
        GeometryCase{"FirstStartIsLeftAsPlaced", Connection::Made, {}},
        GeometryCase{"MaximizedStaysSoAndTheRestoredSizeIsSaved", Connection::Made, {Act::Maximize}},
        GeometryCase{"RestoreReturnsToTheEarlierSize", Connection::Made, {Act::Maximize, Act::Restore}},
        GeometryCase{"ResizeSnapsOnlyAfterTheButtonIsReleased", Connection::Made, {Act::ResizeThroughAPause}},
        GeometryCase{"MaximizedAfterAResizeSavesTheSnappedSize", Connection::Made,
                     {Act::ResizeThroughAPause, Act::Maximize}},
        GeometryCase{"RefusedConnectionBoxLeavesTheFrameOnScreen", Connection::Refused, {}},
        GeometryCase{"ConnectionErrorBoxBeforeTheWindowLeavesTheFrameOnScreen", Connection::NoAddress, {}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

}  // namespace
