// The terminal on a serial line: the board simulator serving its console on a
// pseudo-terminal under a link (as an adapter appears under /dev/serial/by-id), reached
// through the serial connection the settings choose; the serial port dialog, the line
// commands of the Functions menu, the open failures and the unplug.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "LoopbackServer.h"
#include "SimulatorProcess.h"
#include "TerminalFixture.h"
#include "net/SerialConnection.h"
#include "platform/SerialDevices.h"
#include "res/ResourceIds.h"

namespace {

constexpr const char* kReconnectPrompt = "回線が切断されました！再接続しますか？";

class SerialTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        link = t.dir.Path() + "/usb-Kestrel_Board-if00";
        UseDevice(link);
        // The TCP target, should a test switch to it, is a peer of its own on 127.0.0.1.
        std::snprintf(Settings().m_szIPAddress, sizeof Settings().m_szIPAddress, "127.0.0.1");
        Settings().m_nPort = tcpBoard.Port();
    }

    CSettingsRecord& Settings() { return t.view->Settings(); }
    void UseDevice(const std::string& path) {
        std::snprintf(Settings().m_szSerialDevice, sizeof Settings().m_szSerialDevice, "%s", path.c_str());
    }
    CHeadlessEventLoop& Loop() { return t.platform.Loop(); }
    std::string Status() { return t.host->GetPaneText(1); }
    bool PaneFitsItsText() {
        const std::vector<std::string>& texts = t.host->PaneFitTexts(1);
        return std::find(texts.begin(), texts.end(), Status()) != texts.end();
    }
    void Type(const std::string& bytes) {
        for (unsigned char c : bytes) t.view->OnChar(c, 1, 0);
    }
    // How many lines of the buffer are exactly `text`, once at least `count` are.
    bool Shows(const std::string& text, int count = 1) {
        return Loop().PumpUntil([&] {
            int found = 0;
            for (int i = 0; i < t.view->Buffer().LineCount(); ++i) found += t.view->Buffer().Line(i) == text;
            return found >= count;
        });
    }
    // The Connect command, as the start-up and a reconnect run it; true once connected.
    bool Connect() {
        t.frame.OnCmdConnect();
        return Loop().PumpUntil([&] { return t.view->Session().IsConnected(); });
    }
    bool NextBox(CRecordedBox& box) {
        if (!Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); })) return false;
        box = t.platform.Boxes().TakeBoxes().front();
        return true;
    }
    CSerialPort& Port() { return dynamic_cast<CSerialPort&>(*t.view->Session().Connection()); }

    TerminalFixture t;
    LoopbackServer tcpBoard;
    SimulatorProcess sim;
    std::string link;
};

// The line settings reach the device and the status pane names it, as wide as it needs.
TEST_F(SerialTerminal, TalksToTheBoardWithTheLineSettingsAndShowsThemInTheStatusPane) {
    ASSERT_TRUE(sim.StartPty(t.dir.Path(), link));
    Settings().m_nBaud = 250000;
    std::snprintf(Settings().m_szSerialFormat, sizeof Settings().m_szSerialFormat, "7E2");
    Settings().m_nFlowControl = 1;
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Status(), "Connected " + link + " 250000 7E2 RTS/CTS");
    EXPECT_TRUE(PaneFitsItsText());
    ASSERT_TRUE(Shows("board> "));

    Type("stty\r");
    // A pseudo-terminal always makes 8 bits without parity; the rest is as set.
    ASSERT_TRUE(Shows("speed 250000 cs8 -parenb -parodd -cmspar cstopb crtscts cread clocal -ixon -ixoff -icrnl "
                      "-inlcr -igncr -istrip -opost -icanon -echo -isig -iexten min 1 time 0"));
    Type("ver\r");
    EXPECT_TRUE(Shows("Kestrel2 board simulator 1.0 (board 0)"));
    EXPECT_EQ(t.view->History(), (std::vector<std::string>{"stty", "ver"}));
}

// Pulling the adapter is a close like the board's: the same prompt. A reconnect while it is
// away says it is missing and the program stays; once it is back under the same name, the
// next connect opens it by that name.
TEST_F(SerialTerminal, UnplugAsksToReconnectAndTheSameNameOpensAfterReplug) {
    ASSERT_TRUE(sim.StartPty(t.dir.Path(), link, 1500));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Shows("board> "));
    t.platform.Boxes().ScriptAnswer(IDYES);
    Type("unplug\r");

    CRecordedBox box;
    ASSERT_TRUE(NextBox(box));
    EXPECT_EQ(box.text, kReconnectPrompt);
    ASSERT_TRUE(NextBox(box));
    EXPECT_EQ(box.text, link + " がありません。\nデバイスが外されたか、名前が違います。接続と名前を確かめてください。");
    EXPECT_EQ(box.type, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(Status(), "Disconnected " + link + " 115200 8N1");
    EXPECT_FALSE(t.view->Session().IsConnected());

    ASSERT_TRUE(Loop().PumpUntil([&] { return std::filesystem::exists(link); }, 10000));
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(Shows("Kestrel2 board simulator 1.0", 2));
    Type("ver\r");
    EXPECT_TRUE(Shows("Kestrel2 board simulator 1.0 (board 0)"));
    EXPECT_TRUE(Loop().PumpIdle()) << "the event loop never went quiet";
    EXPECT_FALSE(t.host->IsDestroyed());
}

