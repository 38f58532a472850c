// What the program is started with: its command line changes nothing, not even Qt's own
// options; a machine where no folder can hold the instance slot tables is told why, and the
// program ends with an error status, writing nothing.
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/TerminalSession.h"

namespace {

struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    // XDG_RUNTIME_DIR unset, and the fallback folder in the user's state folder open to other
    // users.
    bool noSlotFolder;
};

std::ostream& operator<<(std::ostream& out, const StartCase& c) { return out << c.name; }

class StartUp : public TerminalSession, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUp, CommandLineIgnoredUnusableSlotFolderReported) {
    const StartCase& c = GetParam();
    arguments = c.arguments;
    if (!c.noSlotFolder) {
        ASSERT_TRUE(Start());
        // Laid out left to right: the menu bar's items start at its left and leave its
        // right end free.
        WindowImage image;
        Rect items;
        ASSERT_TRUE(Eventually("the menu bar is drawn", [&] {
            image = window->Capture();
            items = image.OtherBounds({0, 2, image.Width(), 16}, image.Pixel(image.Width() / 2, 1));
            return !items.Empty();
        }));
        EXPECT_LT(items.x, image.Width() / 4) << ToString(items);
        EXPECT_LT(items.x + items.width, image.Width() * 3 / 4) << ToString(items);
        ASSERT_TRUE(window->Close());
        EXPECT_EQ(ExitStatus(), "exit 0");
        return;
    }
    const std::string state = dir.Path() + "/state";
    const std::string fallback = state + "/kestrel2";
    ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(fallback.c_str(), 0755), 0);
    environment["XDG_RUNTIME_DIR"] = std::nullopt;
    environment["XDG_STATE_HOME"] = state;
    ASSERT_TRUE(Launch());
    const std::string stored = store.UserFileText();
    std::optional<DesktopWindow> box;
    ASSERT_TRUE(WaitForWindow("Kestrel2", box));
    EXPECT_NE(Output().find("no folder can hold the instance slot tables"), std::string::npos) << Output();
    ASSERT_TRUE(Activate(*box));
    ASSERT_TRUE(desktop.Key("Return"));
    EXPECT_EQ(ExitStatus(), "exit 1");
    EXPECT_EQ(store.UserFileText(), stored);
}

INSTANTIATE_TEST_SUITE_P(Rows, StartUp,
                         ::testing::Values(StartCase{"ReverseLeavesTheLayoutAsItIs", {"-reverse"}, false},
                                           StartCase{"NoSlotFolderIsReported", {}, true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
