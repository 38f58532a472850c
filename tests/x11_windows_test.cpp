// Companion windows under X11: a real virtual X server, the stand-in companion program,
// its window found by title and a client message delivered to it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ScratchDir.h"
#include "platform/qt/X11Windows.h"

extern char** environ;

namespace {

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 100; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class X11Windows : public ::testing::Test {
protected:
    void SetUp() override {
        int number = 150;
        while (::access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) ++number;
        display = ":" + std::to_string(number);
        server = Spawn({"Xvfb", display, "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        ASSERT_GT(server, 0) << "Xvfb is installed by the project's test command";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        ASSERT_TRUE(WaitFor([&] { return ::access(socket.c_str(), F_OK) == 0; }));
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("KESTREL2_COMPANION_LOG", Log().c_str(), 1);
    }
    void TearDown() override {
        Stop(companion);
        Stop(server);
        for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "KESTREL2_COMPANION_LOG"}) ::unsetenv(name);
    }
    std::string Log() const { return dir.Path() + "/companion.log"; }
    std::string LogText() const {
        std::ifstream in(Log());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ScratchDir dir;
    std::string display;
    pid_t server = -1;
    pid_t companion = -1;
};

TEST_F(X11Windows, CompanionWindowIsFoundByItsExactTitleAndReceivesTheNotice) {
    companion = Spawn({std::string(std::getenv("KESTREL2_BIN_DIR")) + "/Glimmer"});
    ASSERT_GT(companion, 0);
    std::optional<unsigned long> window;
    ASSERT_TRUE(WaitFor([&] { return (window = x11windows::FindTopLevel("Glimmer")).has_value(); }));
    EXPECT_FALSE(x11windows::FindTopLevel("Glimme").has_value());
    EXPECT_FALSE(x11windows::FindTopLevel("Vantage").has_value());
    ASSERT_TRUE(x11windows::SendMessage(*window, 0x8064, 0, static_cast<long>(0x80000000u)));
    EXPECT_TRUE(WaitFor([&] { return LogText().find("message Glimmer 32868 0 2147483648") != std::string::npos; }))
        << LogText();
}

TEST(X11WindowsWithoutDisplay, NothingIsFound) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(x11windows::FindTopLevel("Glimmer").has_value());
    if (saved) ::setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
