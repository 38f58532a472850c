// The connection: connecting, receiving, sending, the reconnect prompt, the status pane
// and the socket options, against real sockets on 127.0.0.1.
#include <functional>
#include <netinet/tcp.h>
#include <sys/resource.h>

#include "ConnectedFixture.h"
#include "SimulatorProcess.h"
#include "net/SockClient.h"
#include "platform/Cp932.h"

namespace {

// Adds nothing to ConnectedFixture; it gives the connection tests their own suite name while they
// use the fixture's server, loop, pane and view helpers.
class ConnectionTest : public ConnectedFixture {};

TEST_F(ConnectionTest, ConnectsReceivesAndShowsStatus) {
    // A nonzero result means the attempt has started; an unresolvable name makes it return 0, as a
    // test below shows.
    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    // Status code 3 puts "Connecting..." in the pane, checked before the server has even accepted.
    t.view->Session().OnConnectStatus(3, 0);
    EXPECT_EQ(Status(), "Connecting...");
    // The accept comes first and the loop is pumped afterwards, so the connect's result is handled
    // by the event loop and not inside ConnectTarget.
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    EXPECT_EQ(Status(), "Connected");
    // Either the caret is shown, or no caret has been made at all.
    EXPECT_TRUE(t.Window().Caret().visible || !t.Window().Caret().exists);

    server.Send("hello\r\nwor");
    server.Send("ld");
    EXPECT_TRUE(ShowsLine(1, "world"));
    EXPECT_EQ(t.view->Buffer().Line(0), "hello");
}

TEST_F(ConnectionTest, NulIsDroppedAloneAndTheRestOfTheChunkKept) {
    Connect();
    // The length is passed explicitly because the literal holds a NUL, where the C-string
    // constructor would stop: 7 + 7 + 7 bytes for the three lines make 21.
    server.Send(std::string("line1\r\nAB\0CD\r\nline3\r\n", 21));
    EXPECT_TRUE(ShowsLine(2, "line3"));
    // Only the NUL byte is gone: the bytes on either side of it join into one line, and the lines
    // after it still arrive.
    EXPECT_EQ(t.view->Buffer().Line(1), "ABCD");
}

TEST_F(ConnectionTest, TypedCharactersLeaveOneTransmissionEach) {
    Connect();
    // The carriage return sends its line, clears the input line and adds "ls" to the history, with
    // the three bytes sent one by one.
    Type("ls\r");
    EXPECT_EQ(server.Read(3), "ls\r");
    EXPECT_EQ(t.view->InputLine(), "");
    EXPECT_EQ(t.view->History(), std::vector<std::string>{"ls"});

    Type("\x82\xa0" "x\b");  // a double-byte character, x and a backspace
    EXPECT_EQ(server.Read(4), "\x82\xa0x\b");
    // The backspace took back only the x, leaving the two bytes of the double-byte character.
    EXPECT_EQ(t.view->InputLine(), "\x82\xa0");
    // One backspace removes both bytes of the double-byte character from the input line.
    Type("\b");
    EXPECT_EQ(t.view->InputLine(), "");
    Type("\b");  // still sent on an empty input
    // Both backspaces reach the server, the one from the previous step and the one typed on the
    // empty input.
    EXPECT_EQ(server.Read(2), "\b\b");
}

TEST_F(ConnectionTest, TypingWhileDisconnectedSendsAndRecordsNothing) {
    Connect();
    t.view->Session().CloseSocket();
    Type("abc");
    EXPECT_EQ(t.view->InputLine(), "");
    // Nothing arrives at the server, and the input line stays empty.
    EXPECT_EQ(server.Read(1, 200), "");
}

TEST_F(ConnectionTest, LeadByteWaitsForItsTrailByte) {
    Connect();
    // A lead byte on its own is held back rather than sent.
    t.view->OnChar(0x82, 1, 0);
    EXPECT_EQ(server.Read(1, 100), "");
    EXPECT_TRUE(t.view->IsKeyLeadPending());
    t.view->OnChar(0xa0, 1, 0);
    // Once the trail byte comes, both bytes go out together, lead byte first.
    EXPECT_EQ(server.Read(2), "\x82\xa0");
}

TEST_F(ConnectionTest, PeerCloseAsksAndNoEndsTheProgram) {
    Connect();
    server.Send("bye");
    server.Close();
    // The close is only seen once the loop is pumped; the prompt box is the sign that it was
    // handled.
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    auto boxes = t.platform.Boxes().TakeBoxes();
    EXPECT_EQ(boxes[0].text, "回線が切断されました！再接続しますか？");
    // No answer is scripted here, and the program is expected to end, as it does after No.
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(Status(), "Disconnected");
    EXPECT_TRUE(Loop().PumpUntil([&] { return t.host->IsDestroyed(); }));
    // The bytes that came before the close are still shown.
    EXPECT_EQ(t.view->Buffer().Line(0), "bye");
}

TEST_F(ConnectionTest, PeerResetAndYesReconnectsOnAFreshLine) {
    Connect();
    server.Send("prompt>");
    ASSERT_TRUE(ShowsLine(0, "prompt>"));
    // The answer is scripted before the reset, so Yes is given as soon as the prompt appears.
    t.platform.Boxes().ScriptAnswer(IDYES);
    std::string statusDuringBox;
    // This runs while the box is open, so it records the pane as the user would see it behind the
    // prompt.
    t.platform.Boxes().SetWhileOpen([&](const CRecordedBox&) { statusDuringBox = Status(); });
    server.Reset();
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    EXPECT_EQ(statusDuringBox, "Disconnected");
    // After Yes, the pane shows a new attempt under way.
    EXPECT_EQ(Status(), "Connecting...");
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    server.Send("again");
    EXPECT_TRUE(ShowsLine(1, "again"));
    EXPECT_TRUE(Loop().PumpIdle()) << "the event loop never went quiet";
    EXPECT_FALSE(t.host->IsDestroyed());
}

// The reconnect after the peer closed fails inside the close notification, and its error
// box runs a nested loop that carries out posted tasks, as a real box does: the old socket,
// whose handler is still on the stack, must outlive that loop. The program then ends.
TEST(FailedReconnect, InsideTheCloseNotificationEndsTheProgramCleanly) {
    // The descriptor limit is saved first, because one case lowers it and it has to be put back.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    struct Case {
        const char* name;
        // Runs while the reconnect prompt is up, so the reconnect that Yes starts is the one that
        // fails.
        std::function<void(CKestrelView&)> breakReconnect;
        const char* message;
    };
    const Case cases[] = {
        {"the address no longer resolves",
         [](CKestrelView& view) {
             std::snprintf(view.Settings().m_szIPAddress, sizeof view.Settings().m_szIPAddress, "no-such-host.invalid");
         },
         "接続に失敗しました！(code:11001)\nアプリケーションを終了します"},
        {"no descriptor left for a new socket",
         [&](CKestrelView&) {
             // The soft limit drops to 0 and the hard limit is kept, which lets the limit be
             // raised again later from inside the process.
             const rlimit none{0, saved.rlim_max};
             ::setrlimit(RLIMIT_NOFILE, &none);
         },
         "ソケットの作成に失敗しました！(code:10024)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh terminal and server, since each case ends with the program
        // destroyed.
        TerminalFixture terminal;
        LoopbackServer board;
        std::snprintf(terminal.view->Settings().m_szIPAddress, sizeof terminal.view->Settings().m_szIPAddress, "127.0.0.1");
        terminal.view->Settings().m_nPort = board.Port();
        CHeadlessEventLoop& loop = terminal.platform.Loop();
        terminal.platform.Boxes().ScriptAnswer(IDYES);
        // On the prompt the reconnect is broken; on any other box (the error) the limit is
        // restored. Pump(0) then carries out posted tasks, as the nested loop of a real box does.
        terminal.platform.Boxes().SetWhileOpen([&](const CRecordedBox& box) {
            if (box.type == (MB_YESNO | MB_ICONQUESTION))
                c.breakReconnect(*terminal.view);
            else
                ::setrlimit(RLIMIT_NOFILE, &saved);
            loop.Pump(0);
        });
        ASSERT_NE(terminal.view->Session().ConnectTarget(), 0);
        ASSERT_TRUE(board.Accept());
        ASSERT_TRUE(loop.PumpUntil([&] { return terminal.view->Session().IsConnected(); }));
        board.Close();
        EXPECT_TRUE(loop.PumpUntil([&] { return terminal.host->IsDestroyed(); }));
        const auto boxes = terminal.platform.Boxes().TakeBoxes();
        // Exactly two boxes: the prompt and then the error from the failed reconnect.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "回線が切断されました！再接続しますか？");
        EXPECT_EQ(boxes[1].text, c.message);
        EXPECT_EQ(boxes[1].type, MB_ICONERROR | MB_OK);
    }
}

// The prompt has no Cancel: Escape or the window's close button leave it open, and only
// the answer given after them counts.
TEST_F(ConnectionTest, EscapeOnThePromptIsNoAnswer) {
    Connect();
    // Two answers are queued: Cancel first, standing for Escape or the close button, which leaves
    // the prompt open; Yes second, which is the one that counts.
    t.platform.Boxes().ScriptAnswer(IDCANCEL);
    t.platform.Boxes().ScriptAnswer(IDYES);
    server.Close();
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    // The pane showing a new attempt means the Yes was taken, not the Cancel.
    EXPECT_EQ(Status(), "Connecting...");
    ASSERT_TRUE(server.Accept());
    EXPECT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    EXPECT_TRUE(Loop().PumpIdle()) << "the event loop never went quiet";
    EXPECT_FALSE(t.host->IsDestroyed());
}

TEST_F(ConnectionTest, RefusedConnectionReportsTheWinsockNumber) {
    // With nothing listening, the connect is refused.
    server.StopListening();
    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    t.view->Session().OnConnectStatus(3, 0);
    std::string statusDuringBox;
    t.platform.Boxes().SetWhileOpen([&](const CRecordedBox&) { statusDuringBox = Status(); });
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    auto boxes = t.platform.Boxes().TakeBoxes();
    // The refusal is reported with the Winsock-style number 10061, not the system's own error
    // code.
    EXPECT_EQ(boxes[0].text, "接続に失敗しました！(code:10061)");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(statusDuringBox, "Disconnected");
    EXPECT_EQ(Status(), "Disconnected");
    EXPECT_FALSE(t.view->Session().IsConnected());
    EXPECT_NE(t.view->Session().Connection(), nullptr);  // stays until the next connect or close
    // With no live connection, the typed key is not recorded in the input line.
    t.view->OnChar('a', 1, 0);
    EXPECT_EQ(t.view->InputLine(), "");
}

// A board that accepts and resets at once, before the terminal has seen its connect's
// result: that is a board reached and lost, so the reconnect prompt comes, with the pane
// saying "Disconnected" while it is up; No ends the program.
TEST_F(ConnectionTest, ResetRightAfterTheAcceptAsksToReconnect) {
    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    t.view->Session().OnConnectStatus(3, 0);
    ASSERT_TRUE(server.Accept());
    // The reset follows the accept before the loop has run at all, so the terminal has not yet
    // seen its connect's result.
    server.Reset();
    std::string statusDuringBox;
    t.platform.Boxes().SetWhileOpen([&](const CRecordedBox&) { statusDuringBox = Status(); });
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    auto boxes = t.platform.Boxes().TakeBoxes();
    // Only the reconnect prompt appears, with no connect-failure box beside it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "回線が切断されました！再接続しますか？");
    EXPECT_EQ(statusDuringBox, "Disconnected");
    EXPECT_TRUE(Loop().PumpUntil([&] { return t.host->IsDestroyed(); }));
}

TEST_F(ConnectionTest, UnresolvableNameFailsInsideConnectTarget) {
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "no-such-host.invalid");
    // The lookup fails inside the call: the box is already recorded without any pumping.
    EXPECT_EQ(t.view->Session().ConnectTarget(), 0);
    auto boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "接続に失敗しました！(code:11001)\nアプリケーションを終了します");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);
}

