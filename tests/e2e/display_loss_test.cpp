// The X display going away under the running program: the windows cannot be closed any
// more, but the settings are written and the open log keeps every line, the unfinished
// one too, as a close would leave them.
#include <filesystem>
#include <ostream>

#include "e2e/TerminalSession.h"

namespace {

struct DisplayLossCase {
    const char* name;
    // The X server ends; otherwise only the program's connection to it is broken (xkill).
    bool serverEnds;
};

std::ostream& operator<<(std::ostream& out, const DisplayLossCase& c) { return out << c.name; }

class DisplayLoss : public TerminalSession, public ::testing::WithParamInterface<DisplayLossCase> {};

TEST_P(DisplayLoss, KeepsTheSettingsAndTheLog) {
    const DisplayLossCase& c = GetParam();
    // Ending the server would end the other tests' windows with it.
    if (c.serverEnds) {
        ASSERT_TRUE(UseOwnDisplay());
    }
    ASSERT_TRUE(Start());
    // File > Log > Start, from the keyboard.
    ASSERT_TRUE(desktop.Key("alt+f l s"));
    ASSERT_TRUE(Eventually("the log is open", [&] { return std::filesystem::exists(LogPath()); }));
    const std::string text = "first line\r\nsecond line\r\nboard> ";
    board.Send(text);
    ASSERT_TRUE(Eventually("the three lines show", [&] {
        const WindowImage image = window->Capture();
        return image.Lines(ViewArea(image, kWhite), kWhite).size() >= 3;
    }));

    if (c.serverEnds) {
        EndOwnDisplay();
    } else {
        ASSERT_TRUE(window->KillClient());
    }
    const std::string status = ExitStatus();
    EXPECT_EQ(status.rfind("exit ", 0), 0u) << status;
    for (const char* name : {"W", "H", "SX", "SY"}) EXPECT_TRUE(store.Number(Instance(), name)) << name;
    EXPECT_EQ(LogText(), text);
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayLoss,
                         ::testing::Values(DisplayLossCase{"TheServerEnds", true},
                                           DisplayLossCase{"TheConnectionIsKilled", false}),
                         [](const ::testing::TestParamInfo<DisplayLossCase>& info) { return std::string(info.param.name); });

}  // namespace
