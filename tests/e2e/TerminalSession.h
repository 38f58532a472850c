// End-to-end tests: the real program (kestrel2 from KESTREL2_BIN_DIR) in a real window on a
// virtual X server with a window manager, driven with keyboard and mouse as a person does,
// checked by what a person checks: the bytes the board received, the window, its pixels, the
// settings store and the log.
//
// Writing a test:
//   class Typing : public TerminalSession {};
//   TEST_F(Typing, EnterEndsTheLine) {
//       ASSERT_TRUE(Start());                  // main window shown, active, connected to `board`
//       ASSERT_TRUE(desktop.Type("ver"));      // keys go to the window holding the focus
//       ASSERT_TRUE(desktop.Key("Return"));    // xdotool key names: "ctrl+c", "shift+Tab", "F5"
//       EXPECT_EQ(board.Read(4), "ver\r");
//       ASSERT_TRUE(window->Close());          // as the title bar's close button does
//       EXPECT_EQ(ExitStatus(), "exit 0");
//       EXPECT_TRUE(store.Number(Instance(), "W"));
//   }
// - Before Start(): more settings of the instance in `instanceSettings` (it presets IPADR
//   127.0.0.1 and the board's PORT, so the program never asks for an address; empty it for a
//   first run, which asks), other keys with store.SetMachine("Device0", ...) or
//   store.SetUser(...); UseSimulator() for the real board simulator in place of the loopback
//   board, UseSerialSimulator() for it on a serial line (a pseudo-terminal under a link in the
//   scratch folder, the instance's SERDEV); UseConsole(port) for a real board's console the
//   test started (UBootBoard.h: U-Boot on QEMU; ShellConsole.h: bash or busybox ash on a
//   pseudo-terminal); UseBoardLibrary() for the simulated board library;
//   other environment variables of
//   the program in `environment` (nullopt removes one), its command line in `arguments`.
//   Launch() starts the program without waiting for anything, for dialogs that come before
//   the main window. UseOwnDisplay() gives the test an X server of its own, which
//   EndOwnDisplay() ends under the running program.
// - `board` is a LoopbackServer on 127.0.0.1: Send, Read, Drain, Close, Reset, StopListening.
//   The program is refused a start with an address in the store outside 127.0.0.0/8, but
//   for kUnresolvableName.
// - Never sleep: wait with Eventually("what should happen", condition), check that a state
//   lasts with Throughout("what must not change", condition, time); other windows come with
//   WaitForWindow(title). On any failure the program's output, its log, the store and a
//   screenshot path are printed. A test fails when the program reports a sanitizer error or
//   dies of a signal it was not sent.
// - Pixels: window->Capture(); ViewArea() finds the view by its background colour; after
//   board.Send(kCellGridPattern), MeasureCellGrid() gives each cell's rectangle.
// - Tables: class T : public TerminalSession, public ::testing::WithParamInterface<Case> {};
//   each test (each table row under ctest) runs in a process of its own; one virtual X server
//   serves all tests of that process (DesktopEnvironment in e2e_main.cpp).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LoopbackServer.h"
#include "ScratchDir.h"
#include "SimulatorProcess.h"
#include "VirtualDisplay.h"
#include "e2e/Desktop.h"
#include "e2e/ScratchStore.h"
#include "e2e/WindowImage.h"

// The default background colour (BKCOL 0xFFFFFF) as the screen shows it.
constexpr uint32_t kWhite = 0xFFFFFF;

// An address that fails to connect without the program reaching anything: a name under
// .invalid never resolves, and this one has an empty label, which no DNS query can carry,
// so the resolver fails it without sending one.
constexpr const char* kUnresolvableName = "no-board..invalid";

class TerminalSession : public ::testing::Test {
protected:
    // Long enough for a sanitizer build on a busy machine; waits end as soon as they can.
    static constexpr std::chrono::milliseconds kPatience{20000};

    TerminalSession();
    // Ends the program if it still runs and checks that it did not crash.
    void TearDown() override;

