// The board tools: download and run, board reset, remote-terminal connect and the
// network-disk launcher, with the simulated board library, the board simulator and the
// stand-in companion tools as real processes.
#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "ConnectedFixture.h"
#include "ProcessFiles.h"
#include "ReadFile.h"
#include "SimulatorProcess.h"
#include "board/DownloadDlg.h"
#include "frame/MainFrame.h"
#include "platform/Cp932.h"
#include "res/ResourceIds.h"
#include "ScopedEnv.h"

namespace {

// Joins the folder named by KESTREL2_BIN_DIR with a file name. The variable must be set, because
// std::string cannot be built from the null that std::getenv returns for a missing variable.
std::string Bin(const std::string& name) { return std::string(std::getenv("KESTREL2_BIN_DIR")) + "/" + name; }

// The simulated board library with board 0 attached, its state and call log in the
// scratch folder.
class BoardTools : public ConnectedFixture {
protected:
    // Every variable is set before t.board.Load(), the first step here that uses the board
    // library. The library path, its state folder, its call log, the attached board list and the
    // companion log all come from the environment. Qt is told to run offscreen.
    void SetUp() override {
        env.Set("KESTREL2_BOARD_LIBRARY", std::string(std::getenv("KESTREL2_LIB_DIR")) + "/libkestrel2-board-sim.so");
        env.Set("KESTREL2_SIM_STATE", t.dir.Path() + "/state");
        env.Set("KESTREL2_SIM_CALL_LOG", Calls());
        env.Set("KESTREL2_SIM_BOARDS", "0");
        env.Set("KESTREL2_COMPANION_LOG", Companions());
        env.Set("QT_QPA_PLATFORM", "offscreen");
        // Board 0 is the only board listed in KESTREL2_SIM_BOARDS, so the tests that pick another
        // number reach a board that is not attached.
        ASSERT_TRUE(t.board.Load());
        t.app.m_nBoardNo = 0;
        module = t.dir.Path() + "/demo.abs";
        // Copies the test module to demo.abs, so the module name derived from the path is "demo".
        std::ofstream(module, std::ios::binary) << ReadFile(Bin("kestrel2-test-module"));
    }
    // Each companion that a command launches writes a "pid <title> <number>" entry to the
    // companion log, and these processes outlive the test.
    void TearDown() override {
        // The companions started by the commands run on their own: end them.
        std::istringstream in(ReadFile(Companions()));
        std::string word;
        std::string title;
        long pid = 0;
        // Reads the log word by word. After each "pid", the next two words are the title and the
        // number, and that process gets SIGTERM. Other words are skipped. An empty or missing log
        // ends nothing.
        while (in >> word)
            if (word == "pid" && in >> title >> pid) ::kill(static_cast<pid_t>(pid), SIGTERM);
        // Restores the variables only after the log has been read, since the log's path does not
        // depend on them.
        env.Restore();
    }
    std::string Calls() const { return t.dir.Path() + "/calls.log"; }
    CScopedEnvs env;
    std::string Companions() const { return t.dir.Path() + "/companions.log"; }
    // The call log without handle numbers: "OpenIPDev 0 0 -> h" etc.
    std::vector<std::string> CallNames() {
        std::vector<std::string> names;
        std::istringstream in(ReadFile(Calls()));
        std::string line;
        while (std::getline(in, line)) names.push_back(line.substr(0, line.find(' ')));
        // Deletes the log after reading it, so the next call sees only the calls made since.
        std::remove(Calls().c_str());
        return names;
    }
    CHeadlessDialog& OpenDownloadDialog() {
        t.frame.OnCommand(ID_DOWNLOAD);
        // 138 is the resource number the download dialog is looked up by. The dialog is not
        // destroyed on close, so repeated calls return the same object.
        return *t.platform.DialogBoxes().Find(138);
    }
    // Runs the dialog's Run with a path and a stack size.
    CHeadlessDialog& Run(const std::string& path, const std::string& stack = "64", bool download = true) {
        CHeadlessDialog& d = OpenDownloadDialog();
        // 1020 is the path box, 1025 the stack size, 1016 the download check box and 1024 the run
        // button.
        d.Type(1020, path);
        d.Type(1025, stack);
        d.SetChecked(1016, download ? 1 : 0);
        d.Click(1024);
        return d;
    }
    std::string MainAddress() { return Hex(ElfSymbol("Main")); }
    // The address the module prints for one of its functions.
    std::string Hex(unsigned value) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", value);
        return text;
    }
    unsigned ElfSymbol(const std::string& name) {
        // Runs the test module itself, which prints lines of the form "name=hexaddress". Its error
        // output is discarded.
        FILE* pipe = ::popen((Bin("kestrel2-test-module") + " 2>/dev/null").c_str(), "r");
        char line[128];
        unsigned value = 0;
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            char symbol[32];
            unsigned long address = 0;
            // %31[^=] reads at most 31 name characters before the '=', which fits the 32-byte
            // buffer. When a name repeats, the last line wins. If nothing matches or popen fails,
            // the result is 0.
            if (std::sscanf(line, "%31[^=]=%lx", symbol, &address) == 2 && name == symbol) value = static_cast<unsigned>(address);
        }
        if (pipe) ::pclose(pipe);
        return value;
    }

    std::string module;
};

