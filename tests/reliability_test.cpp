// The terminal under faults of its board and its disk: connections closed, reset or gone
// silent at any point of the output, a terminal killed while it logs, a log folder that
// changes under it. Real sockets on 127.0.0.1 and real processes; the tests print their
// figures in lines that start with "[reliability]".
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/tcp.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "FaultyBoard.h"
#include "SimulatorProcess.h"
#include "StreamCheck.h"
#include "TerminalFixture.h"
#include "net/SockClient.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kLogStart = 32777;
constexpr UINT kLogStop = 32778;
constexpr int kBoundMs = 60000;     // no wait of these tests may take longer
constexpr long kMaxPasses = 10000000;  // nor any loop more passes
constexpr size_t kLineBytes = 80;   // 78 characters and CR LF
const char* const kReconnectPrompt = "回線が切断されました！再接続しますか？";
const char* const kInstanceKey = "X000N00";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where `actual` first differs from `expected`, for a message that does not print megabytes.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    if (at == actual.size() && at == expected.size()) return "";
    return "differs at byte " + std::to_string(at) + " of " + std::to_string(actual.size()) + " (expected " +
           std::to_string(expected.size()) + "): \"" + actual.substr(at, 40) + "\" instead of \"" +
           expected.substr(at, 40) + "\"";
}

// The number a numbered line starts with; 0 for any other line.
unsigned long long LineNumber(const std::string& line) { return std::strtoull(line.substr(0, 8).c_str(), nullptr, 10); }

// The number of the last completed numbered line in the view, 0 when there is none.
unsigned long long LastCompletedNumber(const CKestrelView& view) {
    if (view.Buffer().IsEmpty() || view.Buffer().CurLine() < 1) return 0;
    return LineNumber(view.Buffer().Line(view.Buffer().CurLine() - 1));
}

// Points the terminal at a board on 127.0.0.1.
void Aim(TerminalFixture& t, int port) {
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
    t.view->Settings().m_nPort = port;
}

// Gives the terminal an instance key and a log folder of its own; the log file's path.
std::string PrepareLog(TerminalFixture& t) {
    t.app.m_strInstanceKey = kInstanceKey;
    const std::string folder = t.dir.Path() + "/logs";
    ::mkdir(folder.c_str(), 0700);
    std::snprintf(t.frame.m_szLogFolder, sizeof t.frame.m_szLogFolder, "%s", folder.c_str());
    return folder + "/Kestrel2(" + kInstanceKey + ").log";
}

size_t ShownBytes(const CKestrelView& view) {
    size_t bytes = 0;
    for (const std::string& line : ShownLines(view)) bytes += line.size();
    return bytes;
}

int FailedParts() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// What one test did, printed in a stable form and kept as test properties.
struct Figures {
    int dropped = 0;   // connections the board ended or the terminal was killed on
    int survived = 0;  // of those, the ones after which every check held
    int inputs = 0;    // cases run
    size_t bytesReceived = 0;
    size_t bytesCompared = 0;

    void Report(const std::string& name) const {
        std::printf("[reliability] %s: dropped=%d survived=%d inputs=%d bytes_received=%zu bytes_compared=%zu\n",
                    name.c_str(), dropped, survived, inputs, bytesReceived, bytesCompared);
        ::testing::Test::RecordProperty("connections_dropped", dropped);
        ::testing::Test::RecordProperty("connections_survived", survived);
        ::testing::Test::RecordProperty("inputs", inputs);
        ::testing::Test::RecordProperty("bytes_received", std::to_string(bytesReceived));
        ::testing::Test::RecordProperty("bytes_compared", std::to_string(bytesCompared));
    }
};

// A terminal connected to a FaultyBoard, logging into its own folder when asked.
class Session {
public:
    explicit Session(int keepAlive = 1) : logFile(PrepareLog(t)) {
        Aim(t, board.Port());
        t.view->Settings().m_bKeepAlive = keepAlive;
        t.view->Settings().m_nKeepAliveInterval = 1000;
    }
    CHeadlessEventLoop& Loop() { return t.platform.Loop(); }
    std::string Log() const { return ReadFile(logFile); }
    void StartLog() { t.frame.OnCommand(kLogStart); }

