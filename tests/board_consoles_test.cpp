// The real boards other tests talk to, each a TCP console on loopback: U-Boot on QEMU's
// emulated ARM board, and bash and busybox's ash on a pseudo-terminal. Each must answer,
// and leave nothing running behind it.
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>

#include "ConsoleClient.h"
#include "ShellConsole.h"
#include "UBootBoard.h"
#include "WaitUntil.h"

namespace {

using std::chrono::milliseconds;

bool ProcessGone(pid_t pid) {
    return WaitUntil([&] { return ::kill(pid, 0) != 0; }, std::chrono::seconds(10));
}

TEST(UBoot, AnswersAtItsPromptAfterTheAutobootAndAResetAndStopsForGood) {
    UBootBoard board;
    ASSERT_TRUE(board.Start());
    EXPECT_FALSE(board.WaitForClient(milliseconds(300)));
    ConsoleClient console;
    ASSERT_TRUE(board.ConnectAtPrompt(console));
    EXPECT_TRUE(board.WaitForClient());
    console.Send("version\r");
    ASSERT_TRUE(console.ReadUntil(UBootBoard::kPrompt));
    EXPECT_NE(console.Taken().find("\r\nU-Boot 20"), std::string::npos) << console.Taken();

    // A later client finds the board where the last one left it.
    console.Close();
    ConsoleClient again;
    ASSERT_TRUE(board.ConnectAtPrompt(again));
    again.Send("echo $bootdelay\r");
    ASSERT_TRUE(again.ReadUntil("\r\n2\r\n" + std::string(UBootBoard::kPrompt)));

    ASSERT_TRUE(board.Reset());
    ASSERT_TRUE(again.ReadUntil(UBootBoard::kAutoboot));

    board.Stop();
    EXPECT_TRUE(again.ClosedByPeer(5000));
    ConsoleClient late;
    EXPECT_FALSE(late.Connect(board.Port()));
}

struct ShellCase {
    const char* name;
    ShellConsole::Options options;
    const char* answer;  // to "stty size; echo $TERM $LANG"
};

void PrintTo(const ShellCase& c, std::ostream* os) { *os << c.name; }

class Shell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(Shell, RunsCommandsOnItsTerminalInItsScratchHomeAndEndsWithTheConnection) {
    ShellConsole shell;
    ASSERT_TRUE(shell.Start(GetParam().options));
    ConsoleClient console;
    ASSERT_TRUE(console.Connect(shell.Port()));
    ASSERT_TRUE(console.ReadUntil(ShellConsole::kPrompt));
    // The quotes keep the echoed command line from reading as the answer.
    console.Send("stty size; echo $TERM $LANG; pwd; sleep 300 & echo pi''d=$!\r");
    ASSERT_TRUE(console.ReadUntil(GetParam().answer + ("\r\n" + shell.Home() + "\r\n")));
    ASSERT_TRUE(console.ReadUntil("pid="));
    ASSERT_TRUE(console.ReadUntil("\r\n"));
    const pid_t sleeper = std::atoi(console.Taken().c_str());

    // The shell's exit closes the connection; the next one gets a fresh shell.
    console.Send("exit\r");
    EXPECT_TRUE(console.ClosedByPeer(5000));
    EXPECT_TRUE(ProcessGone(sleeper)) << "a job of the shell outlived it";
    ASSERT_TRUE(console.Connect(shell.Port()));
    ASSERT_TRUE(console.ReadUntil(ShellConsole::kPrompt));

    // A dropped connection ends the shell and what it started.
    console.Send("sleep 301 & echo pi''d=$!\r");
    ASSERT_TRUE(console.ReadUntil("pid="));
    ASSERT_TRUE(console.ReadUntil("\r\n"));
    const pid_t job = std::atoi(console.Taken().c_str());
    console.Close();
    EXPECT_TRUE(ProcessGone(job)) << "a job of the shell outlived the connection";
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, Shell,
    ::testing::Values(ShellCase{"bash", {ShellConsole::Shell::Bash, "xterm", 24, 80, {}}, "24 80\r\nxterm C"},
                      ShellCase{"ash", {ShellConsole::Shell::Ash, "vt100", 30, 100, {}}, "30 100\r\nvt100 C"}),
    [](const ::testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

}  // namespace