// The connection alone, opened again after the device went: the path is looked up anew at
// each open, so the by-id link finds the new device behind it.
TEST_F(SerialTerminal, OpenLooksTheDeviceUpAnewEachTime) {
    struct Events : IConnectionEvents {
        std::vector<int> opened;
        std::vector<int> closed;
        std::string data;
        void OnConnectionOpened(int error) override { opened.push_back(error); }
        void OnConnectionData(const char* bytes, int length) override { data.append(bytes, static_cast<size_t>(length)); }
        void OnConnectionClosed(int error) override { closed.push_back(error); }
    } events;
    ASSERT_TRUE(sim.StartPty(t.dir.Path(), link, 1500));
    ConnectionPtr connection = MakeConnection(Loop(), events, Settings());
    ASSERT_NE(dynamic_cast<CSerialConnection*>(connection.get()), nullptr);
    EXPECT_EQ(connection->Open(Settings()), 0u);
    ASSERT_TRUE(Loop().PumpUntil([&] { return events.data.find("board> ") != std::string::npos; }));
    EXPECT_EQ(events.opened, std::vector<int>{0});
    ASSERT_NE(connection->SerialLines(), nullptr);

    ASSERT_EQ(connection->SendAll("unplug\r", 7), 7);
    ASSERT_TRUE(Loop().PumpUntil([&] { return !events.closed.empty(); }));
    EXPECT_EQ(events.closed, std::vector<int>{EIO});
    EXPECT_EQ(connection->SerialLines(), nullptr);

    // The name went with the device.
    connection->Open(Settings());
    ASSERT_TRUE(Loop().PumpUntil([&] { return events.opened.size() == 2; }));
    EXPECT_EQ(events.opened[1], ENOENT);
    ASSERT_TRUE(Loop().PumpUntil([&] { return std::filesystem::exists(link); }, 10000));
    events.data.clear();
    connection->Open(Settings());
    ASSERT_TRUE(Loop().PumpUntil([&] { return events.opened.size() == 3; }));
    EXPECT_EQ(events.opened[2], 0);
    ASSERT_TRUE(Loop().PumpUntil([&] { return events.data.find("board> ") != std::string::npos; }));
    EXPECT_EQ(events.data, "Kestrel2 board simulator 1.0\r\nBoard 0 ready. Type help.\r\nboard> ");
}

enum class Failure { Missing, NotATerminal, HeldByAnother };