TEST_F(BoardTools, RunLoadsTheModuleReportsItAndTypesTheStartCommand) {
    Connect();
    t.frame.ShowDownloadDialog();
    CHeadlessDialog& d = *t.platform.DialogBoxes().Find(138);
    EXPECT_EQ(d.Caption(), "ダウンロードモジュール実行");
    EXPECT_EQ(d.Text(1025), "64");
    EXPECT_EQ(d.Checked(1016), 1);
    // The dialog opens with its top-left corner at the host window's top-right corner.
    EXPECT_EQ(d.Position(), (CPoint{t.host->GetWindowRect().right, t.host->GetWindowRect().top}));
    d.Type(1020, module);
    d.Click(1024);
    // Reads exactly the 8 characters of "ga demo\n". With the default stack size of 64, nothing is
    // added to the command.
    EXPECT_EQ(server.Read(8), "ga demo\n");
    const std::string status = d.Text(1030);
    // rfind(..., 0) == 0 checks that the status starts with the typed command, followed by the
    // load report.
    EXPECT_EQ(status.rfind("ga demo\n >> Start!\r\nDownload Address  : 0x", 0), 0u) << status;
    EXPECT_NE(status.find("Module Name       : demo\r\nMain Address      : " + MainAddress() + "\r\n"), std::string::npos)
        << status;
    EXPECT_NE(status.find("Terminate Address : " + Hex(ElfSymbol("Terminate")) + "\r\nダウンロード成功！\r\n"),
              std::string::npos);
    // A successful load opens the board, loads the module and closes the board, without clearing
    // any error.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"OpenIPDev", "LoadIPDLM", "CloseIPDev"}));
    EXPECT_NE(ReadFile(t.dir.Path() + "/state/board0.state").find("module=demo"), std::string::npos);
}

TEST_F(BoardTools, WithoutDownloadOnlyTheFileIsReadAndTheStackSizeFormsTheCommand) {
    Connect();
    CHeadlessDialog& d = Run(module, "128", false);
    // 16 characters are read. The expected 20000 matches 128 × 1024 written in hex, while 64 in
    // the earlier test added no #s part at all.
    EXPECT_EQ(server.Read(16), "ga demo #s20000\n");
    EXPECT_NE(d.Text(1030).find("ダウンロードなし！\r\n"), std::string::npos);
    // The options recorded in the call log differ when the download box is unchecked.
    EXPECT_NE(ReadFile(Calls()).find("flags=5"), std::string::npos);
}

