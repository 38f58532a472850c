// Companion windows under X11: a real virtual X server, the stand-in companion program,
// its window found by title and a client message delivered to it.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ReadFile.h"
#include "ScratchDir.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "platform/qt/X11Windows.h"
#include "ScopedEnv.h"

namespace {

// Each test gets its own virtual X server with DISPLAY pointing at it, a scratch directory for the
// companion's log, and a child process that TearDown stops before the environment is restored.
class X11Windows : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty string means the server came up; any other text is the reason, shown when the
        // assertion fails.
        const std::string failure = display.Start("640x480x24", false);
        ASSERT_EQ(failure, "");
        env.Set("DISPLAY", display.Name());
    }
    void TearDown() override {
        companion.Stop();
        env.Restore();
    }
    std::string Log() const { return dir.Path() + "/companion.log"; }
    std::string LogText() const { return ReadFile(Log()); }

    ScratchDir dir;
    VirtualDisplay display;
    CScopedEnvs env;
    ChildProcess companion;
};

TEST_F(X11Windows, CompanionWindowIsFoundByItsExactTitleAndReceivesTheNotice) {
    ChildProcess::Options options;
    options.environment = {{"QT_QPA_PLATFORM", "xcb"}, {"KESTREL2_COMPANION_LOG", Log()}};
    // The test needs KESTREL2_BIN_DIR set in its environment to find the companion program.
    ASSERT_TRUE(companion.Start({std::string(std::getenv("KESTREL2_BIN_DIR")) + "/Glimmer"}, options));
    std::optional<unsigned long> window;
    // WaitUntil polls the lambda, which keeps the window it found so the message below can be sent
    // to it.
    ASSERT_TRUE(WaitUntil([&] { return (window = x11windows::FindTopLevel("Glimmer")).has_value(); }));
    // A prefix of the title finds nothing: only the whole title matches.
    EXPECT_FALSE(x11windows::FindTopLevel("Glimme").has_value());
    EXPECT_FALSE(x11windows::FindTopLevel("Vantage").has_value());
    // The log shows the values in decimal: 0x8064 as 32868 and 0x80000000 as 2147483648.
    ASSERT_TRUE(x11windows::SendMessage(*window, 0x8064, 0, static_cast<long>(0x80000000u)));
    EXPECT_TRUE(WaitUntil([&] { return LogText().find("message Glimmer 32868 0 2147483648") != std::string::npos; }))
        << LogText();
}

// With DISPLAY removed for this test's scope, a lookup returns no window.
TEST(X11WindowsWithoutDisplay, NothingIsFound) {
    const CScopedEnv display("DISPLAY", nullptr);
    EXPECT_FALSE(x11windows::FindTopLevel("Glimmer").has_value());
}

}  // namespace
