// The keep-alive dialog and its command on a live socket.
#include <netinet/tcp.h>

#include "ConnectedFixture.h"
#include "net/SockClient.h"

namespace {

class KeepAlive : public ConnectedFixture {
protected:
    // Reads one option of the connected view's socket; the value starts at -1 so that a read which
    // leaves it unset is not mistaken for 0.
    int Option(int level, int name) {
        int value = -1;
        int length = sizeof value;
        SocketOf(*t.view).GetSockOpt(name, &value, &length, level);
        return value;
    }
    // Queues the script for the next dialog opened with id 141, the keep-alive dialog whose
    // caption the first test checks.
    void Script(std::function<void(CHeadlessDialog&)> script) { t.platform.DialogBoxes().ScriptNext(141, std::move(script)); }
};

TEST_F(KeepAlive, OkAppliesTheSwitchAndIntervalToTheLiveSocket) {
    Connect();
    Script([](CHeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "キープアライブ設定");
        EXPECT_EQ(d.Checked(1024), 1);
        EXPECT_EQ(d.Text(1025), "1000");
        d.Type(1025, "5000");
        d.Click(IDOK);
    });
    t.view->Session().OnCmdKeepAlive();
    EXPECT_EQ(t.view->Settings().m_nKeepAliveInterval, 5000);
    EXPECT_NE(Option(IPPROTO_TCP, TCP_NODELAY), 0);
    EXPECT_NE(Option(SOL_SOCKET, SO_REUSEADDR), 0);
    EXPECT_NE(Option(SOL_SOCKET, SO_KEEPALIVE), 0);
    // The dialog's interval is in milliseconds and the socket's keep-alive times are in seconds,
    // so 5000 gives 5 for both the idle time and the probe interval.
    EXPECT_EQ(Option(IPPROTO_TCP, TCP_KEEPIDLE), 5);
    EXPECT_EQ(Option(IPPROTO_TCP, TCP_KEEPINTVL), 5);
    // The user timeout is the idle time plus one interval per probe, in milliseconds; a probe
    // count of 9, for example, gives (5 + 45) * 1000 = 50000.
    EXPECT_EQ(Option(IPPROTO_TCP, TCP_USER_TIMEOUT), (5 + 5 * Option(IPPROTO_TCP, TCP_KEEPCNT)) * 1000);

    Script([](CHeadlessDialog& d) {
        d.SetChecked(1024, 0);
        d.Click(1024);
        EXPECT_FALSE(d.Enabled(1025));
        d.Type(1025, "7000");  // still read although disabled
        d.Click(IDOK);
    });
    t.view->Session().OnCmdKeepAlive();
    EXPECT_EQ(t.view->Settings().m_bKeepAlive, 0);
    EXPECT_EQ(t.view->Settings().m_nKeepAliveInterval, 7000);
    // Unchecking the switch clears TCP_NODELAY and SO_REUSEADDR as well as keep-alive.
    EXPECT_EQ(Option(IPPROTO_TCP, TCP_NODELAY), 0);
    EXPECT_EQ(Option(SOL_SOCKET, SO_REUSEADDR), 0);
    EXPECT_EQ(Option(SOL_SOCKET, SO_KEEPALIVE), 0);
    EXPECT_EQ(Option(IPPROTO_TCP, TCP_USER_TIMEOUT), 0);
}

TEST_F(KeepAlive, EmptyIntervalIsRefusedAndANonNumberKeepsTheOldOne) {
    Script([](CHeadlessDialog& d) {
        d.Type(1025, "");
        d.Click(IDOK);
        // An empty interval shows one box and keeps the dialog open, while "abc" closes it and
        // leaves the interval at its default of 1000.
        EXPECT_FALSE(d.HasEnded());
        d.Type(1025, "abc");
        d.Click(IDOK);
    });
    t.view->Session().OnCmdKeepAlive();
    const auto boxes = t.platform.Boxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "インターバル時間を入力して下さい！");
    EXPECT_EQ(t.view->Settings().m_nKeepAliveInterval, 1000);
}

TEST_F(KeepAlive, WithoutASocketTheValuesWaitForTheNextConnection) {
    Script([](CHeadlessDialog& d) {
        d.Type(1025, "3000");
        d.Click(IDOK);
    });
    t.view->Session().OnCmdKeepAlive();
    EXPECT_EQ(t.view->Settings().m_nKeepAliveInterval, 3000);
    Connect();
    // With no socket, the 3000 ms stored in the settings takes effect at the next connection, as a
    // 3 second idle time.
    EXPECT_EQ(Option(IPPROTO_TCP, TCP_KEEPIDLE), 3);
}

TEST_F(KeepAlive, CancelChangesNothingEvenAfterTheBoxWasToggled) {
    Script([](CHeadlessDialog& d) {
        d.SetChecked(1024, 0);
        d.Click(1024);
        d.Click(IDCANCEL);
    });
    t.view->Session().OnCmdKeepAlive();
    // Cancel keeps the defaults, although the box was unchecked while the dialog was open.
    EXPECT_EQ(t.view->Settings().m_bKeepAlive, 1);
    EXPECT_EQ(t.view->Settings().m_nKeepAliveInterval, 1000);
}

}  // namespace
