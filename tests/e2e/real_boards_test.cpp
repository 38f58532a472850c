// The real program against real boards' consoles on loopback: U-Boot on QEMU's emulated ARM
// board, and bash on a pseudo-terminal. What the board answered is read from the log, which
// holds whole lines.
#include "ShellConsole.h"
#include "UBootBoard.h"
#include "e2e/TerminalSession.h"

namespace {

class RealBoard : public TerminalSession {
protected:
    ::testing::AssertionResult Logged(const std::string& text) {
        return Eventually("the log holds \"" + text + "\"", [&] { return LogText().find(text) != std::string::npos; });
    }
};

TEST_F(RealBoard, UBootStopsItsAutobootForAKeyAndAnswers) {
    UBootBoard uboot;
    ASSERT_TRUE(uboot.Start());
    UseConsole(uboot.Port());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(uboot.WaitForClient());
    ASSERT_TRUE(StartLog());
    // A key stops the countdown, even one that comes before it; the countdown's line ends
    // when the prompt comes (the log has whole lines).
    ASSERT_TRUE(desktop.Type(" "));
    ASSERT_TRUE(Logged(UBootBoard::kAutoboot));
    ASSERT_TRUE(desktop.Type("version"));
    ASSERT_TRUE(desktop.Key("Return"));
    ASSERT_TRUE(Logged("arm-linux-gnueabihf-gcc"));
}

TEST_F(RealBoard, ShellRunsATypedCommand) {
    ShellConsole shell;
    ASSERT_TRUE(shell.Start());
    UseConsole(shell.Port());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StartLog());
    ASSERT_TRUE(desktop.Type("echo $((6*7))-$TERM"));
    ASSERT_TRUE(desktop.Key("Return"));
    ASSERT_TRUE(Logged("42-xterm"));
}

}  // namespace