TEST_F(BoardTools, InvalidStackSizesAndAnEmptyPathStopBeforeTheBoard) {
    Connect();
    struct Case {
        std::string path;
        std::string stack;
        const char* message;
    };
    // Zero, a negative number and text are rejected with one message, and an empty stack size with
    // another. An empty path is checked even with a valid stack.
    for (const Case& c : {Case{module, "0", "スタックサイズが不正です！"}, Case{module, "-5", "スタックサイズが不正です！"},
                          Case{module, "abc", "スタックサイズが不正です！"}, Case{module, "", "スタックサイズを入力してください！"},
                          Case{"", "64", "ファイル名を入力してください！"}}) {
        Run(c.path, c.stack);
        const auto boxes = t.platform.Boxes().TakeBoxes();
        // Each case must raise exactly one error box. TakeBoxes empties the list, so the next case
        // starts from zero.
        ASSERT_EQ(boxes.size(), 1u) << c.stack;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);
    }
    // None of the rejected runs opened the board.
    EXPECT_TRUE(CallNames().empty());
    // A short wait that sees no byte shows that nothing was typed to the terminal either.
    EXPECT_EQ(server.Read(1, 200), "");
}

TEST_F(BoardTools, LibraryFailuresGoToTheStatusBoxAndClearTheErrorFirst) {
    Connect();
    const std::string damaged = t.dir.Path() + "/broken.abs";
    // The literal is split after \x7f because a following 'E' is a hex digit and would otherwise
    // join the escape. The file has the ELF magic bytes and nothing usable after them.
    std::ofstream(damaged) << "\x7f" "ELF but nothing after it";
    CHeadlessDialog& d = Run(damaged);
    // The status names the failing library call and its code, replacing the dialog's earlier text.
    EXPECT_EQ(d.Text(1030), "ダウンロードエラー！ (LoadIPDLM:code=4)\r\n");
    // ClearIPError comes before CloseIPDev on the failure path.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"OpenIPDev", "LoadIPDLM", "ClearIPError", "CloseIPDev"}));
    // Board 5 is not in KESTREL2_SIM_BOARDS, so OpenIPDev itself fails. Only ClearIPError follows,
    // with no close.
    t.app.m_nBoardNo = 5;  // not attached
    Run(module);
    EXPECT_EQ(d.Text(1030), "OpenIPDev Error!\r\n");
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"OpenIPDev", "ClearIPError"}));
    EXPECT_TRUE(t.view->Session().IsConnected());  // the terminal connection survives
    EXPECT_EQ(server.Read(1, 200), "");
}

TEST_F(BoardTools, ModuleWithoutMainUsesMainAndWithNeitherKeepsThePreviousAddress) {
    Connect();
    CHeadlessDialog& d = Run(module);
    // The address reported by the first run is the one that should survive the run of a module
    // without symbols.
    const std::string first = MainAddress();
    const std::string stripped = t.dir.Path() + "/true.abs";  // a stripped program: no symbols
    std::ofstream(stripped, std::ios::binary) << ReadFile("/usr/bin/true");
    Run(stripped);
    EXPECT_NE(d.Text(1030).find("Main Address      : " + first), std::string::npos);
    EXPECT_NE(d.Text(1030).find("Module Name       : true"), std::string::npos);
    // Both runs type their command: "ga demo\n" and "ga true\n" make up the 16 characters.
    EXPECT_EQ(server.Read(16, 500), "ga demo\nga true\n");
}

// A library may point the result's address array at storage of its own: the addresses
// are read through that pointer after the call.
TEST_F(BoardTools, AddressesAreReadWhereTheLibraryPointsTheResult) {
    Connect();
    // Set after Connect, so it only affects the library calls made by this run.
    env.Set("KESTREL2_SIM_OWN_ADDRESSES", "1");
    CHeadlessDialog& d = Run(module);
    EXPECT_NE(d.Text(1030).find("Main Address      : " + MainAddress() + "\r\nTerminate Address : " +
                                Hex(ElfSymbol("Terminate")) + "\r\n"),
              std::string::npos)
        << d.Text(1030);
    EXPECT_EQ(server.Read(8), "ga demo\n");
}