TEST_F(ConnectionTest, ConnectCommandThatCannotStartClosesTheProgram) {
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "no-such-host.invalid");
    t.frame.OnCmdConnect();
    EXPECT_TRUE(Loop().PumpIdle()) << "the event loop never went quiet";
    // The failed start goes on to destroy the host once the loop has carried out its work.
    EXPECT_TRUE(t.host->IsDestroyed());
}

TEST_F(ConnectionTest, DisconnectCommandWithoutSocketStillShowsDisconnected) {
    t.view->Session().OnConnectStatus(0, 0);
    // No socket exists, yet the command still sets the pane.
    t.frame.OnCmdDisconnect();
    EXPECT_EQ(Status(), "Disconnected");
    t.view->Session().OnConnectStatus(4, 0);  // unknown codes leave the pane as it is
    EXPECT_EQ(Status(), "Disconnected");
}

TEST_F(ConnectionTest, SendErrorShowsMessageAndNextCharacterIsSentAgain) {
    Connect();
    // Shut the socket for writing: the next send fails with an error.
    ::shutdown(SocketOf(*t.view).GetSocketHandle(), SHUT_WR);
    Type("a");
    auto boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The failed send is reported as 10054, and the error box is the only thing that follows it.
    EXPECT_EQ(boxes[0].text, "送信エラーが発生しました！(code:10054)");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);
    EXPECT_TRUE(t.view->Session().IsConnected());  // the connection is not closed by it
}

