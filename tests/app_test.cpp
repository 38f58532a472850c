// Start-up: the settings store's schema, board enumeration and choice, instance slots,
// the first-run address prompt, the main frame's menu, update rules and title, the
// window geometry and the settings handed back at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppFixture.h"
#include "res/ResourceIds.h"
#include "LoopbackServer.h"
#include "frame/MainFrame.h"
#include "platform/ResourceLibrary.h"
#include "terminal/KestrelView.h"
#include "ScopedEnv.h"

namespace {

// The user chooses 777 lines in the buffer dialog.
void ChooseBufferLines(CHeadlessPlatform& platform, CKestrelView& view) {
    // The script is queued before ChangeBufferSettings opens the dialog; it types 777 into the
    // lines field and confirms with OK.
    platform.DialogBoxes().ScriptNext(IDD_BUFFER, [](CHeadlessDialog& d) {
        d.Type(IDC_LINES, "777");
        d.Click(IDOK);
    });
    view.ChangeBufferSettings();
}

// Device keys sit directly under kBase; instance keys sit under kInstances, followed by a
// seven-character key such as "X000N00" or "U003N00", as the tests below expect.
const std::string kBase = "SOFTWARE\\BRAMBLE\\HALCYONX";
const std::string kInstances = kBase + "\\TOOLS\\Kestrel2\\";

// Each test starts with its own fixture; f is a pointer so that a loop over cases can replace it,
// and with it the scratch folder and the store files.
class StartUpTest : public ::testing::Test {
protected:
    std::unique_ptr<AppFixture> f = std::make_unique<AppFixture>();

    // Writes the machine-wide file and makes the store read it.
    void Machine(const std::string& keys) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Reload reads it; each call replaces the whole machine file.
        std::ofstream(f->dir.Path() + "/machine.reg") << "REGEDIT4\n\n" << keys;
        f->registry.Reload();
    }
    // Adds a Device<n> key to m_devices and rewrites the machine file with every device added so
    // far. start follows seven zeros, so a single digit gives the eight-digit dword text; an empty
    // ipaddr leaves the address value out.
    void Device(int n, int start, const std::string& ipaddr = "127.0.0.1") {
        std::string text = "[HKEY_LOCAL_MACHINE\\" + kBase + "\\Device" + std::to_string(n) + "]\n\"start\"=dword:0000000" +
                           std::to_string(start) + "\n";
        if (!ipaddr.empty()) text += "\"ipaddr\"=\"" + ipaddr + "\"\n";
        m_devices += text + "\n";
        Machine(m_devices);
    }
    // Reloads first, so values written since the last read (by SaveSettings, ExitInstance or
    // another process) are seen; the fallback, -999 by default, comes back when the value cannot
    // be read.
    int Dword(const std::string& key, const std::string& name, int fallback = -999) {
        f->registry.Reload();
        int value = fallback;
        f->registry.QueryDword(f->app.m_hRootKey, kInstances + key, name, value);
        return value;
    }
    std::string Text(const std::string& key, const std::string& name) {
        f->registry.Reload();
        // The buffer starts as "<missing>", and that text comes back if the query leaves the
        // buffer untouched.
        char buffer[256] = "<missing>";
        f->registry.QueryString(f->app.m_hRootKey, kInstances + key, name, buffer, sizeof buffer);
        return buffer;
    }
    CHeadlessDialogs& Dialogs() { return f->platform.DialogBoxes(); }
    // Eight lowercase hex digits, as a dword value's text holds them: the port 30023 gives
    // "00007547".
    static std::string Hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", value);
        return text;
    }

    std::string m_devices;
};

TEST_F(StartUpTest, NoBoardIsNetworkModeAndTheFirstRunAsksForTheAddress) {
    // With no board started the application runs in network mode: board -1, an "X" instance key.
    Device(0, 0);  // listed but not started
    Dialogs().ScriptNext(134, [](CHeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "IPアドレス設定");
        EXPECT_EQ(d.Address(1015), 0xC0A800CDu);  // the default 192.168.0.205
        EXPECT_EQ(d.Text(1014), "30023");
        d.EnterAddress(1015, 0x7F000001);
        d.Click(IDOK);
    });
    ASSERT_TRUE(f->app.LoadSettings());
    EXPECT_EQ(f->app.m_nBoardNo, -1);
    EXPECT_EQ(f->app.m_nSlot, 0);
    EXPECT_EQ(f->app.m_strInstanceKey, "X000N00");
    EXPECT_STREQ(f->app.m_settings.m_szIPAddress, "127.0.0.1");
    // The answer to the prompt reaches the store only when SaveSettings runs.
    f->app.SaveSettings();
    EXPECT_EQ(Text("X000N00", "IPADR"), "127.0.0.1");
    EXPECT_EQ(Dword("X000N00", "PORT"), 30023);
}

TEST_F(StartUpTest, CancelledFirstRunPromptEndsWithoutSavingAndFreesTheSlot) {
    EXPECT_FALSE(f->app.InitInstance());
    EXPECT_EQ(f->app.m_strInstanceKey, "");
    f->app.ExitInstance();
    EXPECT_TRUE(f->platform.Boxes().Boxes().empty());
    // Nothing was written for the instance, and a new table can claim slot 0 again under the
    // network-mode name.
    EXPECT_FALSE(f->registry.KeyExists(HKEY_LOCAL_MACHINE, kInstances + "X000N00"));
    CSlotTable other(f->dir.Path() + "/slots");
    EXPECT_EQ(other.Claim("Kestrel Object-1"), 0);
}

TEST_F(StartUpTest, OneBoardIsTakenWithoutDialogAndSecondInstanceGetsTheNextSlot) {
    Device(3, 1, "10.0.0.7");
    ASSERT_TRUE(f->app.LoadSettings());
    EXPECT_TRUE(Dialogs().Opened().empty());
    EXPECT_EQ(f->app.m_strInstanceKey, "U003N00");
    EXPECT_STREQ(f->app.m_settings.m_szIPAddress, "10.0.0.7");
    // A second application on the same store and slot files, as another process would be, finds
    // slot 0 taken and gets slot 1: "U003N01".
    AppFixture second;
    CRegistry registry(f->dir.Path() + "/machine.reg", f->dir.Path() + "/user.reg");
    CSlotTable slots(f->dir.Path() + "/slots");
    CKestrelApp app(CAppServices{second.platform, second.resources, registry, slots, second.board, nullptr});
    ASSERT_TRUE(app.LoadSettings());
    EXPECT_EQ(app.m_strInstanceKey, "U003N01");
}