    bool Connect() {
        return t.view->Session().ConnectTarget() != 0 && board.Accept() &&
               Loop().PumpUntil([&] { return t.view->Session().IsConnected(); });
    }
    // Pumps the terminal while the board hands its stream to the kernel; false when the
    // bound ran out first.
    bool PumpWhileSending() {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kBoundMs);
        for (long pass = 0; pass < kMaxPasses && Clock::now() < deadline; ++pass) {
            if (board.Flush()) return true;
            Loop().Pump(1);
        }
        return false;
    }
    bool PromptShown(int timeoutMs = kBoundMs) {
        return Loop().PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }, timeoutMs);
    }
    // The prompt's default answer, No, closes the window.
    bool WindowClosed() { return Loop().PumpUntil([&] { return t.host->IsDestroyed(); }); }

    TerminalFixture t;
    FaultyBoard board;
    const std::string logFile;
};

void ExpectOnePrompt(CHeadlessPlatform& platform) {
    const std::vector<CRecordedBox>& boxes = platform.Boxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kReconnectPrompt);
}

// ---------------------------------------------------------------------------------------------
// The board ends the connection

enum class Ending { Close, Reset };

struct EndingCase {
    const char* name;
    Ending ending;
    std::string (*line)(std::uint64_t);
    size_t bytes;  // the stream is cut after this many bytes: in a line or after a lead byte
};

// The board sends a stream of numbered lines and ends the connection right after its last
// byte, with data still in flight. After an orderly close every byte must be shown; after a
// reset the kernel throws away what the board had not yet got acknowledged, so the view
// shows some prefix, at least as long as what was acknowledged. Either way the buffer and
// the log must be exactly what that prefix gives (a lead byte left without its trail byte
// counts whether the view holds it back or has stored it), and the prompt must come once.
TEST(BoardEndsConnection, EveryLineReceivedBeforeTheEndIsKeptAndThePromptComesOnce) {
    constexpr size_t kFlood = 6u << 20;
    constexpr size_t kAfterLead = 9 + 2 * 5 + 1;  // the lead byte of a line's sixth character
    const EndingCase cases[] = {
        {"orderly close in a line", Ending::Close, NumberedLine, 40 * kLineBytes + 37},
        {"reset in a line", Ending::Reset, NumberedLine, 40 * kLineBytes + 37},
        {"orderly close after a lead byte", Ending::Close, JapaneseLine, 40 * kLineBytes + kAfterLead},
        {"reset after a lead byte", Ending::Reset, JapaneseLine, 40 * kLineBytes + kAfterLead},
        {"orderly close in a line of a 6 MB flood", Ending::Close, NumberedLine, kFlood + 41},
        {"reset in a line of a 6 MB flood", Ending::Reset, NumberedLine, kFlood + 41},
        {"orderly close after a lead byte of a 6 MB flood", Ending::Close, JapaneseLine,
         kFlood / kLineBytes * kLineBytes + kAfterLead},
        {"reset after a lead byte of a 6 MB flood", Ending::Reset, JapaneseLine,
         kFlood / kLineBytes * kLineBytes + kAfterLead},
    };
    Figures figures;
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int failedBefore = FailedParts();
        const std::string stream = LinesOf(c.line, 1, c.bytes / kLineBytes + 1).substr(0, c.bytes);
        Session s;
        s.StartLog();
        ASSERT_TRUE(s.Connect());
        s.board.Send(stream);
        ASSERT_TRUE(s.PumpWhileSending());
        const size_t acknowledged = s.board.Acknowledged();
        if (c.ending == Ending::Close)
            s.board.Close();
        else
            s.board.Reset();
        ASSERT_TRUE(s.PromptShown());

        const CKestrelView& view = *s.t.view;
        EXPECT_EQ(BrokenInvariant(view), "");
        const size_t shown = ShownPrefix(view, stream);
        ASSERT_NE(shown, std::string::npos) << "the buffer is not what any prefix of the stream gives";
        if (c.ending == Ending::Close) {
            EXPECT_EQ(shown, stream.size());
        } else {
            // A CR at the end of what arrived shows nothing, so the prefix may be one longer.
            const size_t longest = shown < stream.size() && stream[shown] == '\r' ? shown + 1 : shown;
            EXPECT_GE(longest, acknowledged);
        }

        ASSERT_TRUE(s.WindowClosed());
        EXPECT_TRUE(s.Loop().PumpIdle()) << "the event loop never went quiet";
        ExpectOnePrompt(s.t.platform);
        // Closing the window ended the log with the unfinished line, without a held lead byte.
        const std::string log = s.Log();
        const size_t held = view.Buffer().HeldLead() != 0 ? 1 : 0;
        EXPECT_EQ(FirstDifference(log, stream.substr(0, shown - held)), "");

        std::printf("[reliability] board ends the connection, %s: sent=%zu unacknowledged_at_end=%zu shown=%zu\n",
                    c.name, stream.size(), stream.size() - acknowledged, shown);
        ++figures.dropped;
        ++figures.inputs;
        figures.survived += FailedParts() == failedBefore ? 1 : 0;
        figures.bytesReceived += shown;
        figures.bytesCompared += log.size() + ShownBytes(view);
    }
    figures.Report("board ends the connection");
}

