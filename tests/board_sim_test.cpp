// The board simulator as a user's terminal sees it: the real program on 127.0.0.1, driven
// through its socket, with its state folder in a scratch directory.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ScratchDir.h"
#include "SimulatorProcess.h"
#include "WaitUntil.h"
#include "platform/Cp932.h"


namespace {

constexpr int kTimeoutMs = 10000;
const std::string kBanner = "Kestrel2 board simulator 1.0\r\nBoard 0 ready. Type help.\r\nboard> ";
const std::string kVersionReply = "Kestrel2 board simulator 1.0 (board 0)\r\nboard> ";

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

void Send(const Socket& sock, const std::string& bytes) {
    ASSERT_EQ(::send(sock.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Sends one byte per segment, as the terminal does while the user types.
void SendBytewise(const Socket& sock, const std::string& bytes) {
    for (char c : bytes) Send(sock, std::string(1, c));
}

// Everything received until the data ends with `marker`, the peer closes or the time is up
// (between two reads, or in all: a peer that never stops).
std::string ReadUntil(const Socket& sock, const std::string& marker, int timeoutMs = kTimeoutMs) {
    std::string data;
    const CDeadline deadline(std::chrono::seconds(30));
    while ((data.size() < marker.size() || data.compare(data.size() - marker.size(), marker.size(), marker) != 0) &&
           !deadline.Passed()) {
        pollfd p{sock.fd(), POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) break;
        char buffer[4096];
        ssize_t got = ::recv(sock.fd(), buffer, sizeof buffer, 0);
        if (got <= 0) break;
        data.append(buffer, static_cast<size_t>(got));
    }
    return data;
}

// Everything received until the connection ends; `error` is 0 for an orderly close,
// else the errno of the failed recv (-1 when the time ran out).
std::string ReadUntilClosed(const Socket& sock, int& error) {
    std::string data;
    error = -1;
    const CDeadline deadline(std::chrono::seconds(30));
    while (!deadline.Passed()) {
        pollfd p{sock.fd(), POLLIN, 0};
        if (::poll(&p, 1, kTimeoutMs) <= 0) return data;
        char buffer[4096];
        ssize_t got = ::recv(sock.fd(), buffer, sizeof buffer, 0);
        if (got <= 0) {
            error = got == 0 ? 0 : errno;
            return data;
        }
        data.append(buffer, static_cast<size_t>(got));
    }
    return data;  // error stays -1: the time ran out
}

class BoardSimTest : public ::testing::Test {
protected:
    // The simulator's options besides the port and the state folder.
    virtual std::vector<std::string> MoreOptions() const { return {}; }

    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_TRUE(m_sim.Start(m_dir.Path(), 0, MoreOptions()));
        m_port = m_sim.Port();
    }

    void TearDown() override { EXPECT_EQ(m_sim.Stop(), 0); }

    int Connect() const {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Without Nagle, bytes sent one by one leave in segments of their own.
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(m_port));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Replaces the board's state file the way the board library does: temp file, rename.
    void WriteState(const std::string& text) {
        std::string path = m_dir.Path() + "/board0.state";
        {
            std::ofstream file(path + ".tmp", std::ios::binary);
            file << text;
        }
        ASSERT_EQ(std::rename((path + ".tmp").c_str(), path.c_str()), 0);
    }

private:
    ScratchDir m_dir;
    SimulatorProcess m_sim;
    int m_port = 0;
};

TEST_F(BoardSimTest, GreetsWithBannerAndPrompt) {
    Socket sock(Connect());
    EXPECT_EQ(ReadUntil(sock, "board> "), kBanner);
}

TEST_F(BoardSimTest, EchoesEachByteAsItArrives) {
    Socket sock(Connect());
    ReadUntil(sock, "board> ");
    // The lead and trail byte of 日 come in separate segments, like everything else.
    for (std::string byte : {"v", "e", "\x93", "\xFA", "\x08", "r"}) {
        Send(sock, byte);
        std::string echo = byte == "\x08" ? "\b\b  \b\b" : byte;
        EXPECT_EQ(ReadUntil(sock, echo), echo);
    }
    Send(sock, "\r");
    EXPECT_EQ(ReadUntil(sock, "board> "), "\r\n" + kVersionReply);
}

// Each case is sent in one segment and, on another connection, one byte per segment.
TEST_F(BoardSimTest, LineEditingDoesNotDependOnChunking) {
    struct Case {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"single-byte backspace", "ab\x08\r", "ab\b \b\r\nunknown command: a\r\nboard> "},
        {"DEL erases too", "vex\x7Fr\r", "vex\b \br\r\n" + kVersionReply},
        {"double-byte backspace", "a\x93\xFA\x08\r", "a\x93\xFA\b\b  \b\b\r\nunknown command: a\r\nboard> "},
        {"backspace on empty line", "\x08\x7F\r", "\r\nboard> "},
        {"double-byte kept whole", "x\x83\x5C\r", "x\x83\x5C\r\nunknown command: x\x83\x5C\r\nboard> "},
        {"other controls ignored", "v\te\x01r\r", "ver\r\n" + kVersionReply},
        {"CR LF is one line end", "ver\r\nx\r", "ver\r\n" + kVersionReply + "x\r\nunknown command: x\r\nboard> "},
        {"LF CR is one line end", "ver\n\rx\r", "ver\r\n" + kVersionReply + "x\r\nunknown command: x\r\nboard> "},
        {"CR CR is two", "ver\r\r", "ver\r\n" + kVersionReply + "\r\nboard> "},
        {"LF alone ends a line", "ver\n", "ver\r\n" + kVersionReply},
    };
    for (const Case& c : cases) {
        for (bool bytewise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bytewise ? ", byte by byte" : ", one segment"));
            Socket sock(Connect());
            ReadUntil(sock, "board> ");
            if (bytewise) {
                SendBytewise(sock, c.input);
            } else {
                Send(sock, c.input);
            }
            EXPECT_EQ(ReadUntil(sock, c.output), c.output);
        }
    }
}

