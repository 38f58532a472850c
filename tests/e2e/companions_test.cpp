// The companion tools started from the menu of the real window are programs of their own:
// none of the terminal's blocked or ignored signals, none of its open descriptors, and a
// SIGTERM ends them.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <sys/stat.h>

#include "ProcessFiles.h"
#include "e2e/TerminalSession.h"

namespace {

struct CompanionCase {
    const char* name;
    // The menu item, from the keyboard, and the dialog it opens.
    const char* keys;
    const char* dialog;
};

std::ostream& operator<<(std::ostream& out, const CompanionCase& c) { return out << c.name; }

// The targets of a process's open descriptors that only an inherited descriptor can share
// with another process: its sockets and pipes ("socket:[N]"), and `file`.
std::set<std::string> Shareable(pid_t pid, const std::string& file) {
    std::set<std::string> links;
    for (const auto& [number, target] : OpenDescriptors(std::to_string(pid)))
        if (target == file || target.rfind("socket:", 0) == 0 || target.rfind("pipe:", 0) == 0) links.insert(target);
    return links;
}

// The signals of a status line's set ("SigBlk", "SigIgn") that programs use: without the
// C library's own two (32 and 33), which its posix_spawn leaves ignored in every program
// it starts.
uint64_t UserSignals(pid_t pid, const std::string& name) {
    const uint64_t internal = 3ull << 31;
    return std::strtoull(StatusValue(std::to_string(pid), name).c_str(), nullptr, 16) & ~internal;
}

class Companions : public TerminalSession, public ::testing::WithParamInterface<CompanionCase> {
protected:
    ~Companions() override {
        // It is no child of the test's: it would outlive it.
        if (m_companion > 0) ::kill(m_companion, SIGKILL);
    }
    std::string CompanionLog() const { return dir.Path() + "/companions.log"; }
    pid_t m_companion = 0;
};

TEST_P(Companions, StartAsProgramsOfTheirOwn) {
    const CompanionCase& c = GetParam();
    const std::string binaries = std::getenv("KESTREL2_BIN_DIR");
    ::mkdir((dir.Path() + "/disk").c_str(), 0700);
    // As an installation lists them; a board attached enables their menu items.
    ASSERT_TRUE(store.SetMachine("TOOLS\\Lattice", {RegValue::String("Exe", "Lattice"), RegValue::String("Path", binaries)}));
    ASSERT_TRUE(store.SetMachine("TOOLS\\Stowage", {RegValue::String("Exe", "Stowage.exe"),
                                                    RegValue::String("Path", binaries),
                                                    RegValue::String("Root", dir.Path() + "/disk")}));
    UseBoardLibrary();
    environment["KESTREL2_COMPANION_LOG"] = CompanionLog();
    ASSERT_TRUE(Start());
    // File > Log > Start: the terminal holds its log open.
    ASSERT_TRUE(desktop.Key("alt+f l s"));
    ASSERT_TRUE(Eventually("the log is open", [&] { return std::filesystem::exists(LogPath()); }));

    ASSERT_TRUE(desktop.Key(c.keys));
    std::optional<DesktopWindow> dialog;
    ASSERT_TRUE(WaitForWindow(c.dialog, dialog));
    ASSERT_TRUE(Activate(*dialog));
    ASSERT_TRUE(desktop.Key("Return"));
    const std::string announced = std::string("pid ") + c.name + " ";
    ASSERT_TRUE(Eventually("the companion announces itself",
                           [&] { return ReadFile(CompanionLog()).find(announced) != std::string::npos; }));
    const std::string log = ReadFile(CompanionLog());
    m_companion = static_cast<pid_t>(std::atol(log.c_str() + log.find(announced) + announced.size()));
    ASSERT_GT(m_companion, 0);

    ASSERT_NE(StatusValue(std::to_string(m_companion), "SigBlk"), "");
    EXPECT_EQ(UserSignals(m_companion, "SigBlk"), 0u);
    EXPECT_EQ(UserSignals(m_companion, "SigIgn"), 0u);
    const std::set<std::string> terminal = Shareable(program.Pid(), LogPath());
    EXPECT_EQ(terminal.count(LogPath()), 1u);
    for (const std::string& link : Shareable(m_companion, LogPath()))
        EXPECT_EQ(terminal.count(link), 0u) << "the companion holds the terminal's " << link;

    ASSERT_EQ(::kill(m_companion, SIGTERM), 0);
    ASSERT_TRUE(Eventually("the companion ends", [&] {
        const std::string state = StatusValue(std::to_string(m_companion), "State");
        return state.empty() || state[0] == 'Z';
    }));
    m_companion = 0;
}

INSTANTIATE_TEST_SUITE_P(Rows, Companions,
                         ::testing::Values(CompanionCase{"Lattice", "alt+n x", "Lattice接続"},
                                           CompanionCase{"Stowage", "alt+n n", "Stowage"}),
                         [](const ::testing::TestParamInfo<CompanionCase>& info) { return std::string(info.param.name); });

}  // namespace