TEST_F(StartUpTest, SeveralBoardsAreChosenInTheBoardDialog) {
    // Device 2 has start 0 and is not offered; the list holds the started boards 1 and 4 in order,
    // with the first selected.
    Device(1, 1, "10.0.0.1");
    Device(2, 0, "10.0.0.2");
    Device(4, 1, "10.0.0.4");
    Dialogs().ScriptNext(136, [](CHeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "ボード番号設定");
        EXPECT_EQ(d.Items(1019), (std::vector<std::string>{"ボード#1 : 10.0.0.1", "ボード#4 : 10.0.0.4"}));
        EXPECT_EQ(d.CurSel(1019), 0);
        // Selecting the second item picks board 4, which sets both the instance key and the
        // address.
        d.Select(1019, 1);
        d.Click(IDOK);
    });
    ASSERT_TRUE(f->app.LoadSettings());
    EXPECT_EQ(f->app.m_nBoardNo, 4);
    EXPECT_EQ(f->app.m_strInstanceKey, "U004N00");
    EXPECT_STREQ(f->app.m_settings.m_szIPAddress, "10.0.0.4");
}

TEST_F(StartUpTest, BoardDialogWithoutSelectionSaysSoAndCancelEnds) {
    Device(1, 1);
    Device(4, 1);
    Dialogs().ScriptNext(136, [](CHeadlessDialog& d) {
        // With no item selected, OK shows the error box and leaves the dialog open; only Cancel
        // ends it, after which InitInstance fails without holding a slot.
        d.Select(1019, -1);
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.Click(IDCANCEL);
    });
    EXPECT_FALSE(f->app.InitInstance());
    f->app.ExitInstance();
    const auto boxes = f->platform.Boxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ボード番号が不正です");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);
    EXPECT_EQ(f->app.m_nSlot, -1);
}

TEST_F(StartUpTest, BoardWithoutAddressGetsAnEmptyAddress) {
    // An empty address leaves the ipaddr value out of the Device key.
    Device(5, 1, "");
    ASSERT_TRUE(f->app.LoadSettings());
    EXPECT_STREQ(f->app.m_settings.m_szIPAddress, "");
}

TEST_F(StartUpTest, InstanceValuesFollowTheLowerBoundsAndTypes) {
    Device(0, 1);
    // W 0, H -5 (fffffffb), SX -32000 (ffff8300), BFXSZ 0, BFYSZ as a string, an FTYPE of 64
    // characters and PORT 0 are each out of range or of the wrong type; SY, RSVNUM, tc_ipaddr and
    // LOAD are usable.
    Machine(m_devices + "[HKEY_LOCAL_MACHINE\\" + kInstances + "U000N00]\n"
            "\"W\"=dword:00000000\n\"H\"=dword:fffffffb\n\"SX\"=dword:ffff8300\n\"SY\"=dword:00000010\n"
            "\"BFXSZ\"=dword:00000000\n\"BFYSZ\"=\"600\"\n\"RSVNUM\"=dword:00000003\n"
            "\"FTYPE\"=\"" + std::string(64, 'x') + "\"\n\"tc_ipaddr\"=\"10.9.8.7\"\n"
            "\"IPADR\"=\"10.1.1.1\"\n\"PORT\"=dword:00000000\n\"LOAD\"=dword:00000001\n");
    ASSERT_TRUE(f->app.LoadSettings());
    const CSettingsRecord& s = f->app.m_settings;
    EXPECT_EQ(s.m_nClientWidth, 480);   // 0 is below 1
    EXPECT_EQ(s.m_nClientHeight, 520);  // -5
    EXPECT_EQ(s.m_nWindowX, 0);         // -32000
    EXPECT_EQ(s.m_nWindowY, 16);
    EXPECT_EQ(s.m_nColumns, 100);
    EXPECT_EQ(s.m_nMaxLines, 500);  // a string where a number belongs keeps the default
    EXPECT_EQ(s.m_nHistoryMax, 3);
    EXPECT_STREQ(s.m_szFontFace, "Terminal");  // 64 characters do not fit
    EXPECT_STREQ(s.m_szTcIPAddress, "10.9.8.7");
    EXPECT_STREQ(s.m_szIPAddress, "127.0.0.1");  // board mode: from the Device key
    EXPECT_EQ(s.m_nPort, 30023);
    EXPECT_EQ(s.m_nLoad, 1);
}

TEST_F(StartUpTest, NetworkPortZeroReadsAsDefault) {
    // PORT 0 is replaced by 30023 in network mode too.
    Machine("[HKEY_LOCAL_MACHINE\\" + kInstances + "X000N00]\n\"PORT\"=dword:00000000\n\"IPADR\"=\"127.0.0.1\"\n");
    ASSERT_TRUE(f->app.LoadSettings());
    EXPECT_EQ(f->app.m_settings.m_nPort, 30023);
    EXPECT_TRUE(Dialogs().Opened().empty());  // the key exists: no prompt
}

TEST_F(StartUpTest, ExitWritesSeventeenValuesInBoardModeAndNineteenInNetworkMode) {
    struct Case {
        bool board;
        const char* key;
        size_t count;
    };
    // Each case starts from a fresh fixture and an empty m_devices, so the board case's Device 0
    // does not carry into the network case.
    for (Case c : {Case{true, "U000N00", 17}, Case{false, "X000N00", 19}}) {
        f = std::make_unique<AppFixture>();
        m_devices.clear();
        if (c.board) Device(0, 1);
        // LOAD 1 and an empty FTYPE are stored beforehand; after saving, no LOAD line appears
        // anywhere in the user file, and FTYPE holds "Terminal".
        Machine(m_devices + "[HKEY_LOCAL_MACHINE\\" + kInstances + c.key + "]\n\"LOAD\"=dword:00000001\n"
                "\"IPADR\"=\"127.0.0.1\"\n\"FTYPE\"=\"\"\n");
        ASSERT_TRUE(f->app.LoadSettings());
        f->app.SaveSettings();
        std::ifstream in(f->dir.Path() + "/user.reg");
        std::string line;
        size_t values = 0;
        bool inKey = false;
        bool load = false;
        // Counts the value lines (those starting with a quote) of the section whose header holds
        // the key; the next header ends the section. LOAD is looked for on every line.
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') inKey = line.find(c.key) != std::string::npos;
            else if (inKey && !line.empty() && line[0] == '"') ++values;
            load = load || line.find("\"LOAD\"") != std::string::npos;
        }
        EXPECT_EQ(values, c.count) << c.key;
        EXPECT_FALSE(load);  // never written
        EXPECT_EQ(Text(c.key, "FTYPE"), "Terminal");
    }
}

