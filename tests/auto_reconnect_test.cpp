// Sessions that survive board reboots (AUTOCONN 1): the retry schedule on the fake clock,
// a reboot caught with its separators, times and log, keys refused while waiting, the user
// stopping and starting the wait, and nothing changed while the setting is off.
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "ConnectedFixture.h"
#include "ScopedEnv.h"
#include "SimulatorProcess.h"
#include "net/ReconnectWait.h"
#include "platform/Cp932.h"
#include "res/ResourceIds.h"

namespace {

// Attempts that fail at once come 0.25 s after the failure, then after 0.5, 1 and 2 s, and
// every 2 s from then on; an attempt of the owner's own replaces the one scheduled.
TEST(ReconnectWait, BacksOffFromAQuarterSecondToTwoSeconds) {
    CHeadlessEventLoop loop;
    std::vector<long long> attempts;
    CReconnectWait* wait = nullptr;
    CReconnectWait reconnect(loop, [&] {
        wait->OnAttempt();
        attempts.push_back(loop.NowMs());
        wait->OnFailure(loop.Now());
    });
    wait = &reconnect;
    EXPECT_FALSE(reconnect.IsWaiting());
    reconnect.OnFailure(loop.Now());
    EXPECT_TRUE(reconnect.IsWaiting());
    loop.AdvanceClock(249);
    EXPECT_TRUE(attempts.empty());
    loop.AdvanceClock(10000 - 249);
    EXPECT_EQ(attempts, (std::vector<long long>{250, 750, 1750, 3750, 5750, 7750, 9750}));
    EXPECT_EQ(reconnect.Since().monoMs, 0);
    EXPECT_EQ(reconnect.Attempts(), 7);

    // An attempt made now (the user's connect) leaves none on the timer; its failure goes
    // on at the longest delay.
    reconnect.OnAttempt();
    loop.AdvanceClock(5000);
    EXPECT_EQ(attempts.size(), 7u);
    reconnect.OnFailure(loop.Now());
    loop.AdvanceClock(2000);
    EXPECT_EQ(attempts.back(), 17000);

    reconnect.Stop();
    EXPECT_FALSE(reconnect.IsWaiting());
    EXPECT_EQ(reconnect.Attempts(), 0);
    EXPECT_FALSE(loop.HasTimers());

    // A second outage starts again at a quarter second: the board's first lines after it
    // are not missed.
    reconnect.OnFailure(loop.Now());
    EXPECT_EQ(reconnect.DelayMs(), 250) << "the delay of the outage before was kept";
    loop.AdvanceClock(250);
    EXPECT_EQ(attempts.back(), 17250);
}

// 2027-01-15 08:00:00 UTC.
constexpr long long kEight = 1'800'000'000'000;

class AutoReconnect : public ConnectedFixture {
protected:
    AutoReconnect() {
        ::tzset();
        t.view->Settings().m_nAutoConnect = 1;
        Loop().SetWallClock(kEight);
        t.app.m_strInstanceKey = "X000N00";
        const std::string folder = t.dir.Path() + "/logs";
        ::mkdir(folder.c_str(), 0700);
        std::snprintf(t.frame.m_szLogFolder, sizeof t.frame.m_szLogFolder, "%s", folder.c_str());
    }
    std::string Log() const {
        std::ifstream in(t.frame.LogFilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return Utf8FromCp932(s.str());
    }
    // The buffer's lines, in UTF-8, separators in brackets.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const CScreenBuffer& buffer = t.view->Buffer();
        for (int i = 0; i < buffer.LineCount(); ++i) {
            const std::string text = Utf8FromCp932(buffer.Line(i));
            lines.push_back(buffer.LineAt(i).kind == LineKind::Separator ? "[" + text + "]" : text);
        }
        return lines;
    }
    // The board closes (or resets) the connection and refuses new ones until a server listens
    // again on its port.
    void Reboot(bool reset = false) {
        port = server.Port();
        if (reset)
            server.Reset();
        else
            server.Close();
        server.StopListening();
        ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsWaiting(); }));
    }
    // Moves the clock on to the next attempt and lets it fail.
    void RefusedAttempt(long long delayMs) {
        const int before = t.view->Session().Reconnect().Attempts();
        Loop().AdvanceClock(delayMs);
        ASSERT_EQ(t.view->Session().Reconnect().Attempts(), before + 1);
        ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().Reconnect().DelayMs() > delayMs || delayMs == 2000; }));
        EXPECT_TRUE(Loop().PumpIdle(20)) << "the event loop never went quiet";
    }
    CScopedEnv tz{"TZ", "UTC"};
    int port = 0;
};