TEST_F(BoardSimTest, LfInNextSegmentAfterCrIsNoSecondLine) {
    Socket sock(Connect());
    ReadUntil(sock, "board> ");
    Send(sock, "ver\r");
    ReadUntil(sock, kVersionReply);
    Send(sock, "\nx\r");
    EXPECT_EQ(ReadUntil(sock, "board> "), "x\r\nunknown command: x\r\nboard> ");
}

TEST_F(BoardSimTest, LinesPrintsNumberedLinesOf78Characters) {
    Socket sock(Connect());
    ReadUntil(sock, "board> ");
    Send(sock, "lines 3\r");
    EXPECT_EQ(ReadUntil(sock, "board> "),
              "lines 3\r\n"
              "       1 !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcde\r\n"
              "       2 \"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdef\r\n"
              "       3 #$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefg\r\n"
              "board> ");
    for (const char* bad : {"lines", "lines x", "lines 100000001", "lines 1 2"}) {
        Send(sock, std::string(bad) + "\r");
        EXPECT_EQ(ReadUntil(sock, "board> "), std::string(bad) + "\r\nusage: lines N (N up to 100000000)\r\nboard> ");
    }
}

// The reader lags far behind the stream; nothing may be lost, and a command typed during
// the stream runs after it.
TEST_F(BoardSimTest, LargeOutputReachesASlowReaderCompletely) {
    constexpr int kLines = 200000;
    Socket sock(Connect());
    ReadUntil(sock, "board> ");
    Send(sock, "lines " + std::to_string(kLines) + "\rver\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::string pending;
    std::string versionLine;
    int count = 0;
    bool wellFormed = true;
    bool typedLineSeen = false;
    for (int chunk = 0; !(typedLineSeen && pending == "board> "); ++chunk) {
        if (chunk % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pollfd p{sock.fd(), POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, kTimeoutMs), 0) << "after " << count << " lines";
        char buffer[1000];
        ssize_t got = ::recv(sock.fd(), buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0) << "after " << count << " lines";
        pending.append(buffer, static_cast<size_t>(got));
        size_t start = 0;
        for (size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
            std::string line = pending.substr(start, end - start);
            if (line == "lines " + std::to_string(kLines)) continue;  // the echo
            if (line == "board> ver") {
                typedLineSeen = true;
            } else if (typedLineSeen) {
                versionLine = line;
            } else {
                ++count;
                wellFormed = wellFormed && line.size() == 78 && std::atoi(line.substr(0, 8).c_str()) == count;
            }
        }
        pending.erase(0, start);
    }
    EXPECT_EQ(count, kLines);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(versionLine, "Kestrel2 board simulator 1.0 (board 0)");
}

TEST_F(BoardSimTest, SjisPrintsJapaneseInCodePage932) {
    Socket sock(Connect());
    ReadUntil(sock, "board> ");
    Send(sock, "sjis\r");
    std::string text = Utf8FromCp932(ReadUntil(sock, "board> "));
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "not code page 932: " << text;
    for (const char* expected : {"\r\n日本語の表示テスト\r\n", "\r\nボード#0 : 準備完了\r\n", "ｶﾀｶﾅ", "漢字"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

TEST_F(BoardSimTest, GaAndTconnectAnswerOnOneLine) {
    struct Case {
        bool moduleLoaded;
        std::string command;
        std::string reply;
    } cases[] = {
        {false, "ga prog", "ga: prog started"},
        {false, "ga prog #s8000", "ga: prog started"},
        {true, "ga prog", "ga: starting prog at 0x00401A2C"},
        {true, "ga prog #sFFF0", "ga: starting prog at 0x00401A2C, stack 0x0000FFF0"},
        {true, "ga other", "ga: other started"},
        {true, "ga prog #x12", "usage: ga NAME [#sHEX]"},
        {true, "ga", "usage: ga NAME [#sHEX]"},
        {true, "tconnect 2 127.0.0.1 5000", "tconnect: channel 2 -> 127.0.0.1:5000"},
        {true, "tconnect 2 127.0.0.1", "usage: tconnect CH ADDR PORT"},
        {true, "gb", "unknown command: gb"},
    };
    Socket sock(Connect());
    ReadUntil(sock, "board> ");
    bool written = false;
    for (const Case& c : cases) {
        if (c.moduleLoaded && !written) {
            WriteState("resets=0\nmodule=prog\nmain=0x401a2c\nterminate=0x401b00\nload_address=0x400000\n"
                       "load_size=8192\nfuture_key=1\n");
            written = true;
        }
        Send(sock, c.command + "\r");
        EXPECT_EQ(ReadUntil(sock, "board> "), c.command + "\r\n" + c.reply + "\r\nboard> ");
    }
}

TEST_F(BoardSimTest, DropClosesAndTheNextConnectionIsGreeted) {
    {
        Socket sock(Connect());
        ReadUntil(sock, "board> ");
        Send(sock, "drop\r");
        int error = -1;
        EXPECT_EQ(ReadUntilClosed(sock, error), "drop\r\nConnection closed by board.\r\n");
        EXPECT_EQ(error, 0);
    }
    Socket next(Connect());
    EXPECT_EQ(ReadUntil(next, "board> "), kBanner);
}

TEST_F(BoardSimTest, AbortResetsTheConnection) {
    {
        Socket sock(Connect());
        ReadUntil(sock, "board> ");
        Send(sock, "abort\r");
        int error = -1;
        std::string data = ReadUntilClosed(sock, error);
        EXPECT_EQ(error, ECONNRESET);
        EXPECT_EQ(data.find("closed"), std::string::npos) << data;
    }
    Socket next(Connect());
    EXPECT_EQ(ReadUntil(next, "board> "), kBanner);
}

// A hanging board keeps its connection until the peer gives up on it.
TEST_F(BoardSimTest, SilentConnectionEndsWhenThePeerCloses) {
    {
        Socket sock(Connect());
        ReadUntil(sock, "board> ");
        Send(sock, "silent\r");
        EXPECT_EQ(ReadUntil(sock, "silent\r\n"), "silent\r\n");
        Send(sock, "ver\r");
    }
    Socket next(Connect());
    EXPECT_EQ(ReadUntil(next, "board> "), kBanner);
}

TEST_F(BoardSimTest, BoardResetDropsTheConnection) {
    Socket sock(Connect());
    ReadUntil(sock, "board> ");
    // A change that is no reset (a module loaded) leaves the connection alone.
    WriteState("resets=0\nmodule=prog\nmain=0x1000\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Send(sock, "ver\r");
    EXPECT_EQ(ReadUntil(sock, "board> "), "ver\r\n" + kVersionReply);

    WriteState("resets=1\nmodule=\nmain=0x0\n");
    int error = -1;
    EXPECT_EQ(ReadUntilClosed(sock, error), "");
    EXPECT_EQ(error, 0);
    Socket next(Connect());
    EXPECT_EQ(ReadUntil(next, "board> "), kBanner);
}

// The terminal closes its connection, resets the board and connects again at once: that
// connection is the reset board's and stays up, however soon after the reset it comes.
TEST_F(BoardSimTest, ConnectionMadeRightAfterAResetStaysUp) {
    {
        Socket before(Connect());
        ReadUntil(before, "board> ");
    }
    WriteState("resets=1\n");
    Socket after(Connect());
    EXPECT_EQ(ReadUntil(after, "board> "), kBanner);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the state file is looked at again
    Send(after, "ver\r");
    EXPECT_EQ(ReadUntil(after, "board> "), "ver\r\n" + kVersionReply);
}

// A boot loader whose line editor takes one character a millisecond from a 128-byte buffer.
class SlowEditorTest : public BoardSimTest {
protected:
    std::vector<std::string> MoreOptions() const override { return {"--slow-editor", "1"}; }
};

// Eight lines of 38 characters: pasted at once they overflow the buffer and most of them
// are lost; sent a line at a time, each once the board has answered the one before, none.
TEST_F(SlowEditorTest, PasteAtOnceLosesCharactersALineAtATimeLosesNone) {
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) lines.push_back("paste-line-" + std::to_string(i) + "-abcdefghijklmnopqrstuvwxyz");
    const auto answered = [&lines](const std::string& output) {
        size_t count = 0;
        for (const std::string& line : lines)
            if (output.find("\r\nunknown command: " + line + "\r\n") != std::string::npos) ++count;
        return count;
    };
    {
        Socket sock(Connect());
        ReadUntil(sock, "board> ");
        std::string paste;
        for (const std::string& line : lines) paste += line + "\r";
        Send(sock, paste);
        // Until the board has been quiet for half a second.
        const std::string output = ReadUntil(sock, "(never sent)", 500);
        EXPECT_LT(answered(output), lines.size()) << output;
        EXPECT_EQ(output.find(lines.back()), std::string::npos) << output;
    }
    {
        Socket sock(Connect());
        ReadUntil(sock, "board> ");
        std::string output;
        for (const std::string& line : lines) {
            Send(sock, line + "\r");
            output += ReadUntil(sock, "board> ");
        }
        EXPECT_EQ(answered(output), lines.size()) << output;
    }
}

}  // namespace