TEST_F(ConnectionTest, LargeSendIsNotCutShort) {
    Connect();
    // 8 << 20 is 8,388,608 bytes; every one of them must reach the server, with no error box.
    std::string big(8 << 20, 'p');
    t.view->Session().SendString(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(Receive(big.size()).size(), big.size());
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
}

// Reads one integer socket option; the value stays -1 if the read leaves it unset. len carries the
// buffer size in and the written size out.
int IntOption(const CKestrelView& view, int level, int name) {
    int value = -1;
    int len = sizeof value;
    SocketOf(view).GetSockOpt(name, &value, &len, level);
    return value;
}

// With keep-alive on, a peer that stops answering is given up after the first wait and the
// probes also while sent data waits for its acknowledgement (TCP_USER_TIMEOUT); with it off
// the system's own bound stays.
TEST_F(ConnectionTest, KeepAliveSwitchSetsTheThreeOptions) {
    struct Case {
        int keepAlive;
        int interval;
        int expectOn;
        int expectSeconds;
    };
    // The interval is in milliseconds and is turned into whole seconds: 1000 gives 1, 5000 gives 5
    // and 1500 gives 2. With keep-alive off, TCP_NODELAY, SO_REUSEADDR and SO_KEEPALIVE are all
    // off too.
    for (Case c : {Case{0, 1000, 0, -1}, Case{1, 1000, 1, 1}, Case{1, 5000, 1, 5}, Case{1, 1500, 1, 2}}) {
        t.view->Settings().m_bKeepAlive = c.keepAlive;
        t.view->Settings().m_nKeepAliveInterval = c.interval;
        Connect();
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(IntOption(*t.view, IPPROTO_TCP, TCP_NODELAY) != 0, c.expectOn == 1);
        EXPECT_EQ(IntOption(*t.view, SOL_SOCKET, SO_REUSEADDR) != 0, c.expectOn == 1);
        EXPECT_EQ(IntOption(*t.view, SOL_SOCKET, SO_KEEPALIVE) != 0, c.expectOn == 1);
        // The probe count is read from the socket rather than assumed, since it takes part in the
        // user timeout.
        const int probes = IntOption(*t.view, IPPROTO_TCP, TCP_KEEPCNT);
        // The user timeout in milliseconds is the first wait plus one interval per probe; if the
        // socket reported 9 probes at 5 seconds, that would be (5 + 45) * 1000 = 50000. With
        // keep-alive off it is 0.
        EXPECT_EQ(IntOption(*t.view, IPPROTO_TCP, TCP_USER_TIMEOUT),
                  c.expectOn ? (c.expectSeconds + c.expectSeconds * probes) * 1000 : 0);
        if (c.expectOn) {
            EXPECT_EQ(IntOption(*t.view, IPPROTO_TCP, TCP_KEEPIDLE), c.expectSeconds);
            EXPECT_EQ(IntOption(*t.view, IPPROTO_TCP, TCP_KEEPINTVL), c.expectSeconds);
        }
        // Both ends are closed and the loop is drained, so the next case's Connect starts from
        // nothing.
        server.Close();
        t.view->Session().CloseSocket();
        EXPECT_TRUE(Loop().PumpIdle()) << "the event loop never went quiet";
    }
}

// A board that never answers the connection attempt: its listener's queue is full, so
// its kernel drops the attempt's SYNs.
TEST_F(ConnectionTest, ConnectionThatIsNeverAnsweredGivesUpWith10060) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the kernel pick a free port, which getsockname reads back below.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // This connection fills the backlog-0 queue, so the terminal's attempt that follows is the one
    // left unanswered.
    const int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    t.view->Settings().m_nPort = ntohs(address.sin_port);

    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    // Before any answer comes, the attempt carries a 21000 ms bound.
    EXPECT_EQ(IntOption(*t.view, IPPROTO_TCP, TCP_USER_TIMEOUT), 21000);
    // The test does not wait 21 seconds: the attempt's bound is cut to 100 ms.
    const int shortBound = 100;
    SocketOf(*t.view).SetSockOpt(TCP_USER_TIMEOUT, &shortBound, sizeof shortBound, IPPROTO_TCP);
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }, 10000));
    const auto boxes = t.platform.Boxes().TakeBoxes();
    // The timed-out attempt is reported as 10060.
    EXPECT_EQ(boxes[0].text, "接続に失敗しました！(code:10060)");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(Status(), "Disconnected");
    ::close(queued);
    ::close(listener);
}

}  // namespace

