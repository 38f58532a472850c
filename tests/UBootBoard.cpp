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

// A connection to QEMU's machine protocol, which answers each command with a line holding
// "return" (events may come first).
class QmpConnection {
public:
    explicit QmpConnection(const std::string& path) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        m_nFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !ReadUntil("\"QMP\"") ||
            !Command("qmp_capabilities"))
            Close();
    }
    ~QmpConnection() { Close(); }
    QmpConnection(const QmpConnection&) = delete;
    QmpConnection& operator=(const QmpConnection&) = delete;

    bool Open() const { return m_nFd >= 0; }
    bool Command(const std::string& name) {
        const std::string line = "{\"execute\":\"" + name + "\"}\n";
        return ::send(m_nFd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size()) &&
               ReadUntil("\"return\"");
    }
    const std::string& Received() const { return m_strReceived; }

private:
    bool ReadUntil(const std::string& text) {
        constexpr int kTimeoutMs = 5000;
        while (m_strReceived.find(text) == std::string::npos) {
            pollfd p{m_nFd, POLLIN, 0};
            char buffer[4096];
            if (::poll(&p, 1, kTimeoutMs) <= 0) return false;
            const ssize_t n = ::recv(m_nFd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            m_strReceived.append(buffer, static_cast<size_t>(n));
        }
        m_strReceived.erase(0, m_strReceived.find(text) + text.size());
        return true;
    }
    void Close() {
        if (m_nFd >= 0) ::close(m_nFd);
        m_nFd = -1;
    }

    int m_nFd = -1;
    std::string m_strReceived;
};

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

::testing::AssertionResult UBootBoard::Reset() {
    QmpConnection qmp(QmpPath());
    if (!qmp.Open() || !qmp.Command("system_reset"))
        return ::testing::AssertionFailure() << "QEMU did not reset the board: " << qmp.Received();
    return ::testing::AssertionSuccess();
}

std::string UBootBoard::Output() const { return ReadFile(m_dir.Path() + "/qemu.out"); }
