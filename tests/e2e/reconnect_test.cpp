// The board closes the connection and the program asks whether to reconnect: only its Yes
// and No buttons answer; Yes connects again, and a reconnect that fails says why in a box
// and then ends the program cleanly, its settings written (under the sanitizer build too:
// the socket whose close is being handled outlives the boxes' nested loops).
#include <algorithm>
#include <arpa/inet.h>
#include <ostream>
#include <sstream>
#include <sys/resource.h>

#include "ProcessFiles.h"
#include "e2e/TerminalSession.h"

namespace {

using std::chrono::milliseconds;

struct PromptCase {
    const char* name;
    // What the user does first that is no answer: "Escape", "close" (the title bar's close
    // button) or nothing.
    const char* first;
    // The key of the answer's button: "y" or "n".
    const char* answer;
    // The program has no descriptor left for a new socket when the answer comes. (Nor has
    // the sanitizer runtime, whose first check of a key event's type opens a pipe: a key
    // pressed before, while there are descriptors, lets it check then.)
    bool noSocketLeft;
};

std::ostream& operator<<(std::ostream& out, const PromptCase& c) { return out << c.name; }

// The number under which process `pid` holds its end of the loopback connection whose
// other end is `peer`, a socket of this process; -1 when it holds none.
int DescriptorOfPeer(pid_t pid, int peer) {
    sockaddr_in theirs{};
    socklen_t length = sizeof theirs;
    if (::getpeername(peer, reinterpret_cast<sockaddr*>(&theirs), &length) != 0) return -1;
    char local[16];
    std::snprintf(local, sizeof local, ":%04X", ntohs(theirs.sin_port));
    // Lines of "sl local_address rem_address st queues tr retrnsmt uid timeout inode ...".
    std::istringstream table(ReadFile("/proc/" + std::to_string(pid) + "/net/tcp"));
    std::string line;
    std::string inode;
    while (inode.empty() && std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field[10];
        for (std::string& f : field) fields >> f;
        if (field[1] == std::string("0100007F") + local) inode = field[9];
    }
    for (const auto& [number, target] : OpenDescriptors(std::to_string(pid)))
        if (!inode.empty() && target == "socket:[" + inode + "]") return number;
    return -1;
}

class ReconnectPrompt : public TerminalSession, public ::testing::WithParamInterface<PromptCase> {
protected:
    // Sets the program's limit of open descriptors so that it can open no new one: below
    // its lowest free number and below its connection's (`connection`), which it frees
    // first when it reconnects. Those it has stay usable; its event loop polls them. The
    // limit before is left in `old`.
    bool TakeNewDescriptors(int connection, rlimit& old) {
        const std::map<int, std::string> open = OpenDescriptors(std::to_string(program.Pid()));
        int free = 0;
        while (open.count(free)) ++free;
        rlimit now{};
        if (::prlimit(program.Pid(), RLIMIT_NOFILE, nullptr, &now) != 0) return false;
        old = now;
        now.rlim_cur = static_cast<rlim_t>(std::min(free, connection));
        return ::prlimit(program.Pid(), RLIMIT_NOFILE, &now, nullptr) == 0;
    }
    bool RestoreDescriptorLimit(const rlimit& old) { return ::prlimit(program.Pid(), RLIMIT_NOFILE, &old, nullptr) == 0; }
    // A box over the main window: the window titled "Kestrel2" other than `other`.
    std::optional<DesktopWindow> Box(unsigned long other = 0) const {
        std::optional<DesktopWindow> box = desktop.Find("Kestrel2");
        return box && box->Id() != other ? box : std::nullopt;
    }
};

TEST_P(ReconnectPrompt, OnlyItsButtonsAnswer) {
    const PromptCase& c = GetParam();
    const bool reconnects = std::string(c.answer) == "y" && !c.noSocketLeft;
    // Qt's shared-memory drawing takes a descriptor from the X server for each window, and
    // its connection breaks when it cannot: drawn without, the error box needs none.
    if (c.noSocketLeft) environment["QT_XCB_NO_MITSHM"] = "1";
    ASSERT_TRUE(Start());
    const int connection = DescriptorOfPeer(program.Pid(), board.Connection());
    ASSERT_GE(connection, 0);
    board.Close();
    std::optional<DesktopWindow> prompt;
    ASSERT_TRUE(WaitForWindow("Kestrel2", prompt));
    ASSERT_TRUE(Activate(*prompt));

    if (std::string(c.first) == "Escape") {
        ASSERT_TRUE(desktop.Key("Escape"));
    } else if (std::string(c.first) == "close") {
        ASSERT_TRUE(prompt->Close());
    }
    if (*c.first) {
        EXPECT_TRUE(Throughout("the prompt stays open and the program runs",
                               [&] { return Box().has_value() && program.Running(); }, milliseconds(1500)));
    }
    rlimit limit{};
    if (c.noSocketLeft) {
        ASSERT_TRUE(TakeNewDescriptors(connection, limit));
    }
    ASSERT_TRUE(desktop.Key(c.answer));

    if (reconnects) {
        ASSERT_TRUE(board.Accept(static_cast<int>(kPatience.count())));
        ASSERT_TRUE(Eventually("the main window has the keyboard again", [&] { return window->Active(); }));
        ASSERT_TRUE(desktop.Type("v"));
        EXPECT_EQ(board.Read(1, static_cast<int>(kPatience.count())), "v");
        ASSERT_TRUE(window->Close());
    } else if (c.noSocketLeft) {
        std::optional<DesktopWindow> error;
        ASSERT_TRUE(Eventually("a box says the socket could not be made",
                               [&] { return (error = Box(prompt->Id())).has_value(); }));
        // Descriptors again for writing the settings.
        ASSERT_TRUE(RestoreDescriptorLimit(limit));
        ASSERT_TRUE(Activate(*error));
        ASSERT_TRUE(desktop.Key("Return"));
    }
    EXPECT_EQ(ExitStatus(), "exit 0");
    for (const char* name : {"W", "H", "SX", "SY"}) EXPECT_TRUE(store.Number(Instance(), name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReconnectPrompt,
    ::testing::Values(PromptCase{"YesReconnects", "", "y", false},
                      PromptCase{"NoEndsTheProgram", "", "n", false},
                      PromptCase{"EscapeIsNoAnswer", "Escape", "y", false},
                      PromptCase{"CloseButtonIsNoAnswer", "close", "y", false},
                      PromptCase{"FailedReconnectIsReportedThenTheProgramEnds", "Escape", "y", true}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

}  // namespace