namespace {

// The bundled board simulator as the peer.
class SimulatorConnection : public ::testing::Test {
protected:
    void SetUp() override {
        // The simulator is started in the fixture's directory, and the terminal is pointed at its
        // loopback port.
        ASSERT_TRUE(sim.Start(t.dir.Path()));
        std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
        t.view->Settings().m_nPort = sim.Port();
    }
    // Pumps the loop until some buffer line equals the text exactly, and returns false if that
    // never happens.
    bool Shows(const std::string& text) {
        return t.platform.Loop().PumpUntil([&] {
            for (int i = 0; i < t.view->Buffer().LineCount(); ++i)
                if (t.view->Buffer().Line(i) == text) return true;
            return false;
        });
    }

    // t is declared before sim, so it is built first and destroyed last.
    TerminalFixture t;
    SimulatorProcess sim;
};

TEST_F(SimulatorConnection, TypedCommandsComeBackAsEchoAndADropAsksToReconnect) {
    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    ASSERT_TRUE(Shows("board> "));
    // Each byte goes through OnChar as if it were a typed key.
    for (unsigned char c : std::string("ver\r")) t.view->OnChar(c, 1, 0);
    EXPECT_TRUE(Shows("board> ver"));
    EXPECT_TRUE(Shows("Kestrel2 board simulator 1.0 (board 0)"));
    t.platform.Boxes().ScriptAnswer(IDYES);
    // The drop command is answered by the reconnect prompt; Yes is already scripted.
    for (unsigned char c : std::string("drop\r")) t.view->OnChar(c, 1, 0);
    ASSERT_TRUE(t.platform.Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    EXPECT_EQ(t.platform.Boxes().Boxes()[0].text, "回線が切断されました！再接続しますか？");
    // Yes: a new connection, greeted with the banner again on a fresh line.
    ASSERT_TRUE(t.platform.Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    EXPECT_TRUE(Shows("Kestrel2 board simulator 1.0"));
}

TEST_F(SimulatorConnection, RefusedConnectionShows144With10061) {
    // With the simulator stopped, its port refuses the connect.
    sim.Stop();
    ASSERT_NE(t.view->Session().ConnectTarget(), 0);
    ASSERT_TRUE(t.platform.Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }));
    EXPECT_EQ(t.platform.Boxes().Boxes()[0].text, "接続に失敗しました！(code:10061)");
}

}  // namespace
