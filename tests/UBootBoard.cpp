#include "UBootBoard.h"

#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ReadFile.h"
#include "WaitUntil.h"

namespace {

// A listening socket on a free port of 127.0.0.1 that a child inherits; -1 on failure.
int ListenForChild(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// A connection to QEMU's machine protocol: a line a message, each command answered by a
// line holding "return" (events may come before it). QEMU greets a client only while its
// main loop runs, which starts once the board's console has its first client.
class QmpConnection {
public:
    QmpConnection(const std::string& path, std::chrono::steady_clock::time_point deadline) : m_deadline(deadline) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        m_nFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ReadLine("\"QMP\"").empty() ||
            Command("qmp_capabilities").empty())
            Close();
    }
    ~QmpConnection() { Close(); }
    QmpConnection(const QmpConnection&) = delete;
    QmpConnection& operator=(const QmpConnection&) = delete;

    bool Open() const { return m_nFd >= 0; }
    // The answer's line, or empty.
    std::string Command(const std::string& name) {
        const std::string line = "{\"execute\":\"" + name + "\"}\n";
        if (m_nFd < 0 || ::send(m_nFd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            return "";
        return ReadLine("\"return\"");
    }

private:
    // The next whole line holding `text`; the lines before it are dropped.
    std::string ReadLine(const std::string& text) {
        for (;;) {
            for (size_t end; (end = m_strReceived.find('\n')) != std::string::npos;) {
                const std::string line = m_strReceived.substr(0, end);
                m_strReceived.erase(0, end + 1);
                if (line.find(text) != std::string::npos) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
            pollfd p{m_nFd, POLLIN, 0};
            char buffer[4096];
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            const ssize_t n = ::recv(m_nFd, buffer, sizeof buffer, 0);
            if (n <= 0) return "";
            m_strReceived.append(buffer, static_cast<size_t>(n));
        }
    }
    void Close() {
        if (m_nFd >= 0) ::close(m_nFd);
        m_nFd = -1;
    }

    std::chrono::steady_clock::time_point m_deadline;
    int m_nFd = -1;
    std::string m_strReceived;
};

// From QEMU's list of character devices: whether the console's socket has a client
// ("tcp:... <-> peer" rather than "disconnected:tcp:...").
bool ConsoleHasClient(const std::string& chardevs) {
    const size_t label = chardevs.find("\"label\": \"console\"");
    const size_t start = chardevs.rfind('{', label);
    if (label == std::string::npos || start == std::string::npos) return false;
    const std::string device = chardevs.substr(start, chardevs.find('}', label) - start);
    return device.find("\"disconnected:") == std::string::npos;
}

}  // namespace

::testing::AssertionResult UBootBoard::Start(std::chrono::milliseconds deadline) {
    Stop();
    m_bConnectedBefore = false;
    if (!std::filesystem::exists(kFirmware))
        return ::testing::AssertionFailure() << kFirmware << " is missing (scripts/install-deps.sh test installs u-boot-qemu)";
    const int listenFd = ListenForChild(m_nPort);
    if (listenFd < 0) return ::testing::AssertionFailure() << "no free port on 127.0.0.1: " << std::strerror(errno);
    std::filesystem::remove(QmpPath());
    // The machine protocol's socket comes first: QEMU makes it before it waits for the
    // console's client, so its appearance tells that QEMU is up.
    const std::vector<std::string> argv{"qemu-system-arm", "-M", "virt", "-nodefaults", "-display", "none",
                                        "-bios", kFirmware, "-nic", "none",
                                        "-qmp", "unix:" + QmpPath() + ",server=on,wait=off",
                                        "-chardev", "socket,id=console,server=on,wait=on,fd=" + std::to_string(listenFd),
                                        "-serial", "chardev:console"};
    ChildProcess::Options options;
    options.outputFile = m_dir.Path() + "/qemu.out";
    const bool started = m_process.Start(argv, options);
    ::close(listenFd);
    if (!started)
        return ::testing::AssertionFailure() << "qemu-system-arm did not start (scripts/install-deps.sh test installs it)";
    if (!WaitUntil([&] { return std::filesystem::exists(QmpPath()) || !m_process.Running(); }, deadline) ||
        !m_process.Running()) {
        const std::string state = ChildProcess::Describe(m_process.Wait(std::chrono::milliseconds(0)));
        Stop();
        return ::testing::AssertionFailure() << "QEMU was not up within " << deadline.count() << " ms (" << state
                                             << "); it wrote: " << Output();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult UBootBoard::ConnectAtPrompt(ConsoleClient& client, std::chrono::milliseconds timeout) {
    if (auto connected = client.Connect(m_nPort); !connected) return connected;
    const bool first = !m_bConnectedBefore;
    m_bConnectedBefore = true;
    if (first) {
        if (auto counting = client.ReadUntil(kAutoboot, timeout); !counting) return counting << "; QEMU: " << Output();
    }
    // Any key stops the countdown; at the prompt Ctrl+C starts a new line.
    client.Send("\x03");
    return client.ReadUntil(kPrompt, timeout);
}

::testing::AssertionResult UBootBoard::WaitForClient(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QmpConnection qmp(QmpPath(), deadline);
    if (qmp.Open() && WaitUntil([&] { return ConsoleHasClient(qmp.Command("query-chardev")); }, timeout)) {
        m_bConnectedBefore = true;
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no client connected to the board's console within " << timeout.count()
                                         << " ms";
}

::testing::AssertionResult UBootBoard::Reset() {
    QmpConnection qmp(QmpPath(), std::chrono::steady_clock::now() + std::chrono::seconds(5));
    if (qmp.Command("system_reset").empty()) return ::testing::AssertionFailure() << "QEMU did not reset the board";
    return ::testing::AssertionSuccess();
}

std::string UBootBoard::Output() const { return ReadFile(m_dir.Path() + "/qemu.out"); }