// The board simulator ends the connection while its `lines` command streams: `drop` and
// `abort` typed during the output (it reads them once the output is queued, so a drop still
// delivers everything, while an abort throws away what its kernel had not sent yet), and a
// board reset, which closes at once in the middle of an output too long to finish first.
TEST(BoardSimulatorEndsConnection, DropAbortAndResetDuringLinesOutput) {
    const std::string kBanner = "Kestrel2 board simulator 1.0\r\nBoard 0 ready. Type help.\r\nboard> ";
    struct Case {
        const char* name;
        std::string typed;  // typed during the output; empty: the board is reset instead
        std::uint64_t lines;
        std::string end;    // what the board sends after the lines
        bool complete;      // everything must arrive
    } cases[] = {
        {"drop", "drop\r", 50000, "board> drop\r\nConnection closed by board.\r\n", true},
        {"abort", "abort\r", 50000, "board> abort\r\n", false},
        {"board reset", "", 100000000, "board> ", false},
    };
    Figures figures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int failedBefore = FailedParts();
        TerminalFixture t;
        SimulatorProcess sim;
        ASSERT_TRUE(sim.Start(t.dir.Path()));
        const std::string logFile = PrepareLog(t);
        t.frame.OnCommand(kLogStart);
        Aim(t, sim.Port());
        CHeadlessEventLoop& loop = t.platform.Loop();
        ASSERT_NE(t.view->Session().ConnectTarget(), 0);
        ASSERT_TRUE(loop.PumpUntil([&] { return t.view->Buffer().LineCount() == 3; }));
        const std::string command = "lines " + std::to_string(c.lines);
        for (unsigned char ch : command + "\r") t.view->OnChar(ch, 1, 0);
        ASSERT_TRUE(loop.PumpUntil([&] { return LastCompletedNumber(*t.view) >= 100; }, kBoundMs));
        if (c.typed.empty()) {
            const std::string state = t.dir.Path() + "/board0.state";
            std::ofstream(state + ".tmp") << "resets=1\n";
            ASSERT_EQ(std::rename((state + ".tmp").c_str(), state.c_str()), 0);
        } else {
            for (unsigned char ch : c.typed) t.view->OnChar(ch, 1, 0);
        }
        ASSERT_TRUE(loop.PumpUntil([&] { return !t.platform.Boxes().Boxes().empty(); }, kBoundMs));

        EXPECT_EQ(BrokenInvariant(*t.view), "");
        // What the board sent, as far as the view can have got: up to the line after the
        // highest numbered line it shows.
        std::uint64_t highest = 0;
        for (int i = 0; i < t.view->Buffer().LineCount(); ++i)
            highest = std::max<std::uint64_t>(highest, LineNumber(t.view->Buffer().Line(i)));
        const std::uint64_t sentLines = std::min<std::uint64_t>(c.lines, highest + 1);
        const std::string transcript = kBanner + command + "\r\n" + LinesOf(NumberedLine, 1, sentLines) +
                                       (sentLines == c.lines ? c.end : "");
        const size_t shown = ShownPrefix(*t.view, transcript);
        ASSERT_NE(shown, std::string::npos) << "the buffer is not what any prefix of the output gives";
        if (c.complete) {
            EXPECT_EQ(shown, transcript.size());
        }
        if (c.typed.empty()) {
            EXPECT_LT(highest, c.lines) << "the reset came after the output";
        }
        ASSERT_TRUE(loop.PumpUntil([&] { return t.host->IsDestroyed(); }));
        EXPECT_TRUE(loop.PumpIdle()) << "the event loop never went quiet";
        ExpectOnePrompt(t.platform);
        const std::string log = ReadFile(logFile);
        const size_t held = t.view->Buffer().HeldLead() != 0 ? 1 : 0;
        EXPECT_EQ(FirstDifference(log, transcript.substr(0, shown - held)), "");
        EXPECT_EQ(sim.Stop(), 0);

        std::printf("[reliability] board simulator ends the connection, %s: highest_line_shown=%llu shown=%zu of %zu\n",
                    c.name, static_cast<unsigned long long>(highest), shown, transcript.size());
        ++figures.dropped;
        ++figures.inputs;
        figures.survived += FailedParts() == failedBefore ? 1 : 0;
        figures.bytesReceived += shown;
        figures.bytesCompared += log.size() + ShownBytes(*t.view);
    }
    figures.Report("board simulator ends the connection");
}

