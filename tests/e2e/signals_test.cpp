// The termination signals end the program whatever it shows: a dialog before the main
// window counts as cancelled and nothing is written; once the main window is up, the
// program ends as its window's close does and writes its settings.
#include <csignal>
#include <ostream>

#include "e2e/TerminalSession.h"

namespace {

// What is open when the signal comes.
enum class Showing { BoardDialog, AddressPrompt, MainWindow, SettingsDialog };

struct SignalCase {
    const char* name;
    Showing showing;
    int signal;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) { return out << c.name; }

class Signals : public TerminalSession, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(Signals, EndTheProgramWritingOnlyWhatWasChosen) {
    const SignalCase& c = GetParam();
    const bool beforeMainWindow = c.showing == Showing::BoardDialog || c.showing == Showing::AddressPrompt;
    if (beforeMainWindow) {
        // Nothing stored for the instance: a run that ends here leaves no user file.
        instanceSettings.clear();
        std::string title = "IPアドレス設定";  // the first run of a network instance asks for the address
        if (c.showing == Showing::BoardDialog) {
            // Two boards attached and listed: the user picks one.
            for (const char* device : {"Device0", "Device1"})
                ASSERT_TRUE(store.SetMachine(device, {RegValue::Dword("start", 1), RegValue::String("ipaddr", "127.0.0.1")}));
            UseBoardLibrary();
            environment["KESTREL2_SIM_BOARDS"] = "0,1";
            title = "ボード番号設定";
        }
        ASSERT_TRUE(Launch());
        std::optional<DesktopWindow> dialog;
        ASSERT_TRUE(WaitForWindow(title, dialog));
    } else {
        ASSERT_TRUE(Start());
        if (c.showing == Showing::SettingsDialog) {
            // Settings > IP Address, from the keyboard.
            ASSERT_TRUE(desktop.Key("alt+s i"));
            std::optional<DesktopWindow> dialog;
            ASSERT_TRUE(WaitForWindow("IPアドレス設定", dialog));
        }
    }

    ASSERT_TRUE(program.Signal(c.signal));
    EXPECT_EQ(ExitStatus(), "exit 0");
    if (beforeMainWindow) {
        EXPECT_EQ(store.UserFileText(), "");
    } else {
        for (const char* name : {"W", "H", "SX", "SY"}) EXPECT_TRUE(store.Number(Instance(), name)) << name;
        // A dialog the signal cancelled changed nothing.
        EXPECT_EQ(store.Text(Instance(), "IPADR"), "127.0.0.1");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Signals,
                         ::testing::Values(SignalCase{"TermInTheBoardDialog", Showing::BoardDialog, SIGTERM},
                                           SignalCase{"HangUpInTheBoardDialog", Showing::BoardDialog, SIGHUP},
                                           SignalCase{"TermInTheFirstRunPrompt", Showing::AddressPrompt, SIGTERM},
                                           SignalCase{"HangUpInTheFirstRunPrompt", Showing::AddressPrompt, SIGHUP},
                                           SignalCase{"TermWithTheMainWindow", Showing::MainWindow, SIGTERM},
                                           SignalCase{"TermInASettingsDialog", Showing::SettingsDialog, SIGTERM}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