// The serial values are read in both modes and written back as they were, also when set
// back to a default; a device path longer than the 255 bytes kept is as good as none (the
// TCP address).
TEST_F(StartUpTest, SerialValuesRoundTripThroughTheStoreInBothModes) {
    // 22 + 180 + 11 = 213 bytes, within the 255 kept; the third case stores "/dev/" plus 251
    // bytes, 256 in all, and reads it back as empty.
    const std::string device = "/dev/serial/by-id/usb-" + std::string(180, 'x') + "-if00-port0";
    struct Case {
        bool board;
        const char* key;
        std::string stored;
        std::string read;
    };
    for (const Case& c : {Case{true, "U000N00", device, device}, Case{false, "X000N00", device, device},
                          Case{false, "X000N00", "/dev/" + std::string(251, 'y'), ""}}) {
        SCOPED_TRACE(c.key + std::string(" ") + std::to_string(c.stored.size()));
        f = std::make_unique<AppFixture>();
        m_devices.clear();
        if (c.board) Device(0, 1);
        // BAUD 0003d090 is 250000.
        Machine(m_devices + "[HKEY_LOCAL_MACHINE\\" + kInstances + c.key + "]\n\"IPADR\"=\"127.0.0.1\"\n\"SERDEV\"=\"" +
                c.stored + "\"\n\"BAUD\"=dword:0003d090\n\"SERFMT\"=\"7E2\"\n\"FLOW\"=dword:00000001\n"
                "\"DTRRTS\"=dword:00000002\n");
        ASSERT_TRUE(f->app.LoadSettings());
        const CSettingsRecord& s = f->app.m_settings;
        EXPECT_EQ(s.m_szSerialDevice, c.read);
        EXPECT_EQ(s.m_nBaud, 250000);
        EXPECT_STREQ(s.m_szSerialFormat, "7E2");
        EXPECT_EQ(s.m_nFlowControl, 1);
        EXPECT_EQ(s.m_nModemLines, 2);

        // Written to the user's file, which overlays the machine's: read from it alone.
        std::ofstream(f->dir.Path() + "/machine.reg") << "REGEDIT4\n";
        // The machine file has just been emptied, so Text and Dword find only what SaveSettings
        // wrote to the user file.
        f->app.SaveSettings();
        EXPECT_EQ(Text(c.key, "SERDEV"), c.read);  // the one too long is replaced
        EXPECT_EQ(Dword(c.key, "BAUD"), 250000);
        EXPECT_EQ(Text(c.key, "SERFMT"), "7E2");
        EXPECT_EQ(Dword(c.key, "FLOW"), 1);
        EXPECT_EQ(Dword(c.key, "DTRRTS"), 2);

        // Back to the TCP address: an empty device replaces the one stored.
        f->app.m_settings.m_szSerialDevice[0] = '\0';
        // Clearing the first byte makes the device empty, and that empty value is saved over the
        // stored one.
        f->app.SaveSettings();
        EXPECT_EQ(Text(c.key, "SERDEV"), "");
    }
}

TEST_F(StartUpTest, UserNonzeroKeepsInstanceKeysUnderTheCurrentUser) {
    // User=1 under kBase moves instance keys to HKEY_CURRENT_USER, where alone this instance key
    // is given; Lang=1 is read from the Kestrel2 key, with no FSIZE stored.
    Machine("[HKEY_LOCAL_MACHINE\\" + kBase + "]\n\"User\"=dword:00000001\n"
            "[HKEY_CURRENT_USER\\" + kInstances + "X000N00]\n\"IPADR\"=\"127.0.0.2\"\n"
            "[HKEY_LOCAL_MACHINE\\" + kBase + "\\TOOLS\\Kestrel2]\n\"Lang\"=dword:00000001\n");
    ASSERT_TRUE(f->app.LoadSettings());
    EXPECT_EQ(f->app.m_hRootKey, HKEY_CURRENT_USER);
    EXPECT_STREQ(f->app.m_settings.m_szIPAddress, "127.0.0.2");
    EXPECT_EQ(f->app.m_settings.m_nFontSize, 9);  // Lang 1 without FSIZE
    f->app.SaveSettings();
    f->registry.Reload();
    // Saving writes the instance key under the current user only, leaving none under the local
    // machine.
    EXPECT_TRUE(f->registry.KeyExists(HKEY_CURRENT_USER, kInstances + "X000N00"));
    EXPECT_FALSE(f->registry.KeyExists(HKEY_LOCAL_MACHINE, kInstances + "X000N00"));
}

// Two instances of one board share the store: E waits in the board dialog while D, in the
// slot E then gets, changes a setting and ends.
TEST_F(StartUpTest, InstanceKeyIsReadOnlyOnceTheSlotIsClaimed) {
    Device(1, 1);
    Device(2, 1);
    // Two started boards bring up the board dialog; OK with the first item selected gives board 1.
    Dialogs().ScriptNext(136, [](CHeadlessDialog& d) { d.Click(IDOK); });
    ASSERT_TRUE(f->app.LoadSettings());  // D: board 1, slot 0
    ASSERT_EQ(f->app.m_strInstanceKey, "U001N00");

    AppFixture e;
    // E's store is read from the files here, before D saves; E still sees D's font size, so the
    // instance key's values are read after E has claimed its slot.
    CRegistry registry(f->dir.Path() + "/machine.reg", f->dir.Path() + "/user.reg");  // read now
    CSlotTable slots(f->dir.Path() + "/slots");
    CKestrelApp app(CAppServices{e.platform, e.resources, registry, slots, e.board, nullptr});
    // While E waits in its dialog, D changes its font size and ends, which saves it and frees slot
    // 0 for E.
    e.platform.DialogBoxes().ScriptNext(136, [&](CHeadlessDialog& d) {
        f->app.m_settings.m_nFontSize = 20;
        f->app.ExitInstance();
        d.Click(IDOK);
    });
    ASSERT_TRUE(app.LoadSettings());
    EXPECT_EQ(app.m_strInstanceKey, "U001N00");
    EXPECT_EQ(app.m_settings.m_nFontSize, 20);
    app.ExitInstance();
    EXPECT_EQ(Dword("U001N00", "FSIZE"), 20);
}

