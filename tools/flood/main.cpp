// kestrel2-flood: sends a generated stream (or a file's bytes) to the one reader that connects on the loopback
// interface and measures how fast that reader takes it. The transfer counts as done only
// when the bytes have left both kernel queues: the sender's (unsent or unacknowledged) and
// the reader's receive queue, which is looked up in /proc/net/tcp by the connection's ports.
//
// Exit status: 0 done, 1 failure (socket, reader gone), 2 bad options, 124 timeout.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitTimeout = 124;
// Largest single send, and also the overhang BuildData adds past one period, so that a send
// starting anywhere in the first period stays inside the data buffer.
constexpr std::size_t kWriteSize = 16 * 1024;
// Small, so that the sender waits for the reader instead of filling a large buffer.
constexpr int kSendBuffer = 64 * 1024;
// Payload bytes of a line before CR LF; the sjis lines fill them with 39 double-byte characters.
constexpr int kLineLength = 78;
// 95 characters: the line count of the ascii data and the whole period of the noline data.
constexpr int kPrintableCount = 0x7F - 0x20;  // space to tilde
// Pause between two checks of the sender's and the reader's queues in Drain.
constexpr auto kDrainPoll = std::chrono::milliseconds(1);

// Japanese text, every character double-byte in code page 932; the lines are windows
// onto it, so that neighbouring lines differ.
constexpr const char* kJapaneseText =
    "端末の表示速度を測るための試験用の文章です。漢字と平仮名と片仮名を混ぜて、一行に全角文字"
    "を並べています。ボードのコンソールから出力が途切れなく届いても、画面が正しく更新され、"
    "文字が二つに割れないことを確かめます。東京、大阪、名古屋、札幌、福岡の天気は晴れのち曇り。";

// port stays -1 when not given, which ParseOptions rejects; exactly one of data and dataFile must
// be set, and bytes must be at least 1.
struct Options {
    int port = -1;
    std::string data;
    std::string dataFile;
    unsigned long long bytes = 0;
    std::string address = "127.0.0.1";
    double hold = 2.0;
    double timeout = 120.0;
    bool waitSignal = false;
    bool help = false;
};

const char* UsageText() {
    return "usage: kestrel2-flood --port P (--data ascii|sjis|noline | --data-file FILE) --bytes N\n"
           "                      [--address 127.0.0.1] [--hold SECONDS] [--timeout SECONDS] [--wait-signal]\n"
           "  --port P           TCP port to listen on (0 picks a free one)\n"
           "  --data KIND        ascii: 78 printable characters and CR LF per line;\n"
           "                     sjis: Japanese lines in Shift_JIS (78 bytes) and CR LF;\n"
           "                     noline: printable characters, no line end at all\n"
           "  --data-file FILE   the bytes of FILE (bench/screen_frames.py writes full-screen frames)\n"
           "  --bytes N          bytes to send\n"
           "  --address A        loopback address to listen on (default 127.0.0.1)\n"
           "  --hold SECONDS     how long the connection stays open after the result (default 2)\n"
           "  --timeout SECONDS  limit on waiting for the reader and the transfer (default 120)\n"
           "  --wait-signal      once the reader is connected, print \"kestrel2-flood connected\"\n"
           "                     and send only after SIGUSR1 (the reader may finish starting up)\n"
           "Prints \"kestrel2-flood listening on ADDRESS:PORT\", accepts one connection, sends,\n"
           "waits until the reader has read everything and prints \"bytes=N seconds=S mbps=M\".\n";
}

// Accepts the text only if strtod consumes all of it without a range error and the result lies in
// [min, max]; the negated comparison also rejects NaN. On failure value is left as it was.
bool ParseNumber(const char* text, double min, double max, double& value) {
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    if (*text == '\0' || errno != 0 || *end != '\0' || !(parsed >= min && parsed <= max)) return false;
    value = parsed;
    return true;
}