// ---------------------------------------------------------------------------------------------
// The board stays connected but sends nothing

// With or without keep-alive, a board that accepted and never sends keeps the terminal
// connected (its kernel answers the probes) and what the user types still reaches it.
TEST(SilentBoard, StaysConnectedShowsNothingAndTypingReachesTheBoard) {
    Figures figures;
    for (int keepAlive : {0, 1}) {
        SCOPED_TRACE(keepAlive ? "keep-alive every second" : "no keep-alive");
        Session s(keepAlive);
        ASSERT_TRUE(s.Connect());
        // Long enough for keep-alive probes to go out and be answered.
        const auto until = Clock::now() + std::chrono::milliseconds(3500);
        for (long pass = 0; pass < kMaxPasses && Clock::now() < until; ++pass) s.Loop().Pump(20);
        EXPECT_TRUE(s.t.view->Session().IsConnected());
        EXPECT_TRUE(s.t.platform.Boxes().Boxes().empty());
        EXPECT_EQ(s.t.host->GetPaneText(1), "Connected");
        for (unsigned char ch : std::string("ver\r")) s.t.view->OnChar(ch, 1, 0);
        EXPECT_EQ(s.board.Read(4), "ver\r");
        EXPECT_TRUE(s.Loop().PumpIdle()) << "the event loop never went quiet";
        EXPECT_TRUE(s.t.view->Buffer().IsEmpty());
        EXPECT_EQ(s.t.view->Buffer().LineCount(), 0);
        ++figures.inputs;
    }
    figures.Report("silent board");
}

// ---------------------------------------------------------------------------------------------
// The board stops answering altogether

// The board's kernel stops acknowledging (see FaultyBoard::StopAnswering), so nothing tells
// the terminal that the board is gone but its keep-alive probes going unanswered: with
// keep-alive on (1 s before the first probe and between probes) the drop is noticed after
// the probe count's worth of probes (about 10 s with Linux's 9), and as soon when a byte
// typed after the stop waits for its acknowledgement (no probes go out then; the kernel's
// retransmissions alone would take about 15 minutes); without keep-alive the idle
// connection stays up. The waits are bounded at three times that, and at a little more.
TEST(StoppedBoard, KeepAliveNoticesTheDropAndWithoutItTheConnectionStays) {
    struct Case {
        int keepAlive;
        const char* typed;  // sent after the stop, never acknowledged
        int waitMs;
    } cases[] = {{1, "", 30000}, {1, "x", 30000}, {0, "", 12000}};
    Figures figures;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keepAlive ? "keep-alive every second" : "no keep-alive") +
                     (*c.typed ? ", data in flight" : ", idle"));
        const int failedBefore = FailedParts();
        Session s(c.keepAlive);
        ASSERT_TRUE(s.Connect());
        int probes = 0;
        int length = sizeof probes;
        SocketOf(*s.t.view).GetSockOpt(TCP_KEEPCNT, &probes, &length, IPPROTO_TCP);
        if (!s.board.StopAnswering())
            GTEST_SKIP() << "no socket filter can be attached here (" << std::strerror(errno)
                         << "), so the board cannot be made to stop answering";
        const auto start = Clock::now();
        for (unsigned char ch : std::string(c.typed)) s.t.view->OnChar(ch, 1, 0);
        const bool noticed = s.PromptShown(c.waitMs);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        ++figures.inputs;
        if (c.keepAlive) {
            EXPECT_TRUE(noticed) << "not noticed within " << c.waitMs << " ms";
            ASSERT_TRUE(s.WindowClosed());
            EXPECT_TRUE(s.Loop().PumpIdle()) << "the event loop never went quiet";
            ExpectOnePrompt(s.t.platform);
            ++figures.dropped;
            figures.survived += FailedParts() == failedBefore ? 1 : 0;
            std::printf("[reliability] stopped board: keepalive_interval_ms=1000 probes=%d unacknowledged_bytes=%zu "
                        "noticed_after_ms=%lld\n",
                        probes, std::strlen(c.typed), static_cast<long long>(elapsed));
            ::testing::Test::RecordProperty(*c.typed ? "keepalive_noticed_after_ms_data_in_flight"
                                                     : "keepalive_noticed_after_ms",
                                            std::to_string(elapsed));
        } else {
            EXPECT_FALSE(noticed);
            EXPECT_TRUE(s.t.view->Session().IsConnected());
        }
    }
    figures.Report("stopped board");
}

