// Another user planted something at the log's name in the shared working folder: starting the
// log in the real program says why it is refused in a box and leaves logging off; the program
// keeps working (typed keys reach the board) and ends on SIGTERM with its settings written.
// A FIFO no longer blocks it for good, and a link's target gets nothing.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "OtherUser.h"
#include "ReadFile.h"
#include "e2e/TerminalSession.h"

namespace {

struct PlantCase {
    const char* name;
    bool fifo;  // else a symbolic link to a file of the user's
};

std::ostream& operator<<(std::ostream& out, const PlantCase& c) { return out << c.name; }

class PlantedLog : public TerminalSession, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(PlantedLog, IsRefusedInABoxAndTheProgramGoesOn) {
    const PlantCase& c = GetParam();
    ASSERT_TRUE(Start());
    const std::string log = LogPath();
    const std::string folder = log.substr(0, log.rfind('/'));
    const std::string victim = dir.Path() + "/victim";
    std::ofstream(victim) << "precious";
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    ASSERT_EQ(InChildAsOtherUser([&] {
                  return std::to_string(c.fifo ? ::mkfifo(log.c_str(), 0666) : ::symlink(victim.c_str(), log.c_str()));
              }),
              "0");

    ASSERT_TRUE(desktop.Key("alt+f l s"));  // File, Log, Start
    std::optional<DesktopWindow> box;
    ASSERT_TRUE(WaitForWindow("Kestrel2", box));
    ASSERT_TRUE(Activate(*box));
    ASSERT_TRUE(desktop.Key("Return"));
    ASSERT_TRUE(Activate(*window));
    ASSERT_TRUE(desktop.Type("x"));
    EXPECT_EQ(board.Read(1, static_cast<int>(kPatience.count())), "x");

    ASSERT_TRUE(program.Signal(SIGTERM));
    EXPECT_EQ(ExitStatus(), "exit 0");
    EXPECT_TRUE(store.Number(Instance(), "W"));
    EXPECT_EQ(ReadFile(victim), "precious");
    struct stat info {};
    ASSERT_EQ(::lstat(log.c_str(), &info), 0);
    EXPECT_EQ(c.fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode), true);
    EXPECT_EQ(info.st_uid, kNobody);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlantedLog,
                         ::testing::Values(PlantCase{"FifoOfAnotherUser", true}, PlantCase{"LinkOfAnotherUser", false}),
                         [](const ::testing::TestParamInfo<PlantCase>& info) { return std::string(info.param.name); });

}  // namespace
