/*
 * Prepares one test's scratch folder, store, loopback board and environment, launches the program
 * in them, and provides the waits and checks that tests use. The constructor presets the
 * instance's address and the board's port. The Use... methods must run before Launch, because
 * Launch writes instanceSettings and builds the environment at that moment. Start chains Launch,
 * WaitForWindow, Activate and the board's Accept, stopping at the first failure. TearDown stops
 * the program, ends any display of the test's own, then checks the output and exit status.
 */
#include "e2e/TerminalSession.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>

#include "ReadFile.h"
#include "WaitUntil.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

TerminalSession::TerminalSession()
    : store(dir.Path()),
      instanceSettings{RegValue::String("IPADR", "127.0.0.1"),
                       RegValue::Dword("PORT", static_cast<uint32_t>(board.Port()))} {
    // work is the program's working folder, home and runtime back HOME and XDG_RUNTIME_DIR, and
    // sim holds simulator state.
    for (const char* sub : {"/work", "/home", "/runtime", "/sim"}) ::mkdir((dir.Path() + sub).c_str(), 0700);
}

void TerminalSession::TearDown() {
    // The program is stopped first, so its output file is complete before it is scanned.
    const std::optional<int> status = program.Stop();
    if (m_ownDisplay) EndOwnDisplay();
    const std::string output = Output();
    for (const char* report : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(output.find(report), std::string::npos) << "the program reported a sanitizer error";
    // Death by SIGTERM or SIGKILL passes; any other signal, such as 6 (SIGABRT) or 11 (SIGSEGV),
    // fails the test.
    if (status && WIFSIGNALED(*status) && WTERMSIG(*status) != SIGTERM && WTERMSIG(*status) != SIGKILL)
        ADD_FAILURE() << "the program died: " << ChildProcess::Describe(status);
    // Output, log and store are printed only when the test has already failed.
    if (HasFailure()) std::cout << Diagnostics();
}

::testing::AssertionResult TerminalSession::UseSimulator() {
    if (!simulator.Start(dir.Path() + "/sim"))
        return ::testing::AssertionFailure() << "the board simulator did not start";
    // Sets m_otherBoard so Start does not wait for the loopback board's accept.
    UseConsole(simulator.Port());
    return ::testing::AssertionSuccess();
}

void TerminalSession::UseConsole(int port) {
    m_otherBoard = true;
    // Only rewrites an existing PORT entry; after instanceSettings has been emptied, nothing
    // changes.
    for (RegValue& value : instanceSettings)
        if (value.name == "PORT") value.number = static_cast<uint32_t>(port);
}

::testing::AssertionResult TerminalSession::UseSerialSimulator(bool chosen, int replugAfterMs) {
    if (!simulator.StartPty(dir.Path() + "/sim", SerialLink(), replugAfterMs))
        return ::testing::AssertionFailure() << "the board simulator did not start on a pseudo-terminal";
    if (chosen) {
        m_otherBoard = true;
        // Without `chosen` the device exists but no setting names it.
        instanceSettings.push_back(RegValue::String("SERDEV", SerialLink()));
    }
    return ::testing::AssertionSuccess();
}

void TerminalSession::UseBoardLibrary() {
    // Overrides Launch's default library path, because `environment` is applied after the
    // defaults.
    environment["KESTREL2_BOARD_LIBRARY"] = Variable("KESTREL2_LIB_DIR") + "/libkestrel2-board-sim.so";
}

::testing::AssertionResult TerminalSession::UseOwnDisplay() {
    auto display = std::make_unique<VirtualDisplay>();
    // A 1280x1024 screen at 24 bits per pixel; a non-empty string is the failure.
    const std::string failure = display->Start("1280x1024x24", true);
    if (!failure.empty()) return ::testing::AssertionFailure() << failure;
    // The program, xdotool and the test's own connections all find the display here.
    m_sharedDisplay = Variable("DISPLAY");
    ::setenv("DISPLAY", display->Name().c_str(), 1);
    m_ownDisplay = std::move(display);
    // A new connection to the test's own server, used by Find and by input through xdotool.
    desktop = Desktop();
    return ::testing::AssertionSuccess();
}

void TerminalSession::EndOwnDisplay() {
    // The window holds a share of the old connection. It is dropped before `desktop` is
    // reassigned, so the last reference closes that connection before the server ends.
    window.reset();
    ::setenv("DISPLAY", m_sharedDisplay.c_str(), 1);
    desktop = Desktop();
    m_ownDisplay.reset();
}

::testing::AssertionResult TerminalSession::Launch() {
    if (!desktop.Connected()) return ::testing::AssertionFailure() << "no X display";
    // An empty instanceSettings writes nothing, leaving a first run.
    if (!instanceSettings.empty() && !store.SetUser(Instance(), instanceSettings))
        return ::testing::AssertionFailure() << "the instance's settings could not be stored";
    // The instance's address (network mode) and the boards' (board mode).
    std::vector<std::optional<std::string>> addresses{store.Text(Instance(), "IPADR")};
    // Device0 to Device15 are checked as well as the instance's address.
    for (int n = 0; n < 16; ++n) addresses.push_back(store.Text("Device" + std::to_string(n), "ipaddr"));
    for (const std::optional<std::string>& address : addresses)
        if (address && address->rfind("127.", 0) != 0 && *address != kUnresolvableName)
            return ::testing::AssertionFailure() << "the program would connect to " << *address
                                                 << ", outside the loopback range";
    // Everything the program reads or writes stays in the scratch folder.
    std::map<std::string, std::optional<std::string>> env = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SESSION_MANAGER", std::nullopt},
        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
        {"HOME", dir.Path() + "/home"},
        {"XDG_CONFIG_HOME", store.ConfigHome()},
        {"XDG_CONFIG_DIRS", store.ConfigDirs()},
        {"XDG_CACHE_HOME", dir.Path() + "/home/.cache"},
        {"XDG_DATA_HOME", dir.Path() + "/home/.local/share"},
        {"XDG_STATE_HOME", dir.Path() + "/home/.local/state"},
        {"XDG_RUNTIME_DIR", dir.Path() + "/runtime"},
        {"KESTREL2_RESOURCE_DIR", Variable("KESTREL2_LIB_DIR")},
        // A library that is not there: no board attached unless UseBoardLibrary().
        {"KESTREL2_BOARD_LIBRARY", dir.Path() + "/no-board-library.so"},
        {"KESTREL2_SIM_STATE", dir.Path() + "/sim"},
    };
    // Test entries replace the defaults; a nullopt value removes that variable from the program's
    // environment.
    for (const auto& [name, value] : environment) env[name] = value;
    ChildProcess::Options options;
    options.environment = env;
    options.workingDirectory = WorkingDirectory();
    options.outputFile = dir.Path() + "/program.out";
    std::vector<std::string> argv{Variable("KESTREL2_BIN_DIR") + "/kestrel2"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (!program.Start(argv, options))
        return ::testing::AssertionFailure() << "kestrel2 did not start from KESTREL2_BIN_DIR";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TerminalSession::Start() {
    if (auto launched = Launch(); !launched) return launched;
    if (auto shown = WaitForWindow(MainTitle(), window); !shown) return shown;
    if (auto active = Activate(*window); !active) return active;
    // Accept is only awaited for the loopback board; the simulator and consoles set m_otherBoard.
    if (!m_otherBoard && !board.Accept(static_cast<int>(kPatience.count())))
        return ::testing::AssertionFailure() << "the program did not connect to the test board";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TerminalSession::WaitForWindow(const std::string& title,
                                                         std::optional<DesktopWindow>& found) {
    // An ended program shows nothing more: no use waiting on.
    WaitUntil([&] { return (found = desktop.Find(title)).has_value() || !program.Running(); }, kPatience);
    if (found) return ::testing::AssertionSuccess();
    // A zero wait describes the program's state without blocking.
    return ::testing::AssertionFailure() << "no window titled \"" << title << "\"; the program: "
                                         << ChildProcess::Describe(program.Wait(std::chrono::milliseconds(0)));
}

::testing::AssertionResult TerminalSession::Activate(const DesktopWindow& target) {
    // The send result is ignored; the wait for Active decides.
    target.Activate();
    return Eventually("the window " + std::to_string(target.Id()) + " becomes active", [&] { return target.Active(); });
}

::testing::AssertionResult TerminalSession::Eventually(const std::string& what, const std::function<bool()>& condition,
                                                       std::chrono::milliseconds timeout) {
    if (WaitUntil(condition, timeout)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeout.count() << " ms, but not: " << what;
}

::testing::AssertionResult TerminalSession::Throughout(const std::string& what, const std::function<bool()>& condition,
                                                       std::chrono::milliseconds time) {
    const auto start = std::chrono::steady_clock::now();
    // Waits for the condition to fail; if it never fails within `time`, that is success. A
    // condition that breaks after 300 of 1000 ms reports "only for 300 ms".
    if (!WaitUntil([&] { return !condition(); }, time)) return ::testing::AssertionSuccess();
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return ::testing::AssertionFailure() << "not throughout " << time.count() << " ms, only for " << held.count()
                                         << " ms: " << what;
}

std::string TerminalSession::ExitStatus(std::chrono::milliseconds timeout) {
    return ChildProcess::Describe(program.Wait(timeout));
}

std::string TerminalSession::Output() const { return ReadFile(dir.Path() + "/program.out"); }

::testing::AssertionResult TerminalSession::StartLog() {
    // ファイル (File) → ログ (Log) → 開始 (Start).
    for (const char* key : {"alt+f", "l", "s"})
        if (!desktop.Key(key)) return ::testing::AssertionFailure() << "xdotool failed";
    // The log file's appearance is the sign that logging started.
    return Eventually("the log file is there", [&] { return std::filesystem::exists(LogPath()); });
}

std::string TerminalSession::LogText() const { return ReadFile(LogPath()); }

std::string TerminalSession::Diagnostics() const {
    // Sections come in order: output, log, then the user store file.
    return "--- program output:\n" + Output() + "--- log:\n" + LogText() + "--- user store file:\n" +
           store.UserFileText() + "---\n";
}