// SIGTERM, SIGINT and SIGHUP reach the application as RequestEnd, from inside whatever
// dialog is open.
TEST_F(StartUpTest, EndRequestInAStartUpDialogEndsWithoutSavingOrHoldingASlot) {
    struct Case {
        const char* what;
        int boards;
        unsigned dialog;
    };
    // The first-run prompt with no boards (network mode), and the board dialog with two started
    // boards.
    for (Case c : {Case{"first-run prompt", 0, 134}, Case{"board dialog", 2, 136}}) {
        SCOPED_TRACE(c.what);
        f = std::make_unique<AppFixture>();
        m_devices.clear();
        for (int n = 0; n < c.boards; ++n) Device(n, 1);
        Dialogs().ScriptNext(c.dialog, [&](CHeadlessDialog& d) {
            // RequestEnd from inside the dialog's script ends the dialog at once, with IDCANCEL as
            // its result.
            f->app.RequestEnd();
            EXPECT_TRUE(d.HasEnded());
            EXPECT_EQ(d.Result(), IDCANCEL);
        });
        EXPECT_FALSE(f->app.InitInstance());
        // This end is not an error: ExitInstance returns 0, no main window was made and no user
        // file was written.
        EXPECT_EQ(f->app.ExitInstance(), 0);
        EXPECT_EQ(f->platform.MainWindow(), nullptr);
        EXPECT_FALSE(std::ifstream(f->dir.Path() + "/user.reg").good());
        CSlotTable other(f->dir.Path() + "/slots");
        // Slot 0 is free again under the table name each mode claims: "Kestrel Object-1" in
        // network mode, "Kestrel Object0" for board 0.
        EXPECT_EQ(other.Claim(c.boards == 0 ? "Kestrel Object-1" : "Kestrel Object0"), 0);
    }
}

TEST_F(StartUpTest, EndRequestWithTheMainWindowUpClosesItAndSaves) {
    LoopbackServer server;
    // An instance key pointing at a local server lets InitInstance reach the main window without a
    // prompt.
    Machine("[HKEY_LOCAL_MACHINE\\" + kInstances + "X000N00]\n\"IPADR\"=\"127.0.0.1\"\n\"PORT\"=dword:" + Hex(server.Port()) + "\n");
    ASSERT_TRUE(f->app.InitInstance());
    ChooseBufferLines(f->platform, *f->app.GetView());  // during the run
    f->app.RequestEnd();
    // The end request closes the main window through the message loop, so the loop is pumped until
    // the window is destroyed; the buffer length chosen during the run is then in the store.
    ASSERT_TRUE(f->platform.Loop().PumpUntil([&] { return f->platform.MainWindow()->IsDestroyed(); }));
    EXPECT_EQ(f->app.ExitInstance(), 0);
    EXPECT_EQ(Dword("X000N00", "BFYSZ"), 777);
}

TEST_F(StartUpTest, DisplayLossKeepsTheSettingsAndTheLogOnlyOnceStartUpHasEnded) {
    LoopbackServer server;
    Machine("[HKEY_LOCAL_MACHINE\\" + kInstances + "X000N00]\n\"IPADR\"=\"127.0.0.1\"\n\"PORT\"=dword:" + Hex(server.Port()) + "\n");
    ASSERT_TRUE(f->app.InitInstance());
    CMainFrame& frame = *f->app.GetMainFrame();
    // The log goes to the scratch folder; the 14 bytes of output that follow are all it holds.
    std::snprintf(frame.m_szLogFolder, sizeof frame.m_szLogFolder, "%s", f->dir.Path().c_str());
    frame.OnLogStart();
    f->app.GetView()->OutputText("done\r\nboard> ", 14);
    ChooseBufferLines(f->platform, *f->app.GetView());
    // OnDisplayLost saves the settings and finishes the log at once: both are checked straight
    // after, with no pumping.
    f->app.OnDisplayLost();
    EXPECT_EQ(Dword("X000N00", "BFYSZ"), 777);
    std::ifstream log(frame.LogFilePath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "done\r\nboard> ");

    // In the first-run prompt nothing has been chosen yet.
    f = std::make_unique<AppFixture>();
    // A fresh fixture has no instance key, so the first-run prompt opens; losing the display there
    // makes start-up fail and writes no user file.
    Dialogs().ScriptNext(134, [&](CHeadlessDialog&) { f->app.OnDisplayLost(); });
    EXPECT_FALSE(f->app.InitInstance());
    EXPECT_FALSE(std::ifstream(f->dir.Path() + "/user.reg").good());
}

// The store's own file troubles are told to the user once: a damaged file set aside at
// start-up names its copy before anything else shows; a file made read-only is left as it is
// at exit, and the box says the settings were not saved. Without a display only standard
// error can say it.
TEST_F(StartUpTest, DamagedStoreIsNamedAtStartUpAndReadOnlyStoreIsLeftAtExit) {
    LoopbackServer server;
    Machine("[HKEY_LOCAL_MACHINE\\" + kInstances + "X000N00]\n\"IPADR\"=\"127.0.0.1\"\n\"PORT\"=dword:" + Hex(server.Port()) + "\n");
    const std::string user = f->dir.Path() + "/user.reg";
    // The length argument keeps the NUL bytes, where a const char* constructor would stop at the
    // first; the binary stream writes them unchanged.
    const std::string junk("REGEDIT4\n\0\0junk", 14);
    std::ofstream(user, std::ios::binary) << junk;
    ASSERT_TRUE(f->app.InitInstance());
    auto boxes = f->platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box starts with this prefix, then the copy's path up to the next newline, then the rest
    // of the message.
    const std::string prefix = "設定ファイルが壊れていたため、次の名前で残しました:\n";
    ASSERT_EQ(boxes[0].text.rfind(prefix, 0), 0u) << boxes[0].text;
    const std::string copy = boxes[0].text.substr(prefix.size(), boxes[0].text.find('\n', prefix.size()) - prefix.size());
    // The copy's name is the user file's path plus ".damaged-" and more, and the copy holds the
    // damaged bytes unchanged.
    EXPECT_EQ(copy.rfind(user + ".damaged-", 0), 0u) << copy;
    EXPECT_EQ(boxes[0].text.substr(prefix.size() + copy.size()), "\n既定の設定で起動します。");
    std::ifstream kept(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk);

    // The user makes the (fresh) file read-only during the run.
    std::ofstream(user) << "REGEDIT4\n";
    // Mode 0444 makes the fresh user file read-only; closing and ExitInstance still end with 0,
    // and one box names the file and says the settings were not saved.
    ASSERT_EQ(::chmod(user.c_str(), 0444), 0);
    f->app.GetMainFrame()->OnClose();
    EXPECT_EQ(f->app.ExitInstance(), 0);
    boxes = f->platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "設定は保存されていません。\n" + user + "\n設定ファイルは読み取り専用です (そのままにしました)");
    std::ifstream left(user);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(left), {}), "REGEDIT4\n");

    f->app.OnDisplayLost();  // a second end, now without a display: no box
    EXPECT_TRUE(f->platform.Boxes().Boxes().empty());
}