// Options may come in any order and a repeated one overrides the earlier; --help is only recorded,
// so that the check for required options is skipped when it is present. Every option other than
// --help and --wait-signal consumes the next argument as its value.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--wait-signal") {
            options.waitSignal = true;
            continue;
        }
        if (name != "--port" && name != "--data" && name != "--data-file" && name != "--bytes" && name != "--address" &&
            name != "--hold" && name != "--timeout") {
            error = "unknown option: " + name;
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value for " + name;
            return false;
        }
        const char* value = argv[++i];
        double number = 0;
        bool ok = true;
        if (name == "--port") {
            // The cast comparison also rejects fractions: 80.5 parses but differs from its int
            // value 80.
            ok = ParseNumber(value, 0, 65535, number) && number == static_cast<int>(number);
            options.port = static_cast<int>(number);
        } else if (name == "--data") {
            options.data = value;
            ok = options.data == "ascii" || options.data == "sjis" || options.data == "noline";
        } else if (name == "--data-file") {
            options.dataFile = value;
            ok = !options.dataFile.empty();
        } else if (name == "--bytes") {
            // The round trip through unsigned long long rejects fractions such as 1.5; the bound
            // of 1e15 keeps every accepted whole number exact in a double.
            ok = ParseNumber(value, 1, 1e15, number) && number == static_cast<double>(static_cast<unsigned long long>(number));
            options.bytes = static_cast<unsigned long long>(number);
        } else if (name == "--address") {
            // Loopback only: the stream is not meant for any other machine.
            in_addr addr{};
            ok = ::inet_pton(AF_INET, value, &addr) == 1 && (ntohl(addr.s_addr) >> 24) == 127;
            options.address = value;
        } else if (name == "--hold") {
            ok = ParseNumber(value, 0, 3600, options.hold);
        } else {
            // Only --timeout reaches this branch; its minimum of 1 ms keeps the deadline after the
            // start.
            ok = ParseNumber(value, 0.001, 86400, options.timeout);
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    if (options.help) return true;
    // The two empty() results are equal when both sources or neither are given, so this demands
    // exactly one.
    if (options.port < 0 || options.data.empty() == options.dataFile.empty() || options.bytes == 0) {
        error = "--port, --data or --data-file (one of them) and --bytes are required";
        return false;
    }
    return true;
}

std::string AsciiLines() {
    std::string lines;
    for (int line = 0; line < kPrintableCount; ++line) {
        for (int column = 0; column < kLineLength; ++column)
            lines += static_cast<char>(0x20 + (line + column) % kPrintableCount);
        lines += "\r\n";
    }
    return lines;
}

// A single 95-byte period from space to tilde, with no line end anywhere.
std::string NoLineText() {
    std::string text;
    for (int i = 0; i < kPrintableCount; ++i) text += static_cast<char>(0x20 + i);
    return text;
}

// Converts in one iconv call; the output buffer of twice the input is ample because no character
// takes more bytes in CP932 than in UTF-8. On failure out keeps what was converted before the
// error.
bool ToCp932(const std::string& utf8, std::string& out, std::string& error) {
    iconv_t cd = ::iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error = "iconv cannot convert UTF-8 to CP932";
        return false;
    }
    // iconv takes a non-const input pointer, hence the copy of the const argument.
    std::string input = utf8;
    out.assign(input.size() * 2, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(cd);
    // outLeft is the part of the buffer iconv did not fill, so this trims to the converted length.
    out.resize(out.size() - outLeft);
    if (!ok) error = "the Japanese text does not convert to CP932";
    return ok;
}

// Checks that the converted text is made only of double-byte characters, then builds one line per
// character: each line holds 39 consecutive characters, starting 7 characters further on than the
// line before and wrapping at the end of the text.
bool SjisLines(std::string& lines, std::string& error) {
    std::string text;
    if (!ToCp932(kJapaneseText, text, error)) return false;
    // Every character being two bytes lets a line be cut at any even offset.
    const std::size_t characters = text.size() / 2;
    // An odd byte count alone proves a single-byte character; otherwise each even offset must hold
    // a Shift_JIS lead byte.
    bool doubleByteOnly = text.size() % 2 == 0;
    for (std::size_t i = 0; i < characters && doubleByteOnly; ++i) {
        const auto lead = static_cast<unsigned char>(text[2 * i]);
        doubleByteOnly = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    }
    if (!doubleByteOnly) {
        error = "the Japanese text has a single-byte character";
        return false;
    }
    constexpr std::size_t kPerLine = kLineLength / 2;
    for (std::size_t line = 0; line < characters; ++line) {
        for (std::size_t c = 0; c < kPerLine; ++c) lines.append(text, 2 * ((line * 7 + c) % characters), 2);
        lines += "\r\n";
    }
    return true;
}