// ---------------------------------------------------------------------------------------------
// The terminal is killed while it logs

// The child: a logging terminal that reports, after every pass of its event loop (which
// ends by flushing the log), the number of the last line it has completed.
[[noreturn]] void RunLoggingTerminal(TerminalFixture& t, int port, int report) {
    t.frame.OnCommand(kLogStart);
    if (t.frame.m_bLogging != 1) ::_exit(2);
    Aim(t, port);
    if (t.view->Session().ConnectTarget() == 0) ::_exit(3);
    unsigned long long reported = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBoundMs);
    for (long pass = 0; pass < kMaxPasses && Clock::now() < deadline; ++pass) {
        t.platform.Loop().Pump(20);
        const unsigned long long done = LastCompletedNumber(*t.view);
        if (done != reported && ::write(report, &done, sizeof done) == static_cast<ssize_t>(sizeof done))
            reported = done;
    }
    ::_exit(4);
}

// Kills the child when the test leaves early.
struct ChildProcess {
    pid_t pid;
    ~ChildProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Reads the child's reports; the latest is the highest.
struct Reports {
    explicit Reports(int from) : fd(from) {}
    int fd;
    unsigned long long latest = 0;
    std::string partial;
    void Read() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            partial.append(buffer, static_cast<size_t>(n));
            while (partial.size() >= sizeof latest) {
                std::memcpy(&latest, partial.data(), sizeof latest);
                partial.erase(0, sizeof latest);
            }
        }
    }
};

// A terminal logging a flood is killed with SIGKILL at random points of it: its log must
// hold at least every line it had completed when it last reported, each exactly as sent,
// and nothing but a prefix of the stream.
TEST(LogUnderSigkill, HoldsEveryLineCompletedBeforeTheKill) {
    constexpr int kKills = 5;
    constexpr std::uint64_t kLines = 40000;  // 3.2 MB
    const std::string stream = LinesOf(NumberedLine, 1, kLines);
    const unsigned seed = 20240917;
    std::mt19937 random(seed);
    Figures figures;
    std::string kills;
    for (int round = 0; round < kKills; ++round) {
        const std::uint64_t killAt = 1000 + random() % (kLines - 2000);
        SCOPED_TRACE("kill after line " + std::to_string(killAt));
        const int failedBefore = FailedParts();
        // Made before the fork: the child runs the terminal, this side removes its folder.
        TerminalFixture t;
        const std::string logFile = PrepareLog(t);
        FaultyBoard board;
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        ::fcntl(report[0], F_SETFL, O_NONBLOCK);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(report[0]);
            RunLoggingTerminal(t, board.Port(), report[1]);
        }
        ChildProcess child{pid};
        ::close(report[1]);
        Reports reports(report[0]);
        ASSERT_TRUE(board.Accept());
        board.Send(stream);
        bool killed = false;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kBoundMs);
        for (long pass = 0; pass < kMaxPasses && !killed && Clock::now() < deadline; ++pass) {
            const bool flushed = board.Flush();
            pollfd fds[2] = {{report[0], POLLIN, 0},
                             {board.Connection(), static_cast<short>(flushed ? 0 : POLLOUT), 0}};
            ::poll(fds, 2, 20);
            reports.Read();
            if (reports.latest >= killAt) {
                // A little later, so that the kill lands anywhere in the child's pass.
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
                killed = ::kill(pid, SIGKILL) == 0;
            }
        }
        ASSERT_TRUE(killed) << "the terminal reported line " << reports.latest << " last";
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        child.pid = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        reports.Read();  // what the child wrote before it died
        ::close(report[0]);

        const std::string log = ReadFile(logFile);
        EXPECT_EQ(FirstDifference(log, stream.substr(0, log.size())), "");
        size_t completed = 0;
        for (size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += 2) ++completed;
        EXPECT_GE(completed, reports.latest);
        kills += " " + std::to_string(reports.latest) + "/" + std::to_string(completed);

        ++figures.dropped;
        ++figures.inputs;
        figures.survived += FailedParts() == failedBefore ? 1 : 0;
        figures.bytesReceived += reports.latest * kLineBytes;
        figures.bytesCompared += log.size();
    }
    std::printf("[reliability] log under SIGKILL: seed=%u reported/logged lines:%s\n", seed, kills.c_str());
    figures.Report("log under SIGKILL");
}