struct FailureCase {
    const char* name;
    Failure failure;
    const char* text;  // after the path
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class SerialOpenFailure : public SerialTerminal, public ::testing::WithParamInterface<FailureCase> {};

// A device that does not open is reported with what to do; the program stays, disconnected.
TEST_P(SerialOpenFailure, SaysWhatToDoAndTheProgramStays) {
    std::string path = t.dir.Path() + "/usb-gone-if00";
    std::unique_ptr<CSerialPort> otherProgram;
    switch (GetParam().failure) {
    case Failure::Missing: break;
    case Failure::NotATerminal:
        path = t.dir.Path() + "/plain";
        std::ofstream(path) << "x";
        break;
    case Failure::HeldByAnother:
        ASSERT_TRUE(sim.StartPty(t.dir.Path(), link));
        otherProgram = std::make_unique<CSerialPort>(Loop());
        ASSERT_TRUE(otherProgram->Open(link.c_str(), SerialSettings{}));
        path = link;
        break;
    }
    UseDevice(path);
    t.frame.OnCmdConnect();
    EXPECT_EQ(Status(), "Connecting... " + path + " 115200 8N1");
    CRecordedBox box;
    ASSERT_TRUE(NextBox(box));
    EXPECT_EQ(box.text, path + GetParam().text);
    EXPECT_EQ(box.type, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(Status(), "Disconnected " + path + " 115200 8N1");
    EXPECT_TRUE(Loop().PumpIdle()) << "the event loop never went quiet";
    EXPECT_FALSE(t.host->IsDestroyed());
    EXPECT_FALSE(t.view->Session().IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SerialOpenFailure,
    ::testing::Values(
        FailureCase{"Missing", Failure::Missing,
                    " がありません。\nデバイスが外されたか、名前が違います。接続と名前を確かめてください。"},
        FailureCase{"NotATerminal", Failure::NotATerminal, " はシリアルデバイスではありません。"},
        FailureCase{"HeldByAnother", Failure::HeldByAnother,
                    " は他のプログラムが使っています。\nそのプログラムを終了してから、もう一度開いてください。"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The line commands are there only for an open serial line; DTR and RTS show the lines as
// set at open. A pseudo-terminal takes a Break (and drops it) but has no modem lines.
TEST_F(SerialTerminal, LineCommandsFollowTheOpenSerialLine) {
    auto state = [&](UINT id) {
        const CCmdUI ui = t.host->CommandState(id);
        return std::string(ui.enabled ? "on" : "off") + (ui.checked ? "+checked" : "");
    };
    for (UINT id : {ID_SEND_BREAK, ID_TOGGLE_DTR, ID_TOGGLE_RTS}) EXPECT_EQ(state(id), "off") << "no connection";

    ASSERT_TRUE(sim.StartPty(t.dir.Path(), link));
    struct Case {
        int modemLines;
        const char* dtr;
        const char* rts;
    };
    for (Case c : {Case{3, "on+checked", "on+checked"}, Case{1, "on+checked", "on"}, Case{0, "on", "on"}}) {
        SCOPED_TRACE(c.modemLines);
        Settings().m_nModemLines = c.modemLines;
        ASSERT_TRUE(Connect());
        EXPECT_EQ(state(ID_SEND_BREAK), "on");
        EXPECT_EQ(state(ID_TOGGLE_DTR), c.dtr);
        EXPECT_EQ(state(ID_TOGGLE_RTS), c.rts);
    }

    t.frame.OnCommand(ID_SEND_BREAK);
    EXPECT_TRUE(Port().IsSendingBreak());
    Loop().AdvanceClock(250);
    EXPECT_FALSE(Port().IsSendingBreak());
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());

    for (UINT id : {ID_TOGGLE_DTR, ID_TOGGLE_RTS}) {
        t.frame.OnCommand(id);
        CRecordedBox box;
        ASSERT_TRUE(NextBox(box));
        EXPECT_EQ(box.text, link + " には DTR と RTS の信号線がありません。");
        EXPECT_EQ(state(id), "on");
    }

    t.view->Session().CloseSocket();
    for (UINT id : {ID_SEND_BREAK, ID_TOGGLE_DTR, ID_TOGGLE_RTS}) EXPECT_EQ(state(id), "off") << "closed";
}

// The dialog from a TCP target: the serial controls wait for the choice; a serial line
// chosen is stored in the settings and connected to at once.
TEST_F(SerialTerminal, DialogChoosesTheDeviceAndLineAndConnects) {
    ASSERT_TRUE(sim.StartPty(t.dir.Path(), link));
    Settings().m_szSerialDevice[0] = '\0';
    std::vector<std::string> baudRates;
    t.platform.DialogBoxes().ScriptNext(IDD_SERIAL_PORT, [&](CHeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "シリアルポート設定");
        EXPECT_EQ(d.Checked(IDC_SERIAL_USE), 0);
        for (int id : {IDC_SERIAL_DEVICE, IDC_SERIAL_BAUD, IDC_SERIAL_PARITY, IDC_SERIAL_DTR})
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Items(IDC_SERIAL_DEVICE), ListSerialDevices());
        EXPECT_EQ(d.Text(IDC_SERIAL_BAUD), "115200");
        baudRates = d.Items(IDC_SERIAL_BAUD);
        EXPECT_EQ(d.Items(IDC_SERIAL_PARITY),
                  (std::vector<std::string>{"なし (N)", "偶数 (E)", "奇数 (O)", "マーク (M)", "スペース (S)"}));
        EXPECT_EQ(d.CurSel(IDC_SERIAL_DATA_BITS), 3);
        EXPECT_EQ(d.Checked(IDC_SERIAL_DTR) + d.Checked(IDC_SERIAL_RTS), 2);

        d.SetChecked(IDC_SERIAL_USE, 1);
        d.Click(IDC_SERIAL_USE);
        EXPECT_TRUE(d.Enabled(IDC_SERIAL_DEVICE) && d.Enabled(IDC_SERIAL_RTS));
        d.Type(IDC_SERIAL_DEVICE, link);
        d.Type(IDC_SERIAL_BAUD, "250000");  // not in the list
        d.Select(IDC_SERIAL_DATA_BITS, 2);
        d.Select(IDC_SERIAL_PARITY, 2);
        d.Select(IDC_SERIAL_STOP_BITS, 1);
        d.Select(IDC_SERIAL_FLOW, 2);
        d.SetChecked(IDC_SERIAL_DTR, 0);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    t.frame.ChangeSerialPort();
    EXPECT_EQ(baudRates.front(), "300");
    EXPECT_NE(std::find(baudRates.begin(), baudRates.end(), "921600"), baudRates.end());
    EXPECT_STREQ(Settings().m_szSerialDevice, link.c_str());
    EXPECT_EQ(Settings().m_nBaud, 250000);
    EXPECT_STREQ(Settings().m_szSerialFormat, "7O2");
    EXPECT_EQ(Settings().m_nFlowControl, 2);
    EXPECT_EQ(Settings().m_nModemLines, 2);

    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    EXPECT_EQ(Status(), "Connected " + link + " 250000 7O2 XON/XOFF");
    ASSERT_TRUE(Shows("board> "));
    Type("stty\r");
    EXPECT_TRUE(Shows("speed 250000 cs8 -parenb parodd -cmspar cstopb -crtscts cread clocal ixon ixoff -icrnl "
                      "-inlcr -igncr -istrip -opost -icanon -echo -isig -iexten min 1 time 0"));
}

// Opened again, the dialog shows the serial choice; turning it off (or the address command)
// goes back to the TCP address, the line settings kept for another time.
TEST_F(SerialTerminal, DialogOrAddressCommandGoesBackToTcp) {
    Settings().m_nBaud = 9600;
    for (unsigned dialog : {IDD_SERIAL_PORT, IDD_ADDRESS}) {
        SCOPED_TRACE(dialog);
        UseDevice(link);
        t.platform.DialogBoxes().ScriptNext(dialog, [&](CHeadlessDialog& d) {
            if (dialog == IDD_SERIAL_PORT) {
                EXPECT_EQ(d.Checked(IDC_SERIAL_USE), 1);
                EXPECT_EQ(d.Text(IDC_SERIAL_DEVICE), link);
                EXPECT_EQ(d.Text(IDC_SERIAL_BAUD), "9600");
                d.SetChecked(IDC_SERIAL_USE, 0);
                d.Click(IDC_SERIAL_USE);
                EXPECT_FALSE(d.Enabled(IDC_SERIAL_DEVICE));
            }
            d.Click(IDOK);
        });
        if (dialog == IDD_SERIAL_PORT)
            t.frame.ChangeSerialPort();
        else
            t.frame.ChangeAddress();
        EXPECT_STREQ(Settings().m_szSerialDevice, "");
        EXPECT_EQ(Settings().m_nBaud, 9600);
        // The reconnect is posted.
        ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().Connection() != nullptr; }));
        ASSERT_TRUE(tcpBoard.Accept());
        ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
        EXPECT_EQ(Status(), "Connected");
        tcpBoard.Close();
        t.view->Session().CloseSocket();
    }
}

// What the dialog does not take: it says why, stays open and changes nothing.
TEST_F(SerialTerminal, DialogRefusesAMissingDeviceAndABadRate) {
    struct Case {
        std::string device;
        const char* baud;
        const char* text;
    };
    const Case cases[] = {
        {"", "115200", "デバイスを入力してください！"},
        {"/dev/" + std::string(251, 'x'), "115200", "パスが255文字を超えています"},
        {"/dev/ttyUSB0", "", "通信速度が不正です！"},
        {"/dev/ttyUSB0", "0", "通信速度が不正です！"},
        {"/dev/ttyUSB0", "96OO", "通信速度が不正です！"},
        {"/dev/ttyUSB0", "-9600", "通信速度が不正です！"},
        {"/dev/ttyUSB0", "2147483648", "通信速度が不正です！"},
    };
    Settings().m_szSerialDevice[0] = '\0';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device + " " + c.baud);
        t.platform.DialogBoxes().ScriptNext(IDD_SERIAL_PORT, [&](CHeadlessDialog& d) {
            d.SetChecked(IDC_SERIAL_USE, 1);
            d.Click(IDC_SERIAL_USE);
            d.Type(IDC_SERIAL_DEVICE, c.device);
            d.Type(IDC_SERIAL_BAUD, c.baud);
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded());
            d.Click(IDCANCEL);
        });
        t.frame.ChangeSerialPort();
        CRecordedBox box;
        ASSERT_TRUE(NextBox(box));
        EXPECT_EQ(box.text, c.text);
        EXPECT_STREQ(Settings().m_szSerialDevice, "");
        EXPECT_EQ(Settings().m_nBaud, 115200);
    }
    EXPECT_TRUE(Loop().PumpIdle()) << "the event loop never went quiet";
    EXPECT_EQ(t.view->Session().Connection(), nullptr);
}

}  // namespace