// Reads the whole file in 64 KiB pieces until fread returns 0; an empty result is reported as an
// error.
bool ReadDataFile(const std::string& path, std::string& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    if (bytes.empty()) error = path + " is empty";
    return !bytes.empty();
}

// One period of the data set, repeated so that a full write can start at any offset of
// the first period.
bool BuildData(const Options& options, std::string& data, std::size_t& period, std::string& error) {
    std::string one;
    if (!options.dataFile.empty()) {
        if (!ReadDataFile(options.dataFile, one, error)) return false;
    } else if (options.data == "ascii") {
        one = AsciiLines();
    } else if (options.data == "noline") {
        one = NoLineText();
    } else if (!SjisLines(one, error)) {
        return false;
    }
    // Send reads at offset sent % period, which is below period, and writes at most kWriteSize, so
    // data needs period + kWriteSize bytes: for the ascii period of 7600 that takes four copies,
    // 30400 bytes, since three give only 22800 of the 23984 needed.
    period = one.size();
    while (data.size() < period + kWriteSize) data += one;
    return true;
}

// Rounds up by 1 ms so that poll does not wake just before the deadline, and caps at 1001 ms so
// that long waits come back each second: 250 ms left gives 251, 5 s gives 1001. Returns 0 once
// less than a whole millisecond remains.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000)) + 1;
}

// Opens a non-blocking listener with a backlog of 1 and reads the bound port back, which is how
// port 0 reports the port the kernel chose. On any failure the socket is closed and -1 returned
// with error set.
int Listen(const Options& options, int& port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(options.port));
    ::inet_pton(AF_INET, options.address.c_str(), &addr.sin_addr);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
        error = "cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return -1;
    }
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    return fd;
}

// Returns the connection, -1 on failure, -2 when the deadline passed.
int AcceptOne(int listenFd, Clock::time_point deadline, std::string& error) {
    for (;;) {
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) return -2;
        pollfd p{listenFd, POLLIN, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR) break;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) return fd;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) break;
    }
    error = std::string("accept failed: ") + std::strerror(errno);
    return -1;
}

// The local or peer port in host order, for IPv4 and IPv6 alike; -1 when the lookup fails.
int PortOf(int fd, bool peer) {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    if (rc != 0) return -1;
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

// The receive queue of the reader's end of the connection: the socket whose local port is
// the peer port and whose remote port is ours. -1 when no such socket exists (any more).
long long ReaderQueue(int readerPort, int ourPort) {
    long long queue = -1;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        FILE* f = std::fopen(table, "r");
        if (!f) continue;
        char line[512];
        // The first line of each table is the column header and is skipped; a table that cannot be
        // opened is passed over.
        if (!std::fgets(line, sizeof line, f)) {
            std::fclose(f);
            continue;
        }
        while (std::fgets(line, sizeof line, f)) {
            unsigned localPort = 0, remotePort = 0, state = 0;
            unsigned long long tx = 0, rx = 0;
            // Each row holds a slot number, local address:port, remote address:port, state, then
            // tx_queue:rx_queue, all in hex; the addresses are skipped and rx is the receive
            // queue.
            if (std::sscanf(line, " %*d: %*[0-9A-Fa-f]:%x %*[0-9A-Fa-f]:%x %x %llx:%llx", &localPort, &remotePort,
                            &state, &tx, &rx) != 5)
                continue;
            // Both tables are scanned and the largest matching queue is kept, so a socket listed
            // in either one is found.
            if (static_cast<int>(localPort) == readerPort && static_cast<int>(remotePort) == ourPort)
                queue = std::max(queue, static_cast<long long>(rx));
        }
        std::fclose(f);
    }
    return queue;
}

enum class Reader { Open, Closed, Reset };

// Reads and drops what the reader sends (a terminal may send keep-alives) and tells
// whether the reader still has the connection open.
Reader DiscardInput(int fd) {
    char scratch[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, 0);
        if (n > 0) continue;
        if (n == 0) return Reader::Closed;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Reader::Open : Reader::Reset;
    }
}

enum class Outcome { Done, Failed, TimedOut };