// Hand-edited values far outside what the program can use are brought into range once,
// when read.
TEST_F(StartUpTest, ExtremeStoredNumbersAreBroughtIntoTheUsableRange) {
    struct Case {
        const char* name;
        std::uint32_t stored;
        int CSettingsRecord::*member;
        int used;
    };
    // Each case stores one dword under a fresh network-mode key and checks the member it lands in.
    // 0x80000000 is negative as an int: FSIZE and BAUD fall back to 10 and 115200. PORT above
    // 65535 falls back to 30023; FLOW 3 becomes 0, while DTRRTS 4 becomes 3.
    const Case cases[] = {
        {"W", 0x7fffffff, &CSettingsRecord::m_nClientWidth, kMaxClientSize},
        {"H", 0x7fffffff, &CSettingsRecord::m_nClientHeight, kMaxClientSize},
        {"W", 8192, &CSettingsRecord::m_nClientWidth, 8192},
        {"SX", 0x7fffffff, &CSettingsRecord::m_nWindowX, kMaxWindowPosition},
        {"SY", 40000, &CSettingsRecord::m_nWindowY, kMaxWindowPosition},
        {"BFXSZ", 0x7fffffff, &CSettingsRecord::m_nColumns, kMaxColumns},
        {"BFYSZ", 0x7fffffff, &CSettingsRecord::m_nMaxLines, kMaxLines},
        {"BFYSZ", 1000000, &CSettingsRecord::m_nMaxLines, 1000000},
        {"RSVNUM", 0x7fffffff, &CSettingsRecord::m_nHistoryMax, 0x7fffffff},
        {"FSIZE", 0x7fffffff, &CSettingsRecord::m_nFontSize, kMaxFontSize},
        {"FSIZE", 0x80000000, &CSettingsRecord::m_nFontSize, 10},
        {"FSIZE", 0, &CSettingsRecord::m_nFontSize, 10},
        {"FSIZE", 72, &CSettingsRecord::m_nFontSize, 72},
        {"PORT", 65535, &CSettingsRecord::m_nPort, 65535},
        {"PORT", 65536, &CSettingsRecord::m_nPort, 30023},
        {"PORT", 0x7fffffff, &CSettingsRecord::m_nPort, 30023},
        {"BAUD", 0, &CSettingsRecord::m_nBaud, 115200},
        {"BAUD", 0x80000000, &CSettingsRecord::m_nBaud, 115200},
        {"BAUD", 0x7fffffff, &CSettingsRecord::m_nBaud, 0x7fffffff},
        {"FLOW", 3, &CSettingsRecord::m_nFlowControl, 0},
        {"FLOW", 2, &CSettingsRecord::m_nFlowControl, 2},
        {"DTRRTS", 4, &CSettingsRecord::m_nModemLines, 3},
        {"DTRRTS", 0, &CSettingsRecord::m_nModemLines, 0},
        // The lowest value of each range is a value like any other.
        {"PORT", 1, &CSettingsRecord::m_nPort, 1},
        {"PASTEPACE", 0, &CSettingsRecord::m_nPastePace, kPastePaceAtOnce},
        {"W", 1, &CSettingsRecord::m_nClientWidth, 1},
        {"BFYSZ", 1, &CSettingsRecord::m_nMaxLines, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        f = std::make_unique<AppFixture>();
        Machine("[HKEY_LOCAL_MACHINE\\" + kInstances + "X000N00]\n\"IPADR\"=\"127.0.0.1\"\n\"" + c.name +
                "\"=dword:" + Hex(c.stored) + "\n");
        ASSERT_TRUE(f->app.LoadSettings());
        // The pointer to member picks the field of the settings record that this case checks.
        EXPECT_EQ(f->app.m_settings.*c.member, c.used);
    }
}

// With every extreme at once the window is placed and a drag far to the right of the
// scrolled-out view finds its cell (the sanitizer build checks the arithmetic).
TEST_F(StartUpTest, ProgramRunsWithEveryExtremeStoredAtOnce) {
    // PORT 1, and every size, position, buffer and font value at 0x7fffffff, all in one instance
    // key.
    Machine("[HKEY_LOCAL_MACHINE\\" + kInstances + "X000N00]\n\"IPADR\"=\"127.0.0.1\"\n\"PORT\"=dword:00000001\n"
            "\"W\"=dword:7fffffff\n\"H\"=dword:7fffffff\n\"SX\"=dword:7fffffff\n\"SY\"=dword:7fffffff\n"
            "\"BFXSZ\"=dword:7fffffff\n\"BFYSZ\"=dword:7fffffff\n\"FSIZE\"=dword:7fffffff\n");
    ASSERT_TRUE(f->app.InitInstance());
    CKestrelView& view = *f->app.GetView();
    // The client area is clamped to kMaxClientSize in both directions.
    EXPECT_EQ(view.GetClientRect(), (CRect{0, 0, kMaxClientSize, kMaxClientSize}));
    view.OutputText("text\r\n", 6);
    // Scrolled to the far right, a drag from (10,10) to twice the largest client width ends
    // outside the view, and the button goes up there.
    view.OnHScroll(SB_RIGHT, 0);
    view.OnLButtonDown(0, CPoint{10, 10});
    view.OnMouseMove(0, CPoint{kMaxClientSize * 2, 10});
    view.OnLButtonUp(0, CPoint{kMaxClientSize * 2, 10});
    f->app.GetMainFrame()->OnClose();
    f->app.ExitInstance();
    // The position saved at exit is the clamped one.
    EXPECT_EQ(Dword("X000N00", "SX"), kMaxWindowPosition);
}

// No folder can hold the slot tables: an error the user must repair.
TEST_F(StartUpTest, UnusableSlotFolderIsReportedAndEndsWithAnError) {
    const std::string state = f->dir.Path() + "/state";
    const std::string mine = state + "/kestrel2";
    std::filesystem::create_directories(mine);
    ::chmod(mine.c_str(), 0755);
    // The two variables are changed only while the table is made inside the lambda:
    // XDG_RUNTIME_DIR is unset and XDG_STATE_HOME points at the scratch state folder.
    const auto slots = [&] {
        const CScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
        const CScopedEnv stateHome("XDG_STATE_HOME", state);
        return std::make_unique<CSlotTable>();
    }();
    CKestrelApp app(CAppServices{f->platform, f->resources, f->registry, *slots, f->board, nullptr});
    EXPECT_FALSE(app.InitInstance());
    // The failure is an error: ExitInstance returns nonzero, one error box appears, and no
    // first-run prompt opened.
    EXPECT_NE(app.ExitInstance(), 0);
    const auto boxes = f->platform.Boxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);
    EXPECT_NE(boxes[0].text.find("インスタンスのスロット表"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(mine + ": open to other users"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(Dialogs().Opened().empty());  // no first-run prompt either
}

// Real processes: the children run the start-up and the end of the program at once. Those
// that got a slot hold it until the parent has heard from all seventeen, so one always finds
// the table full, however slowly the children start; it says why it does not start and ends
// with an error status.
TEST_F(StartUpTest, SixteenInstancesGetDistinctSlotsTheSeventeenthEndsAndAllKeysSurviveTheirExit) {
    Device(2, 1);
    // go releases the children together, claimed carries one byte from each child, and release
    // lets the slot holders end together.
    int go[2];
    int claimed[2];
    int release[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(claimed), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 17; ++i) {
        pid_t pid = ::fork();
        // Each child closes the ends it does not use, so end of file on a pipe means only that the
        // parent has closed its own end.
        if (pid == 0) {
            ::close(go[1]);
            ::close(claimed[0]);
            ::close(release[1]);
            char byte;
            // read returns 0 only once the parent closes go's write end; a byte or an error ends
            // the child with 3.
            if (::read(go[0], &byte, 1) != 0) _exit(3);  // wait until the parent closes the pipe
            AppFixture local;
            CRegistry registry(f->dir.Path() + "/machine.reg", f->dir.Path() + "/user.reg");
            CSlotTable slots(f->dir.Path() + "/slots");
            CKestrelApp app(CAppServices{local.platform, local.resources, registry, slots, local.board, nullptr});
            // A child without a slot checks that one box told it why and that ExitInstance returns
            // 1, reports "f" and exits with 17, or with 4 if any of that failed; _exit leaves out
            // the exit handlers inherited from the test program.
            if (!app.LoadSettings()) {
                const auto& boxes = local.platform.Boxes().Boxes();
                const bool told = boxes.size() == 1 && app.ExitInstance() == 1 &&
                                  boxes[0].text == "この接続先のインスタンスが既に 16 個 (上限) 動いています。"
                                                   "どれかを終了してから起動してください。";
                _exit(::write(claimed[1], "f", 1) == 1 && told ? 17 : 4);
            }
            // Holds the slot until the parent lets all go at once.
            if (::write(claimed[1], "c", 1) != 1 || ::read(release[0], &byte, 1) != 0) _exit(6);
            // Holders have reported "c" and been released; each marks its key with font size 20 +
            // slot, so all 16 keys can be checked once every child has ended.
            app.m_settings.m_nFontSize = 20 + app.m_nSlot;
            app.ExitInstance();
            // Exit 0 needs a seven-character instance key; 5 otherwise.
            _exit(app.m_strInstanceKey.size() == 7 ? 0 : 5);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    ::close(claimed[1]);
    ::close(release[0]);
    std::string heard;  // "c" from each that holds a slot, "f" from each that got none
    // Reads until all 17 bytes have arrived; a poll that waits 120 s with nothing, or a read that
    // finds every write end closed, ends the loop early.
    for (pollfd p{claimed[0], POLLIN, 0}; heard.size() < 17 && ::poll(&p, 1, 120000) == 1;) {
        char byte;
        if (::read(claimed[0], &byte, 1) != 1) break;
        heard += byte;
    }
    // Exactly 16 holders; closing release's write end then lets them all save and end at once.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 'c'), 16) << heard;
    ::close(release[1]);
    ::close(claimed[0]);
    int ended = 0;
    // Every child must exit normally: one with 17, all others with 0.
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 17) ++ended;
        else EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(ended, 1);
    // Each slot's key, U002N00 to U002N15, holds the size its own holder wrote, so no exit
    // overwrote another's key.
    for (int slot = 0; slot < 16; ++slot) {
        char key[16];
        std::snprintf(key, sizeof key, "U002N%02d", slot);
        EXPECT_EQ(Dword(key, "FSIZE"), 20 + slot) << key;
    }
}

class FrameTest : public ::testing::Test {
protected:
    // The frame and view are tied to each other before the platform makes the window, and OnCreate
    // must then return 0.
    void Create() {
        frame = std::make_unique<CMainFrame>(f.app);
        view = std::make_unique<CKestrelView>(f.platform, f.resources, f.app.m_settings);
        frame->SetActiveView(view.get());
        view->SetHost(frame.get());
        ASSERT_TRUE(f.platform.CreateMainWindow(*frame, *view));
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    CHeadlessFrame& Window() { return *f.platform.MainWindow(); }

    AppFixture f;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CKestrelView> view;
};

// The menu as Describe prints it: each popup as its name and then its item ids in braces, "-" for
// a separator, each entry followed by a comma. The File and Edit parts are the same in both
// languages.
std::string PrunedMenu(const char* file, const char* edit, const char* log) {
    return std::string(file) + "{" + log + "{32777,32778,-,32779,-,32812,32819,-,32860,32861,32862,32863},-,57665}," + edit +
           "{57634,57637,32859,-,32783,32806,-,32830,32832,32833},";
}

TEST_F(FrameTest, MenuIsPrunedTheSameWayInBothLanguages) {
    // With both names set as here, items 32814 and 32817 stay in the menu.
    std::snprintf(f.app.m_szLatticeExe, sizeof f.app.m_szLatticeExe, "LATTICE.EXE");
    std::snprintf(f.app.m_szStowageExe, sizeof f.app.m_szStowageExe, "stowage.exe");
    Create();
    EXPECT_EQ(Window().Menu().Describe(),
              PrunedMenu("ファイル(&F)", "編集(&E)", "ログ(&L)") +
                  "機能(&N){32810,32814,32816,32817,-,32850,32851,32852,-,32871,32872,32873},"
                  "設定(&S){32808,32870,32789,32790,32791,32831,32834,-,32818,行の時刻(&T){32853,32854,32855,32856,-,32858}},ヘルプ(&H){57664}");
    EXPECT_EQ(Window().ToolBarButtons(),
              (std::vector<UINT>{32777, 32778, 32779, 0, 32783, 32806, 0, 32808, 32789, 32790, 32791, 0, 32857}));
    // Status panes 1 and 2 before any connection or log.
    EXPECT_EQ(Window().GetPaneText(1), "Disconnected");
    EXPECT_EQ(Window().GetPaneText(2), " -----");
}

TEST_F(FrameTest, EnglishLibraryGivesTheSameLayout) {
    const char* dir = std::getenv("KESTREL2_LIB_DIR");
    ASSERT_NE(dir, nullptr);
    std::optional<CScopedEnv> resourceDir;
    // The resource folder is set only while the frame is made; the English strings stay readable
    // after it is reset.
    resourceDir.emplace("KESTREL2_RESOURCE_DIR", dir);
    f.app.m_nLang = 1;
    CAppServices services{f.platform, f.resources, f.registry, f.slotTable, f.board,
                          [] { return LoadResourceLibrary("libkestrel_res_eng.so"); }};
    CKestrelApp english(services);
    english.m_nLang = 1;
    frame = std::make_unique<CMainFrame>(english);
    view = std::make_unique<CKestrelView>(english.Platform(), english.Resources(), english.m_settings);
    frame->SetActiveView(view.get());
    ASSERT_TRUE(f.platform.CreateMainWindow(*frame, *view));
    ASSERT_EQ(frame->OnCreate(), 0);
    resourceDir.reset();
    EXPECT_EQ(Window().Menu().Describe(), PrunedMenu("&File", "&Edit", "&Log") +
                                              "F&unctions{32810,32816,-,32850,32851,32852,-,32871,32872,32873},&Settings{32808,32870,32789,32790,32791,32831,32834,-,32818,"
                                              "Line &Times{32853,32854,32855,32856,-,32858}},&Help{57664}");
    EXPECT_EQ(f.resources.LoadString(112), "The line was disconnected! Reconnect?");
    // The frame and the view belong to this test's application object.
    view.reset();
    frame.reset();
}

TEST_F(FrameTest, ToolItemsStayOnlyForTheirExactNames) {
    struct Case {
        const char* lattice;
        const char* stowage;
        bool keepLattice;
        bool keepStowage;
    };
    // Kept names, wrong names and empty names: "Lattice" and "LATTICE.EXE" keep 32814,
    // "Stowage.exe" and "stowage.exe" keep 32817, but "Stowage" and "Lattice2.exe" do not.
    for (Case c : {Case{"Lattice", "Stowage.exe", true, true}, Case{"Lattice2.exe", "Stowage", false, false},
                   Case{"", "", false, false}}) {
        std::snprintf(f.app.m_szLatticeExe, sizeof f.app.m_szLatticeExe, "%s", c.lattice);
        std::snprintf(f.app.m_szStowageExe, sizeof f.app.m_szStowageExe, "%s", c.stowage);
        // Create runs again for each case, replacing the frame and the view.
        Create();
        const std::string menu = Window().Menu().Describe();
        EXPECT_EQ(menu.find("32814") != std::string::npos, c.keepLattice) << c.lattice;
        EXPECT_EQ(menu.find("32817") != std::string::npos, c.keepStowage) << c.stowage;
    }
}

TEST_F(FrameTest, UpdateRulesFollowLoggingAndTheAttachedBoard) {
    Create();
    // No board library: no board is attached.
    for (UINT id : {32810u, 32814u, 32817u}) EXPECT_FALSE(Window().CommandState(id).enabled) << id;
    EXPECT_FALSE(Window().CommandState(32777).checked);
    EXPECT_TRUE(Window().CommandState(32778).checked);
    EXPECT_TRUE(Window().CommandState(32812).enabled);
    EXPECT_FALSE(Window().CommandState(57643).enabled);  // Undo has no handler
    // Logging on swaps the checks of 32777 and 32778 and disables 32812.
    frame->m_bLogging = 1;
    EXPECT_TRUE(Window().CommandState(32777).checked);
    EXPECT_FALSE(Window().CommandState(32778).checked);
    EXPECT_FALSE(Window().CommandState(32812).enabled);
    EXPECT_TRUE(Window().CommandState(32778).enabled);
    frame->m_bLogging = 0;
}

TEST_F(FrameTest, TitleShowsTheAddressAndTheSlotPlusOne) {
    Create();
    // Slot 0 shows as (1) in the title.
    f.app.m_nSlot = 0;
    std::snprintf(view->Settings().m_szIPAddress, sizeof view->Settings().m_szIPAddress, "10.1.2.3");
    frame->UpdateTitle();
    EXPECT_EQ(Window().GetWindowText(), "Kestrel2 [10.1.2.3 (1)]");
}

TEST_F(FrameTest, ResizeGivesTheExactClientAreaAndUserResizesSnapToCells) {
    Create();
    view->OnCreate();
    view->CreateTerminalFont();
    // Placed by the program, the client area is exactly 480 by 520, with no snapping.
    view->ResizeFrameToClient(30, 40, 480, 520);
    EXPECT_EQ(view->GetClientRect(), (CRect{0, 0, 480, 520}));
    EXPECT_EQ(Window().GetWindowRect().left, 30);
    EXPECT_EQ(Window().GetWindowRect().top, 40);
    EXPECT_TRUE(Window().IsVisible());

    struct Case {
        int width;
        int height;
        int expectWidth;
        int expectHeight;
    };
    // With cells of 8 by 16, a client area snaps up to whole cells after a user's resize: 487 by
    // 520 becomes 488 by 528 (61 by 33 cells), while 480 by 512 is already whole (60 by 32).
    for (Case c : {Case{487, 520, 488, 528}, Case{480, 512, 480, 512}}) {
        view->ResizeFrameToClient(100, 50, c.width, c.height);  // as a user's resize leaves it
        frame->OnExitSizeMove();
        EXPECT_EQ(view->GetClientRect(), (CRect{0, 0, c.expectWidth, c.expectHeight}));
        EXPECT_EQ(Window().GetWindowRect().left, 100);
    }
}

// Every text a status pane shows was among those it was made wide enough for.
TEST_F(FrameTest, StatusPanesFitEveryTextTheyShowInBothLanguages) {
    const char* dir = std::getenv("KESTREL2_LIB_DIR");
    ASSERT_NE(dir, nullptr);
    const CScopedEnv resourceDir("KESTREL2_RESOURCE_DIR", dir);
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        AppFixture local;
        CAppServices services{local.platform, local.resources, local.registry, local.slotTable, local.board,
                              [] { return LoadResourceLibrary("libkestrel_res_eng.so"); }};
        CKestrelApp app(services);
        app.m_nLang = lang;
        app.m_strInstanceKey = "X000N00";
        CMainFrame mainFrame(app);
        CKestrelView mainView(app.Platform(), app.Resources(), app.m_settings);
        mainFrame.SetActiveView(&mainView);
        mainView.SetHost(&mainFrame);
        ASSERT_TRUE(local.platform.CreateMainWindow(mainFrame, mainView));
        ASSERT_EQ(mainFrame.OnCreate(), 0);
        CHeadlessFrame& window = *local.platform.MainWindow();
        // A pane fits when its current text is one of those it was made wide enough for.
        auto fits = [&](int pane) {
            const auto& texts = window.PaneFitTexts(pane);
            return std::find(texts.begin(), texts.end(), window.GetPaneText(pane)) != texts.end();
        };
        EXPECT_TRUE(fits(1) && fits(2));
        // Each connect status from 0 to 3 changes pane 1; pane 2 is checked with the log started
        // and then stopped.
        for (int code = 0; code <= 3; ++code) {
            mainView.Session().OnConnectStatus(static_cast<UINT>(code), 0);
            EXPECT_TRUE(fits(1)) << window.GetPaneText(1);
        }
        std::snprintf(mainFrame.m_szLogFolder, sizeof mainFrame.m_szLogFolder, "%s", local.dir.Path().c_str());
        mainFrame.OnLogStart();
        EXPECT_TRUE(fits(2)) << window.GetPaneText(2);
        mainFrame.OnLogStop();
        EXPECT_TRUE(fits(2)) << window.GetPaneText(2);
        // The window is destroyed before the frame and view, locals of this pass, go.
        local.platform.DestroyMainWindow();
    }
}

// The window manager maximizes and restores; the program neither snaps the maximized window
// nor saves its size.
TEST_F(FrameTest, MaximizedWindowIsLeftAloneAndItsRestoredGeometryIsSaved) {
    Create();
    view->OnCreate();
    view->CreateTerminalFont();  // cells of 8 by 16
    view->ResizeFrameToClient(30, 40, 480, 520);
    const CRect restored = Window().GetWindowRect();
    const CRect screen{0, 0, 1280, 1024};
    Window().Maximize(screen);
    // Maximized, the window is not snapped by OnExitSizeMove; restoring brings back the earlier
    // rectangle.
    frame->OnExitSizeMove();
    EXPECT_FALSE(Window().IsRestored());
    EXPECT_EQ(Window().GetWindowRect(), screen);
    Window().Restore();
    EXPECT_EQ(Window().GetWindowRect(), restored);
    Window().Maximize(screen);
    // Destroyed while maximized, the window hands back the restored geometry with the height
    // snapped: 520 becomes 528.
    Window().DestroyWindow();
    const CSettingsRecord& s = f.app.m_settings;
    EXPECT_EQ(s.m_nWindowX, 30);
    EXPECT_EQ(s.m_nWindowY, 40);
    EXPECT_EQ(s.m_nClientWidth, 480);
    EXPECT_EQ(s.m_nClientHeight, 528);  // whole cells of the font in use
}

TEST_F(FrameTest, DestructionHandsTheGeometryAndSettingsBack) {
    Create();
    view->OnCreate();
    view->CreateTerminalFont();
    // 487 by 500 snaps, when the window goes, to 488 by 512 (61 by 32 cells of 8 by 16).
    view->ResizeFrameToClient(12, 34, 487, 500);
    ChooseBufferLines(f.platform, *view);
    std::snprintf(view->Settings().m_szFontFace, sizeof view->Settings().m_szFontFace, "MS Gothic");
    view->Settings().m_nWindowX = 999;  // the view's own copy is not handed back
    // The window's end hands its geometry and the view's other settings back to the application's
    // record.
    Window().DestroyWindow();
    const CSettingsRecord& s = f.app.m_settings;
    EXPECT_EQ(s.m_nWindowX, 12);
    EXPECT_EQ(s.m_nWindowY, 34);
    EXPECT_EQ(s.m_nClientWidth, 488);
    EXPECT_EQ(s.m_nClientHeight, 512);
    EXPECT_EQ(s.m_nMaxLines, 777);
    EXPECT_STREQ(s.m_szFontFace, "MS Gothic");
}

TEST_F(FrameTest, StartUpConnectsToTheBoardAndTitlesTheWindow) {
    LoopbackServer server;
    // The port is written in hex, eight digits wide, as a dword value's text, as Hex() does.
    std::ofstream(f.dir.Path() + "/machine.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" << kInstances << "X000N00]\n\"IPADR\"=\"127.0.0.1\"\n\"PORT\"=dword:"
        << std::hex << std::setw(8) << std::setfill('0') << server.Port() << "\n";
    f.registry.Reload();
    ASSERT_TRUE(f.app.InitInstance());
    EXPECT_EQ(Window().GetWindowText(), "Kestrel2 [127.0.0.1 (1)]");
    // Before the server accepts, pane 1 says it is connecting; the loop is then pumped until it
    // says connected.
    EXPECT_EQ(Window().GetPaneText(1), "Connecting...");
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(f.platform.Loop().PumpUntil([&] { return Window().GetPaneText(1) == "Connected"; }));
    EXPECT_EQ(f.app.GetView()->GetClientRect(), (CRect{0, 0, 480, 520}));
    f.app.GetMainFrame()->OnClose();
    EXPECT_TRUE(Window().IsDestroyed());
    f.app.ExitInstance();
    f.registry.Reload();
    int port = 0;
    EXPECT_TRUE(f.registry.QueryDword(HKEY_LOCAL_MACHINE, kInstances + "X000N00", "PORT", port));
    // After ExitInstance the store holds the port the application was started with.
    EXPECT_EQ(port, server.Port());
}

}  // namespace