    // Starts the board simulator and points the store at it in place of `board`.
    ::testing::AssertionResult UseSimulator();
    // Points the store at a board's console on 127.0.0.1:port that the test started (a
    // UBootBoard, a ShellConsole) in place of `board`.
    void UseConsole(int port);
    // The board simulator serving its console on a pseudo-terminal under `SerialLink()`, which
    // an unplugged device leaves for `replugAfterMs` (-1: for good). With `chosen` the instance's
    // SERDEV names it, in place of the loopback board; without, it waits to be chosen.
    ::testing::AssertionResult UseSerialSimulator(bool chosen, int replugAfterMs = -1);
    // Where the serial simulator's device appears, as an adapter under /dev/serial/by-id.
    std::string SerialLink() const { return dir.Path() + "/usb-Kestrel_Board-if00"; }
    // The simulated board library, board 0 attached, its state beside the simulator's.
    void UseBoardLibrary();
    // A virtual X server with a window manager for this test alone, in place of the one its
    // test program shares, for a test that ends it.
    ::testing::AssertionResult UseOwnDisplay();
    // Ends that server (and its window manager) under its clients, which lose their
    // connection. The test's own connections to it are closed first (a broken one would end
    // the test program); `desktop` is the shared display's again.
    void EndOwnDisplay();

    // Writes `instanceSettings`, starts the program with the scratch store and environment;
    // waits for nothing.
    ::testing::AssertionResult Launch();
    // Launch(), then waits for the main window, activates it and, with the loopback board,
    // accepts the program's connection.
    ::testing::AssertionResult Start();
    // Waits for the top-level window titled exactly so.
    ::testing::AssertionResult WaitForWindow(const std::string& title, std::optional<DesktopWindow>& found);
    // Asks the window manager for the window to come to the front with the keyboard focus,
    // and waits until it has it: keys typed next go there.
    ::testing::AssertionResult Activate(const DesktopWindow& target);
    // Polls until `condition` holds; the failure names `what`.
    ::testing::AssertionResult Eventually(const std::string& what, const std::function<bool()>& condition,
                                          std::chrono::milliseconds timeout = kPatience);
    // Polls `condition` for the whole time; the failure names `what` and when it stopped.
    ::testing::AssertionResult Throughout(const std::string& what, const std::function<bool()>& condition,
                                          std::chrono::milliseconds time);
    // Starts the log from the menu (File → Log → Start) and waits for its file.
    ::testing::AssertionResult StartLog();
    // Waits for the program's end: "exit 0", "signal 6" ..., or "running" after the timeout.
    std::string ExitStatus(std::chrono::milliseconds timeout = kPatience);

    // The main window's title with the stored address in the first slot.
    std::string MainTitle() const { return "Kestrel2 [" + store.Text(Instance(), "IPADR").value_or("") + " (1)]"; }
    // The instance's key path in the store.
    std::string Instance() const { return ScratchStore::InstanceKey(instance); }
    // The program's standard output and error so far.
    std::string Output() const;
    // The log file of the instance in the program's working folder, and what it holds.
    std::string LogPath() const { return WorkingDirectory() + "/Kestrel2(" + instance + ").log"; }
    std::string LogText() const;
    std::string Diagnostics() const;

    ScratchDir dir;
    ScratchStore store;
    LoopbackServer board;
    std::vector<RegValue> instanceSettings;
    SimulatorProcess simulator;
    std::map<std::string, std::optional<std::string>> environment;
    std::vector<std::string> arguments;
    std::string instance = "X000N00";
    Desktop desktop;
    ChildProcess program;
    std::optional<DesktopWindow> window;  // the main window, after Start()

private:
    std::string WorkingDirectory() const { return dir.Path() + "/work"; }
    bool m_otherBoard = false;  // the program connects elsewhere than to `board`
    std::unique_ptr<VirtualDisplay> m_ownDisplay;
    std::string m_sharedDisplay;
};