// Waits for the start signal, dropping what the reader sends meanwhile.
Outcome AwaitStart(int fd, int signalFd, Clock::time_point deadline, std::string& error) {
    for (;;) {
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) return Outcome::TimedOut;
        pollfd p[2] = {{signalFd, POLLIN, 0}, {fd, POLLIN, 0}};
        if (::poll(p, 2, wait) < 0 && errno != EINTR) {
            error = std::string("poll failed: ") + std::strerror(errno);
            return Outcome::Failed;
        }
        if (p[1].revents != 0 && DiscardInput(fd) != Reader::Open) {
            error = "the reader closed the connection before the start signal";
            return Outcome::Failed;
        }
        signalfd_siginfo info{};
        if (p[0].revents != 0 && ::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            return Outcome::Done;
    }
}

// Each write is taken from data at sent % period, so the pattern continues unbroken across writes
// of any length: with period 7600 and 20000 bytes sent the next write starts at offset 4800.
// POLLERR and POLLHUP also lead to a send, whose error then ends the loop.
Outcome Send(int fd, const std::string& data, std::size_t period, unsigned long long total, Clock::time_point deadline,
             unsigned long long& sent, std::string& error) {
    while (sent < total) {
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) return Outcome::TimedOut;
        pollfd p{fd, POLLOUT | POLLIN, 0};
        if (::poll(&p, 1, wait) < 0) {
            if (errno == EINTR) continue;
            error = std::string("poll failed: ") + std::strerror(errno);
            return Outcome::Failed;
        }
        // Input is drained while sending so that a reader's close or reset is noticed during the
        // transfer.
        if ((p.revents & POLLIN) && DiscardInput(fd) != Reader::Open) {
            error = "the reader closed the connection after " + std::to_string(sent) + " bytes";
            return Outcome::Failed;
        }
        if (!(p.revents & (POLLOUT | POLLERR | POLLHUP))) continue;
        // The last write is cut to what remains, so exactly total bytes are sent.
        const std::size_t size = static_cast<std::size_t>(std::min<unsigned long long>(kWriteSize, total - sent));
        const ssize_t n = ::send(fd, data.data() + sent % period, size, MSG_NOSIGNAL);
        // A partial send just advances sent; EAGAIN, EWOULDBLOCK and EINTR retry after the next
        // poll.
        if (n > 0) {
            sent += static_cast<unsigned long long>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = "send failed after " + std::to_string(sent) + " bytes: " + std::strerror(errno);
            return Outcome::Failed;
        }
    }
    return Outcome::Done;
}

// Waits until nothing is left in the sender's queue and the reader's receive queue is
// empty. Both are checked in this order: an empty sender queue means every byte has
// reached the reader's queue, so an empty reader queue after it means all were read.
Outcome Drain(int fd, Clock::time_point deadline, std::string& error) {
    // The tables are read in pieces that may miss a socket now and then; only a socket
    // missing this many times in a row is taken to be gone.
    constexpr int kMissLimit = 1000;
    // Seen from the reader's side the two ports are swapped, which is how ReaderQueue looks its
    // socket up.
    const int ourPort = PortOf(fd, false);
    const int readerPort = PortOf(fd, true);
    Reader reader = Reader::Open;
    int misses = 0;
    for (;;) {
        // Once the reader has closed or reset, recv is not called again.
        if (reader == Reader::Open) reader = DiscardInput(fd);
        if (reader == Reader::Reset) {
            error = "the reader reset the connection before reading everything";
            return Outcome::Failed;
        }
        int unsent = 0;
        // SIOCOUTQ counts bytes not yet sent together with those sent but not yet acknowledged.
        if (::ioctl(fd, SIOCOUTQ, &unsent) != 0) {
            error = std::string("SIOCOUTQ failed: ") + std::strerror(errno);
            return Outcome::Failed;
        }
        if (unsent == 0) {
            const long long queued = ReaderQueue(readerPort, ourPort);
            // A reader that closed in order had read everything it received.
            if (queued == 0 || (queued < 0 && reader == Reader::Closed)) return Outcome::Done;
            // Only consecutive rounds with an empty send queue and no table entry count; 1000 of
            // them with the 1 ms pause take at least about a second.
            misses = queued < 0 ? misses + 1 : 0;
            if (misses >= kMissLimit) {
                error = "the reader's socket is not in /proc/net/tcp or /proc/net/tcp6";
                return Outcome::Failed;
            }
        }
        // The deadline is checked after each probe, so a drain that completes at the deadline
        // still counts as done.
        if (Clock::now() >= deadline) return Outcome::TimedOut;
        ::usleep(static_cast<useconds_t>(std::chrono::microseconds(kDrainPoll).count()));
    }
}