TEST_F(BoardTools, PathWithoutDotGivesAnEmptyModuleName) {
    Connect();
    const std::string plain = t.dir.Path() + "/module";
    std::ofstream(plain, std::ios::binary) << ReadFile(module);
    Run(plain);
    // A path with no dot gives an empty name, so the command is "ga " plus the newline, 4
    // characters.
    EXPECT_EQ(server.Read(4), "ga \n");
}

TEST(GetModuleName, TakesTheTextBetweenTheLastSeparatorAndTheLastDot) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The last '\' or '/' starts the name and the last dot after it ends it. A dot that appears
    // only in a folder gives an empty name.
    for (Case c : {Case{"C:\\work\\demo.test.abs", "demo.test"}, Case{"/home/user/demo.abs", "demo"},
                   Case{"demo.abs", "demo"}, Case{"noext", ""}, Case{"dir.x\\file", ""}, Case{"dir.x/file", ""},
                   // 表 and ソ end in the byte 0x5C, which is no separator inside the character.
                   Case{"\\\x8d\xec\x8b\xc6\\\x95\x5c\x8e\xa6.abs", "\x95\x5c\x8e\xa6"},
                   Case{"\\\x83\x5c\x83\x74\x83\x67.a", "\x83\x5c\x83\x74\x83\x67"}}) {
        EXPECT_EQ(GetModuleName(c.path), c.name) << c.path;
    }
}

class BoardReset : public BoardTools {
protected:
    void SetUp() override {
        BoardTools::SetUp();
        // The simulator shares the state folder with the board library, so it sees the state the
        // library writes.
        ASSERT_TRUE(sim.Start(t.dir.Path() + "/state"));
        // Points the terminal at the simulator's port, then waits until the connection is up.
        t.view->Settings().m_nPort = sim.Port();
        ASSERT_NE(t.view->Session().ConnectTarget(), 0);
        ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
        // A window titled "Glimmer" gives the reset notice a recipient.
        t.platform.Desktop().AddWindow("Glimmer");
    }
    int Greetings() {
        int count = 0;
        for (int i = 0; i < t.view->Buffer().LineCount(); ++i)
            if (t.view->Buffer().Line(i) == "Kestrel2 board simulator 1.0") ++count;
        return count;
    }
    SimulatorProcess sim;
};

TEST_F(BoardReset, ResetReconnectsAndTellsTheCompanionWindows) {
    ASSERT_TRUE(Loop().PumpUntil([&] { return Greetings() == 1; }));
    CHeadlessDialog& d = OpenDownloadDialog();
    d.Type(1030, "earlier text");
    d.Click(1026);
    // A successful reset replaces the status text, so "earlier text" is gone.
    EXPECT_EQ(d.Text(1030), "リセット成功！\r\n");
    EXPECT_TRUE(d.WaitCursorShown());
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"OpenIPDev", "ResetIP", "CloseIPDev"}));
    // The simulator drops its connection on the reset; the new one is greeted again and
    // stays up, also after the simulator has looked at the board's state again.
    EXPECT_EQ(Status(), "Connecting...");
    EXPECT_TRUE(Loop().PumpUntil([&] { return Greetings() == 2; }));
    // Keeps pumping for 300 ms in 20 ms steps, so a late drop of the new connection would show up
    // before the checks below.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settled) Loop().Pump(20);
    EXPECT_TRUE(t.view->Session().IsConnected());
    EXPECT_EQ(Status(), "Connected");
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
    // Types "ver" and a carriage return one character at a time through the view's character
    // handler.
    for (unsigned char c : std::string("ver\r")) t.view->OnChar(c, 1, 0);
    EXPECT_TRUE(Loop().PumpUntil([&] {
        // The reply sits on the line above the cursor line.
        return t.view->Buffer().Line(t.view->Buffer().CurLine() - 1) == "Kestrel2 board simulator 1.0 (board 0)";
    }));
    const auto& posted = t.platform.Desktop().Posted();
    ASSERT_EQ(posted.size(), 1u);  // no window titled "Vantage" exists
    EXPECT_EQ(posted[0].title, "Glimmer");
    EXPECT_EQ(posted[0].message, 0x8064u);
    EXPECT_EQ(posted[0].wParam, 0u);
    // The notice's lParam has only the top bit set.
    EXPECT_EQ(posted[0].lParam, static_cast<std::intptr_t>(0x80000000u));
}

