// The end-to-end test program: one virtual X server with a window manager serves all its
// tests and stops at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

#include "VirtualDisplay.h"
#include "ScopedEnv.h"
#include "TestDeadline.h"
#include "e2e/Desktop.h"

namespace {

class DesktopEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Nothing here may reach the display of the session the tests were started from.
        m_env.Set("DISPLAY", nullptr);
        m_display = std::make_unique<VirtualDisplay>();
        const std::string failure = m_display->Start("1280x1024x24", true);
        ASSERT_EQ(failure, "");
        m_env.Set("DISPLAY", m_display->Name());
    }
    // gtest never deletes its environments: the server stops here.
    void TearDown() override {
        m_display.reset();
        m_env.Restore();
    }

private:
    std::unique_ptr<VirtualDisplay> m_display;
    CScopedEnvs m_env;
};

// The screen at a test's first failure, saved where the failure message says.
class ScreenAtFailure : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        m_name = std::string(test.test_suite_name()) + "." + test.name();
        std::replace(m_name.begin(), m_name.end(), '/', '_');
        m_saved = false;
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed() || m_saved) return;
        m_saved = true;
        const Desktop desktop;
        if (!desktop.Connected()) return;
        const std::string path = std::filesystem::temp_directory_path().string() + "/kestrel2-e2e-" + m_name + ".ppm";
        if (desktop.Screen().Capture().Save(path)) std::cout << "The screen at this failure: " << path << "\n";
    }
    std::string m_name;
    bool m_saved = false;
};

// Run by hand (not by ctest), the programs and libraries are the ones beside this test.
void DefaultBuildFolders() {
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return;
    const std::string bin = std::string(self).substr(0, std::string(self).rfind('/'));
    ::setenv("KESTREL2_BIN_DIR", bin.c_str(), 0);
    ::setenv("KESTREL2_LIB_DIR", (bin + "/../lib").c_str(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    DefaultBuildFolders();
    ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenAtFailure);
    CTestDeadline::AddToTests();
    return RUN_ALL_TESTS();
}