// Keeps the connection open for the given seconds while dropping the reader's input, ending early
// once the reader closes or resets; a hold of 0 returns at once.
void Hold(int fd, double seconds) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        const int wait = MillisecondsUntil(end);
        if (wait == 0) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) > 0 && DiscardInput(fd) != Reader::Open) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kestrel2-flood: %s\n%s", error.c_str(), UsageText());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    std::string data;
    std::size_t period = 0;
    if (!BuildData(options, data, period, error)) {
        std::fprintf(stderr, "kestrel2-flood: %s\n", error.c_str());
        return kExitFailure;
    }
    // Makes a write to a closed socket or pipe return an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Blocked before the listening line is printed, so that an early signal waits.
    int signalFd = -1;
    if (options.waitSignal) {
        sigset_t start;
        sigemptyset(&start);
        sigaddset(&start, SIGUSR1);
        sigprocmask(SIG_BLOCK, &start, nullptr);
        // signalfd only reports signals that are blocked, which the sigprocmask call above
        // ensures.
        signalFd = ::signalfd(-1, &start, SFD_CLOEXEC);
        if (signalFd < 0) {
            std::fprintf(stderr, "kestrel2-flood: cannot create the signal descriptor: %s\n", std::strerror(errno));
            return kExitFailure;
        }
    }

    // One deadline covers accepting, the start signal, sending and draining, so --timeout bounds
    // the whole run, not each phase.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.timeout));
    int port = 0;
    const int listenFd = Listen(options, port, error);
    if (listenFd < 0) {
        std::fprintf(stderr, "kestrel2-flood: %s\n", error.c_str());
        return kExitFailure;
    }
    // Callers wait for this line; it is flushed because stdout to a pipe is fully buffered.
    std::printf("kestrel2-flood listening on %s:%d\n", options.address.c_str(), port);
    std::fflush(stdout);

    const int fd = AcceptOne(listenFd, deadline, error);
    ::close(listenFd);
    if (fd < 0) {
        if (fd == -2) {
            std::fprintf(stderr, "kestrel2-flood: timeout: no reader connected\n");
            return kExitTimeout;
        }
        std::fprintf(stderr, "kestrel2-flood: %s\n", error.c_str());
        return kExitFailure;
    }
    int on = 1;
    int buffer = kSendBuffer;
    // TCP_NODELAY sends each write at once; Linux doubles the SO_SNDBUF value for its bookkeeping,
    // so the send buffer ends up near 128 KiB.
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer) != 0) {
        std::fprintf(stderr, "kestrel2-flood: cannot set the socket options: %s\n", std::strerror(errno));
        ::close(fd);
        return kExitFailure;
    }

    Outcome outcome = Outcome::Done;
    if (options.waitSignal) {
        std::printf("kestrel2-flood connected\n");
        std::fflush(stdout);
        outcome = AwaitStart(fd, signalFd, deadline, error);
        ::close(signalFd);
    }
    unsigned long long sent = 0;
    // Timing starts after the start signal, so the wait for SIGUSR1 is not measured.
    const Clock::time_point start = Clock::now();
    if (outcome == Outcome::Done) outcome = Send(fd, data, period, options.bytes, deadline, sent, error);
    if (outcome == Outcome::Done) outcome = Drain(fd, deadline, error);
    // The time includes Drain, so it runs until the reader's queue is empty, not only until the
    // last send returned.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (outcome != Outcome::Done) {
        if (outcome == Outcome::TimedOut)
            std::fprintf(stderr, "kestrel2-flood: timeout (%g s) after %.3f s of sending: %llu of %llu bytes sent, not all read\n",
                         options.timeout, seconds, sent, options.bytes);
        else
            std::fprintf(stderr, "kestrel2-flood: %s\n", error.c_str());
        ::close(fd);
        // A timeout in any phase gives 124, every other failure 1, and the socket is closed
        // without the hold.
        return outcome == Outcome::TimedOut ? kExitTimeout : kExitFailure;
    }
    // mbps is 10^6 bytes per second: 100000000 bytes in 2 s prints mbps=50.000.
    std::printf("bytes=%llu seconds=%.6f mbps=%.3f\n", options.bytes, seconds,
                static_cast<double>(options.bytes) / 1e6 / seconds);
    std::fflush(stdout);
    // The hold comes after the result is printed and flushed, so it never adds to the measured
    // time.
    Hold(fd, options.hold);
    ::close(fd);
    return 0;
}