// Waiting for the board (AUTOCONN 1), the reset takes the same path as a close: a separator
// marks it, relative times count from it, no box is shown and the board's greeting after the
// reset is caught; after a reset that fails the view goes on waiting and catches the board all
// the same.
TEST_F(BoardReset, WaitingForTheBoardTheResetIsMarkedAndCaught) {
    // With AUTOCONN 1 the view waits for the board instead of reporting a lost connection.
    t.view->Settings().m_nAutoConnect = 1;
    ASSERT_TRUE(Loop().PumpUntil([&] { return Greetings() == 1; }));
    auto separators = [&](const std::string& text) {
        int count = 0;
        for (int i = 0; i < t.view->Buffer().LineCount(); ++i)
            if (t.view->Buffer().LineAt(i).kind == LineKind::Separator &&
                Utf8FromCp932(t.view->Buffer().Line(i)).find(text) != std::string::npos)
                ++count;
        return count;
    };
    CHeadlessDialog& d = OpenDownloadDialog();
    // The clock is advanced by 300 before the reset, so the reset's mark records 300.
    Loop().AdvanceClock(300);
    d.Click(1026);
    EXPECT_EQ(d.Text(1030), "リセット成功！\r\n");
    EXPECT_EQ(t.view->LineTimes().Mark(), 300u);
    EXPECT_EQ(separators("── ボードをリセットしました"), 1);
    EXPECT_TRUE(Loop().PumpUntil([&] { return Greetings() == 2; }));
    EXPECT_EQ(separators("── 接続しました"), 1);
    EXPECT_EQ(Status(), "Connected");

    env.Set("KESTREL2_SIM_RESET_FAILS", "1");
    d.Click(1026);
    // A failed reset puts its message above the existing status instead of replacing it.
    EXPECT_EQ(d.Text(1030), "リセット失敗！\r\nリセット成功！\r\n");
    EXPECT_TRUE(t.view->Session().IsWaiting());
    EXPECT_EQ(Status(), "Wait Connect...");
    // Moves the clock on so the waiting view tries again and finds the simulator.
    Loop().AdvanceClock(250);
    EXPECT_TRUE(Loop().PumpUntil([&] { return Greetings() == 3 && t.view->Session().IsConnected(); }));
    EXPECT_EQ(separators("── ボードをリセットしました"), 2);
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
}

TEST_F(BoardReset, WithLoadSetTheBoardIsOpenedAgainAfterTheReset) {
    // With this setting on, one more open and close of the board follows the reset.
    t.app.m_settings.m_nLoad = 1;
    OpenDownloadDialog().Click(1026);
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"OpenIPDev", "ResetIP", "CloseIPDev", "OpenIPDev", "CloseIPDev"}));
}

TEST_F(BoardReset, FailedResetLeavesTheTerminalWithoutConnection) {
    CHeadlessDialog& d = OpenDownloadDialog();
    d.Type(1030, "earlier text");
    env.Set("KESTREL2_SIM_RESET_FAILS", "1");
    d.Click(1026);
    // The failed reset keeps "earlier text" below its message, unlike a successful one.
    EXPECT_EQ(d.Text(1030), "リセット失敗！\r\nearlier text");
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"OpenIPDev", "ResetIP", "ClearIPError", "CloseIPDev"}));
    EXPECT_EQ(t.view->Session().Connection(), nullptr);
    EXPECT_EQ(Status(), "Disconnected");
    // Board 7 is not attached. The terminal still connects, because that goes through the
    // simulator's port rather than the board library.
    t.app.m_nBoardNo = 7;
    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    d.Click(1026);
    // When the board cannot be opened the status starts with the open error, and the terminal
    // connection is dropped as well.
    EXPECT_EQ(d.Text(1030).rfind("OpenIPDev Error!\r\n", 0), 0u);
    EXPECT_EQ(t.view->Session().Connection(), nullptr);
    EXPECT_EQ(Status(), "Disconnected");
}