// ---------------------------------------------------------------------------------------------
// The log's folder or file changes under it

// Faults of another program or the user while the log is open: the already open file keeps
// every line (the log appends, so after a truncation the next lines start the file again
// rather than after a hole). Mode bits only govern opening, which the open file no longer
// needs (and for root they govern nothing).
TEST(LogFaults, TheOpenLogKeepsTakingLines) {
    struct Case {
        const char* name;
        int (*fault)(const std::string& folder, const std::string& file);
        bool keepsEarlierLines;
    } cases[] = {
        {"folder made read-only",
         [](const std::string& folder, const std::string&) { return ::chmod(folder.c_str(), 0500); }, true},
        {"file made read-only",
         [](const std::string&, const std::string& file) { return ::chmod(file.c_str(), 0400); }, true},
        {"file truncated by another program",
         [](const std::string&, const std::string& file) { return ::truncate(file.c_str(), 0); }, false},
    };
    Figures figures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        const std::string folder = s.t.frame.m_szLogFolder;
        s.StartLog();
        ASSERT_EQ(s.t.frame.m_bLogging, 1);
        s.t.Out(LinesOf(NumberedLine, 1, 100));
        s.Loop().Pump(0);
        ASSERT_EQ(c.fault(folder, s.logFile), 0) << std::strerror(errno);
        s.t.Out(LinesOf(NumberedLine, 101, 200) + "partial");
        s.Loop().Pump(0);
        const std::string later = LinesOf(NumberedLine, 101, 200);
        const std::string expected = c.keepsEarlierLines ? LinesOf(NumberedLine, 1, 100) + later : later;
        const std::string whileOpen = s.Log();
        EXPECT_EQ(FirstDifference(whileOpen, expected), "");
        s.t.frame.OnCommand(kLogStop);
        EXPECT_EQ(s.t.frame.m_bLogging, 0);
        const std::string stopped = s.Log();
        EXPECT_EQ(FirstDifference(stopped, expected + "partial"), "");
        ::chmod(folder.c_str(), 0700);
        ++figures.inputs;
        figures.bytesCompared += whileOpen.size() + stopped.size();
    }
    figures.Report("log faults");
}

// ---------------------------------------------------------------------------------------------
// A lead byte that is the last byte of the first data the view receives while its buffer is
// empty (at the start of a session, or after Clear) is kept with its trail byte.
TEST(BoardSendsJapanese, LeadByteAloneInTheFirstDataIsKept) {
    for (bool afterClear : {false, true}) {
        SCOPED_TRACE(afterClear ? "after Clear" : "at the start of the session");
        Session s;
        ASSERT_TRUE(s.Connect());
        if (afterClear) {
            s.board.Send("earlier\r\n");
            ASSERT_TRUE(s.board.Flush());
            ASSERT_TRUE(s.Loop().PumpUntil([&] { return s.t.view->Buffer().LineCount() == 2; }));
            s.t.view->ClearBuffer();
        }
        s.board.Send("\x82");
        ASSERT_TRUE(s.board.Flush());
        ASSERT_TRUE(s.Loop().PumpUntil([&] { return s.t.view->Buffer().HeldLead() != 0; }));
        s.board.Send("\xA0 ok\r\n");
        ASSERT_TRUE(s.board.Flush());
        ASSERT_TRUE(s.Loop().PumpUntil([&] { return s.t.view->Buffer().LineCount() == 2; }));
        EXPECT_EQ(s.t.view->Buffer().Line(0), "\x82\xA0 ok");
    }
}

}  // namespace
