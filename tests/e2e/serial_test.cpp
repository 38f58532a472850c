// The terminal on a serial line in the real window: the board simulator on a pseudo-terminal
// under a link, chosen in the serial port dialog with the keyboard; the Functions menu's line
// commands; the device pulled out and plugged in again. What the board answered is read from
// the terminal log, which the user starts from the menu.
#include <filesystem>
#include <ostream>

#include "e2e/TerminalSession.h"

namespace {

using std::chrono::milliseconds;

class SerialLine : public TerminalSession {
protected:
    // Types a command and waits until the board's answer is in the log.
    ::testing::AssertionResult Answers(const std::string& command, const std::string& answer) {
        if (!desktop.Type(command) || !desktop.Key("Return")) return ::testing::AssertionFailure() << "xdotool failed";
        return Eventually("the log holds \"" + answer + "\"",
                          [&] { return LogText().find(answer) != std::string::npos; });
    }
    // A box over the main window (titled "Kestrel2" alone).
    std::optional<DesktopWindow> Box() const { return desktop.Find("Kestrel2"); }
    ::testing::AssertionResult OpenSerialDialog(std::optional<DesktopWindow>& dialog) {
        // 設定 (Settings) → シリアルポート (Serial Port).
        if (!desktop.Key("alt+s") || !desktop.Key("p")) return ::testing::AssertionFailure() << "xdotool failed";
        if (auto shown = WaitForWindow("シリアルポート設定", dialog); !shown) return shown;
        return Eventually("the dialog becomes active", [&] { return dialog->Active(); });
    }
};

// --- the dialog ---

struct DialogCase {
    const char* name;
    bool startOnSerial;  // else on the TCP test board
    // Keys in the dialog, which opens with the focus on its "serial port" check box; "LINK"
    // types the simulator's device.
    std::vector<std::string> keys;
    bool endsOnSerial;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class SerialDialog : public SerialLine, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SerialDialog, TheChoiceIsConnectedToAtOnceAndStored) {
    const DialogCase& c = GetParam();
    ASSERT_TRUE(UseSerialSimulator(c.startOnSerial));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StartLog());
    if (c.startOnSerial) {
        ASSERT_TRUE(Answers("ver", "(board 0)"));
    }

    std::optional<DesktopWindow> dialog;
    ASSERT_TRUE(OpenSerialDialog(dialog));
    for (const std::string& key : c.keys) ASSERT_TRUE(key == "LINK" ? desktop.Type(SerialLink()) : desktop.Key(key)) << key;
    ASSERT_TRUE(Eventually("the dialog has closed", [&] { return !dialog->Exists(); }));
    ASSERT_TRUE(Eventually("the main window has the keyboard again", [&] { return window->Active(); }));

    if (c.endsOnSerial) {
        // The serial console greets on its line; its answer comes back over it.
        ASSERT_TRUE(Answers("ver", "Kestrel2 board simulator 1.0 (board 0)"));
    } else {
        ASSERT_TRUE(board.Accept(static_cast<int>(kPatience.count())));
        ASSERT_TRUE(desktop.Type("v"));
        EXPECT_EQ(board.Read(1, static_cast<int>(kPatience.count())), "v");
    }
    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
    // Back on TCP, the device stored is replaced by none.
    EXPECT_EQ(store.Text(Instance(), "SERDEV"), c.endsOnSerial ? SerialLink() : "");
}

INSTANTIATE_TEST_SUITE_P(
    E2E, SerialDialog,
    ::testing::Values(
        // Tick the box, Tab to the device, type its path, Enter for OK.
        DialogCase{"TypedDeviceIsOpened", false, {"space", "Tab", "LINK", "Return"}, true},
        // Untick: back to the TCP address.
        DialogCase{"UntickedGoesBackToTcp", true, {"space", "Return"}, false},
        // Escape changes nothing: the serial line stays.
        DialogCase{"EscapeKeepsTheLine", true, {"space", "Escape"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the Functions menu ---

struct MenuCase {
    const char* name;
    const char* key;  // in 機能 (Functions)
    bool box;         // a pseudo-terminal has no modem lines: DTR and RTS say so
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class SerialMenu : public SerialLine, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(SerialMenu, LineCommandsWorkOnTheSerialLine) {
    const MenuCase& c = GetParam();
    ASSERT_TRUE(UseSerialSimulator(true));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StartLog());
    ASSERT_TRUE(desktop.Key("alt+n"));
    ASSERT_TRUE(desktop.Key(c.key));
    std::optional<DesktopWindow> box;
    if (c.box) {
        ASSERT_TRUE(Eventually("a box says why", [&] { return (box = Box()).has_value(); }));
        ASSERT_TRUE(Activate(*box));
        ASSERT_TRUE(desktop.Key("Return"));
        ASSERT_TRUE(Eventually("the main window has the keyboard again", [&] { return window->Active(); }));
    } else {
        EXPECT_TRUE(Throughout("no box comes", [&] { return !Box(); }, milliseconds(1000)));
    }
    // The line still carries the console.
    EXPECT_TRUE(Answers("ver", "Kestrel2 board simulator 1.0 (board 0)"));
    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(E2E, SerialMenu,
                         ::testing::Values(MenuCase{"SendBreak", "b", false}, MenuCase{"ToggleDtr", "t", true},
                                           MenuCase{"ToggleRts", "r", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- unplug ---

// The adapter is pulled out: the reconnect prompt, as for a board's close. Answered once the
// device is back under its name, the terminal opens it again by that name.
TEST_F(SerialLine, UnplugAsksAndYesReopensTheDeviceBackUnderItsName) {
    ASSERT_TRUE(UseSerialSimulator(true, 2000));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StartLog());
    ASSERT_TRUE(desktop.Type("unplug"));
    ASSERT_TRUE(desktop.Key("Return"));
    std::optional<DesktopWindow> prompt;
    ASSERT_TRUE(Eventually("the reconnect prompt", [&] { return (prompt = Box()).has_value(); }));
    ASSERT_TRUE(Eventually("the device is back", [&] { return std::filesystem::exists(SerialLink()); }));
    ASSERT_TRUE(Activate(*prompt));
    ASSERT_TRUE(desktop.Key("y"));
    ASSERT_TRUE(Eventually("the main window has the keyboard again", [&] { return window->Active(); }));
    EXPECT_TRUE(Answers("ver", "Kestrel2 board simulator 1.0 (board 0)"));
    ASSERT_TRUE(window->Close());
    EXPECT_EQ(ExitStatus(), "exit 0");
}

}  // namespace