TEST_F(AutoReconnect, ARebootIsCaughtWithSeparatorsTimesAndTheLog) {
    t.view->Settings().m_nTimeLog = 2;
    t.frame.OnCommand(ID_LOG_START);
    Connect();
    Echo("U-Boot> ");
    Loop().AdvanceClock(1500);
    Reboot();
    EXPECT_EQ(Status(), "Wait Connect...");
    RefusedAttempt(250);
    RefusedAttempt(500);
    RefusedAttempt(1000);
    EXPECT_EQ(Status(), "Wait Connect...");
    EXPECT_EQ(Utf8FromCp932(t.host->GetPaneText(0)), "ボードを待っています (3 回目の接続に失敗 code:10061)");
    EXPECT_FALSE(t.view->Session().IsConnected());

    LoopbackServer board("127.0.0.1", port);
    Loop().AdvanceClock(2000);
    ASSERT_TRUE(board.Accept());
    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    EXPECT_EQ(Status(), "Connected");
    EXPECT_EQ(Utf8FromCp932(t.host->GetPaneText(0)), "レディ");
    Loop().AdvanceClock(120);
    board.Send("U-Boot 2024.01\r\n");
    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Buffer().CurLine() == 5; }));
    t.frame.OnCommand(ID_LOG_STOP);

    EXPECT_EQ(Lines(), (std::vector<std::string>{"[── 接続しました 08:00:00.000 ──]", "U-Boot> ",
                                                 "[── 接続が切れました 08:00:01.500 ──]",
                                                 "[── 接続しました 08:00:05.250 (3.7 秒後) ──]", "U-Boot 2024.01", ""}));
    // Relative to the mark: the first connect, then the second.
    EXPECT_EQ(Log(), "+0.000 ── 接続しました 08:00:00.000 ──\r\n"
                     "+0.000 U-Boot> \r\n"
                     "+1.500 ── 接続が切れました 08:00:01.500 ──\r\n"
                     "+0.000 ── 接続しました 08:00:05.250 (3.7 秒後) ──\r\n"
                     "+0.120 U-Boot 2024.01\r\n");
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
}

// After a reset by the board, keys typed, history recalled or text pasted while waiting are
// refused out loud; the user stops waiting and starts again from the menu.
TEST_F(AutoReconnect, InputIsRefusedWhileWaitingAndTheUserStopsAndStartsTheWait) {
    Connect();
    Enter("ls");
    Reboot(true);
    t.platform.Boxes().TakeBeeps();
    Type("x");
    Key(VK_F3);
    t.platform.ClipboardText().SetText("pasted");
    t.frame.OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(t.platform.Boxes().TakeBeeps(), (std::vector<UINT>{MB_ICONWARNING, MB_ICONWARNING, MB_ICONWARNING}));
    EXPECT_EQ(Utf8FromCp932(t.host->GetPaneText(0)), "接続していないため、入力は送られません");
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());

    CCmdUI stop{ID_WAIT_STOP};
    t.frame.OnUpdateCommand(stop);
    EXPECT_TRUE(stop.enabled);
    t.frame.OnCommand(ID_WAIT_STOP);
    EXPECT_FALSE(t.view->Session().IsWaiting());
    EXPECT_EQ(Status(), "Disconnected");
    EXPECT_EQ(Loop().AdvanceClock(10000), 0);  // no attempt any more

    LoopbackServer board("127.0.0.1", port);
    CCmdUI start{ID_WAIT_START};
    t.frame.OnUpdateCommand(start);
    EXPECT_TRUE(start.enabled);
    t.frame.OnCommand(ID_WAIT_START);
    EXPECT_EQ(Status(), "Connecting...");
    ASSERT_TRUE(board.Accept());
    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    Type("y");
    EXPECT_EQ(board.Read(1), "y");
}

// A first connect that fails, and a name that does not resolve, are failures like the others:
// no box, and the attempts go on.
TEST_F(AutoReconnect, FailedConnectsAndBadAddressesShowNoBox) {
    server.StopListening();
    t.frame.OnCmdConnect();
    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsWaiting(); }));
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "no-such-host.invalid");
    Loop().AdvanceClock(250);
    EXPECT_EQ(Status(), "Wait Connect...");
    EXPECT_EQ(t.view->Session().Reconnect().DelayMs(), 500);
    EXPECT_TRUE(Loop().PumpIdle(30)) << "the event loop never went quiet";
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
    EXPECT_FALSE(t.host->IsDestroyed());
}

// With the setting off nothing changes: the prompt asks, typed keys are ignored in silence.
TEST_F(ConnectedFixture, WithTheSettingOffTheCloseStillAsks) {
    Connect();
    t.platform.Boxes().ScriptAnswer(IDNO);
    server.Close();
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    EXPECT_EQ(t.platform.Boxes().Boxes()[0].text, "回線が切断されました！再接続しますか？");
    Type("x");
    EXPECT_TRUE(t.platform.Boxes().TakeBeeps().empty());
    EXPECT_EQ(t.view->Buffer().LineCount(), 0);
    EXPECT_FALSE(t.view->Session().IsWaiting());
}

// The download dialog's reset closes the connection with a separator and waits: a board
// that takes a moment to come back is caught, with the mark at the reset.
TEST(AutoReconnectSimulator, ABoardResetIsCaughtWithItsFirstLines) {
    TerminalFixture t;
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Start(t.dir.Path()));
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
    t.view->Settings().m_nPort = sim.Port();
    t.view->Settings().m_nAutoConnect = 1;
    CHeadlessEventLoop& loop = t.platform.Loop();
    auto shows = [&](const std::string& text) {
        return loop.PumpUntil([&] {
            for (int i = 0; i < t.view->Buffer().LineCount(); ++i)
                if (Utf8FromCp932(t.view->Buffer().Line(i)).find(text) != std::string::npos) return true;
            return false;
        });
    };
    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    ASSERT_TRUE(shows("board> "));
    loop.AdvanceClock(700);
    t.view->Session().OnBoardReset();
    EXPECT_EQ(t.view->LineTimes().Mark(), 700u);
    EXPECT_TRUE(shows("── ボードをリセットしました"));
    EXPECT_EQ(t.host->GetPaneText(1), "Wait Connect...");
    // The board is back before the first attempt.
    loop.AdvanceClock(250);
    ASSERT_TRUE(loop.PumpUntil([&] { return t.view->Session().IsConnected(); }));
    EXPECT_TRUE(shows("(0.2 秒後) ──"));
    EXPECT_TRUE(shows("Board 0 ready. Type help."));
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
}

}  // namespace