TEST_F(BoardTools, CloseHidesTheDialogAndTheCommandShowsItAgainAsItWas) {
    CHeadlessDialog& d = OpenDownloadDialog();
    d.Type(1020, "kept.abs");
    // IDOK hides the dialog; it does not destroy it.
    d.Click(IDOK);
    EXPECT_FALSE(d.IsWindowVisible());
    CHeadlessDialog& again = OpenDownloadDialog();
    // The command shows the same dialog object again, with the typed path kept.
    EXPECT_EQ(&again, &d);
    EXPECT_TRUE(again.IsWindowVisible());
    EXPECT_EQ(again.Text(1020), "kept.abs");
    t.platform.Common().AnswerOpenFile(module);
    again.Click(1021);
    // 1021 opens the file chooser with the .abs filter first. The chosen file replaces the path.
    EXPECT_EQ(t.platform.Common().Shown().back(), "OpenFile(abs,Absolute File (*.abs)|*.abs|all (*.*)|*.*||)");
    EXPECT_EQ(again.Text(1020), module);
}

class TConnect : public BoardTools {
protected:
    void SetUp() override {
        BoardTools::SetUp();
        std::snprintf(t.app.m_szLatticePath, sizeof t.app.m_szLatticePath, "%s", std::getenv("KESTREL2_BIN_DIR"));
        std::snprintf(t.app.m_szLatticeExe, sizeof t.app.m_szLatticeExe, "Lattice");
        Connect();
    }
    bool CompanionStarted(const std::string& line) {
        // Polls the companion log up to 100 times at 50 ms intervals, about five seconds in all.
        for (int i = 0; i < 100; ++i) {
            if (ReadFile(Companions()).find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

TEST_F(TConnect, OkStartsTheToolWaitsAndTypesTheCommand) {
    // The script runs when dialog 139 is next shown. It starts with address 0, channel "1" and
    // port 30022, and the port box is disabled.
    t.platform.DialogBoxes().ScriptNext(139, [](CHeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "Lattice接続");
        EXPECT_EQ(d.Address(1020), 0u);
        EXPECT_EQ(d.Text(1021), "1");
        EXPECT_EQ(d.Text(1014), "30022");
        EXPECT_FALSE(d.Enabled(1014));
        d.Click(IDOK);
    });
    t.frame.OnCmdTConnect();
    // The tool is given a second to listen; the terminal does not wait meanwhile.
    EXPECT_TRUE(CompanionStarted("start Lattice 0"));
    EXPECT_TRUE(CompanionStarted("pid Lattice "));  // so that the tear-down can end it
    // At 999 no command has been typed yet. The one more tick that makes 1000 sends it, 25
    // characters long.
    Loop().AdvanceClock(999);
    EXPECT_EQ(server.Read(1, 100), "");
    Loop().AdvanceClock(1);
    EXPECT_EQ(server.Read(25), "tconnect 1 0.0.0.0 30022\n");
    // The window title shows the terminal's own connection, not the tool's.
    EXPECT_EQ(t.host->GetWindowText(), "Kestrel2 [127.0.0.1 (0)]");
}

// The links of a process's open descriptors from 3 up ("socket:[N]", file paths), without
// the anonymous ones and /dev/null, which do not tell one descriptor from another.
std::set<std::string> DescriptorLinks(const std::string& process) {
    std::set<std::string> links;
    for (const auto& [number, target] : OpenDescriptors(process))
        if (number >= 3 && target.rfind("anon_inode:", 0) != 0 && target != "/dev/null") links.insert(target);
    return links;
}

// The terminal blocks the termination signals (its event loop takes them) and holds its
// log file and its connection open; a companion it starts has none of that: no signal
// blocked, none ignored that the terminal ignores, none of the terminal's descriptors.
TEST_F(TConnect, CompanionStartsWithNoBlockedSignalAndNoneOfTheTerminalsDescriptors) {
    t.app.m_strInstanceKey = "X000N00";
    std::snprintf(t.frame.m_szLogFolder, sizeof t.frame.m_szLogFolder, "%s", t.dir.Path().c_str());
    // Logging is started so the terminal holds a log file open while it launches the companion.
    t.frame.OnCommand(ID_LOG_START);
    ASSERT_EQ(t.frame.m_bLogging, 1);
    sigset_t termination;
    sigset_t previousMask;
    sigemptyset(&termination);
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&termination, signal);
    ::pthread_sigmask(SIG_BLOCK, &termination, &previousMask);
    struct sigaction ignore {};
    struct sigaction previousPipe {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previousPipe);
    t.platform.DialogBoxes().ScriptNext(139, [](CHeadlessDialog& d) { d.Click(IDOK); });
    t.frame.OnCmdTConnect();
    // The terminal's descriptors are recorded while the launch state is still in place. Both
    // settings are then put back as they were.
    const std::set<std::string> terminal = DescriptorLinks("self");
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

    ASSERT_TRUE(CompanionStarted("pid Lattice "));
    const std::string log = ReadFile(Companions());
    // The 12 characters of "pid Lattice " are skipped to reach the number. std::atol stops at the
    // first non-digit.
    const std::string pid = std::to_string(std::atol(log.c_str() + log.find("pid Lattice ") + 12));
    // An empty blocked set shows as 16 zero hex digits in the process status.
    EXPECT_EQ(StatusValue(pid, "SigBlk"), "0000000000000000");
    const std::string ignored = StatusValue(pid, "SigIgn");
    ASSERT_NE(ignored, "");
    // Signal n is bit n - 1 of the SigIgn mask, so this tests the SIGPIPE bit alone.
    EXPECT_EQ(std::strtoull(ignored.c_str(), nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << ignored;
    // The log file must be among the terminal's descriptors, otherwise the check below proves
    // nothing about it.
    EXPECT_TRUE(terminal.count(t.frame.LogFilePath()));
    for (const std::string& link : DescriptorLinks(pid)) EXPECT_EQ(terminal.count(link), 0u) << link;
}

TEST_F(TConnect, AddressIsSentAsPlainDecimalAndAChannelThatIsNoNumberIsKept) {
    t.platform.DialogBoxes().ScriptNext(139, [](CHeadlessDialog& d) {
        d.EnterAddress(1020, 0x0A010203);
        d.Type(1021, "x9");
        d.Click(IDOK);
    });
    t.frame.OnCmdTConnect();
    Loop().AdvanceClock(1000);
    EXPECT_EQ(server.Read(26), "tconnect 1 10.1.2.3 30022\n");
    EXPECT_TRUE(CompanionStarted("pid Lattice "));
    EXPECT_STREQ(t.view->Settings().m_szTcIPAddress, "10.1.2.3");
}

TEST_F(TConnect, CancelStartsAndSendsNothing) {
    t.platform.DialogBoxes().ScriptNext(139, [](CHeadlessDialog& d) { d.Click(IDCANCEL); });
    t.frame.OnCmdTConnect();
    EXPECT_EQ(server.Read(1, 300), "");
    // Cancel leaves the companion log empty, so no launch was attempted.
    EXPECT_EQ(ReadFile(Companions()), "");
}

class Stowage : public BoardTools {
protected:
    void SetUp() override {
        BoardTools::SetUp();
        std::snprintf(t.app.m_szStowagePath, sizeof t.app.m_szStowagePath, "%s", std::getenv("KESTREL2_BIN_DIR"));
        std::snprintf(t.app.m_szStowageExe, sizeof t.app.m_szStowageExe, "Stowage.exe");
    }
    void Answer(const std::string& root) {
        // The script runs when dialog 140 next shows: it types the root into 1020 and confirms.
        t.platform.DialogBoxes().ScriptNext(140, [root](CHeadlessDialog& d) {
            d.Type(1020, root);
            d.Click(IDOK);
        });
    }
};

// The root reaches the tool as its one argument, blanks and all; an empty root as none.
TEST_F(Stowage, RootReachesTheToolAsOneArgumentAndAnEmptyRootAsNone) {
    struct Case {
        std::string root;
        std::string started;
    };
    // The root contains a blank, a semicolon and a command substitution. The expected log line
    // shows one argument holding it unchanged.
    const std::string blanks = t.dir.Path() + "/my disk;echo oops $(true)";
    for (const Case& c : {Case{blanks, "start Stowage 1 [" + blanks + "]\n"}, Case{"", "start Stowage 0\n"}}) {
        SCOPED_TRACE(c.root);
        // The log keeps every earlier entry, so each case compares only the part written after
        // this offset.
        const size_t before = ReadFile(Companions()).size();  // the log keeps every pid for TearDown
        Answer(c.root);
        t.frame.OnCmdStowage();
        // Waits up to about five seconds for the log to grow.
        for (int i = 0; i < 100 && ReadFile(Companions()).size() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ReadFile(Companions()).compare(before, c.started.size(), c.started), 0) << ReadFile(Companions());
        EXPECT_STREQ(t.app.m_szStowageRoot, c.root.c_str());
    }
}

TEST_F(Stowage, RunningToolIsNotStartedAgainAndTheRootStays) {
    std::snprintf(t.app.m_szStowageRoot, sizeof t.app.m_szStowageRoot, "/old");
    // A window titled "Stowage" counts as a running tool. Nothing is launched and the new root is
    // not stored.
    t.platform.Desktop().AddWindow("Stowage");
    Answer("/new");
    t.frame.OnCmdStowage();
    EXPECT_STREQ(t.app.m_szStowageRoot, "/old");
    // Waits 300 ms so a late launch would still reach the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadFile(Companions()), "");
}

TEST_F(Stowage, DialogOffersTheRootAndBrowsesFromIt) {
    std::snprintf(t.app.m_szStowageRoot, sizeof t.app.m_szStowageRoot, "/srv/root");
    t.platform.Common().AnswerFolder("/chosen");
    t.platform.DialogBoxes().ScriptNext(140, [](CHeadlessDialog& d) {
        EXPECT_EQ(d.Text(1020), "/srv/root");
        d.Type(1020, "/typed");
        d.Click(1021);
        EXPECT_EQ(d.Text(1020), "/chosen");
        d.Click(1021);  // the second browse opens at the starting root again
        d.Click(IDCANCEL);
    });
    t.frame.OnCmdStowage();
    const auto& shown = t.platform.Common().Shown();
    ASSERT_EQ(shown.size(), 2u);
    // Both browses start at the stored root, not at the typed or chosen text. Cancel leaves the
    // stored root as it was.
    EXPECT_EQ(shown[0], "Folder(ルートディレクトリを指定してください,/srv/root)");
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_STREQ(t.app.m_szStowageRoot, "/srv/root");

    // 255 'r' characters followed by a terminator at index 255 form a root of 255 characters,
    // which the dialog does not offer.
    std::memset(t.app.m_szStowageRoot, 'r', 255);  // 255 characters: not offered
    t.app.m_szStowageRoot[255] = '\0';
    t.platform.DialogBoxes().ScriptNext(140, [](CHeadlessDialog& d) {
        EXPECT_EQ(d.Text(1020), "");
        d.Click(IDCANCEL);
    });
    t.frame.OnCmdStowage();
}

TEST_F(Stowage, MissingToolIsNotReportedAndNothingBreaks) {
    // With the tool's folder missing, the launch fails silently, while the root typed in the
    // dialog is still stored.
    std::snprintf(t.app.m_szStowagePath, sizeof t.app.m_szStowagePath, "/no/such/folder");
    Answer("/r");
    t.frame.OnCmdStowage();
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
    EXPECT_STREQ(t.app.m_szStowageRoot, "/r");
}

}  // namespace
