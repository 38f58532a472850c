#include "tools/board_sim/Server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/board_sim/ConsoleIo.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStateInterval = std::chrono::milliseconds(50);
// How long a closed connection may take to send its FIN back before it is cut off.
constexpr auto kCloseGrace = std::chrono::seconds(2);
constexpr std::size_t kReadSize = 4096;

}  // namespace

BoardServer::BoardServer(const ConsoleConfig& config) : m_config(config), m_watcher(config.statePath) {}

BoardServer::~BoardServer() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
}

bool BoardServer::Listen(const std::string& address, int port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return false;
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    if (m_listenFd < 0 || ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 16) != 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &length);
    m_port = ntohs(addr.sin_port);
    return true;
}

bool BoardServer::Run(int stopFd) {
    CheckBoardState();
    Clock::time_point nextCheck = Clock::now() + kStateInterval;
    for (;;) {
        Clock::time_point now = Clock::now();
        if (now >= nextCheck) {
            CheckBoardState();
            nextCheck = now + kStateInterval;
        }
        if (m_closing && now >= m_closeDeadline) CloseConnection(false);
        if (m_session) m_session->Tick();
        // A connection that is closing gives way to the next one at once.
        bool accepting = m_fd < 0 || m_closing;
        pollfd fds[3] = {{stopFd, POLLIN, 0},
                         {accepting ? m_listenFd : -1, POLLIN, 0},
                         {m_fd, m_fd >= 0 ? ConnectionEvents() : short{0}, 0}};
        const Clock::time_point wake = WakeTime(m_session.get(), nextCheck);
        const auto wait = std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count());
        int ready = ::poll(fds, 3, static_cast<int>(wait) + 1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[0].revents != 0) return true;
        if (fds[2].revents != 0) ServeConnection(fds[2].revents);
        if (fds[1].revents != 0) {
            // A reset written before this connection was made is the previous one's end:
            // noticed later, it would drop the connection made after the reset.
            CheckBoardState();
            if (m_fd >= 0) CloseConnection(false);
            Accept();
        }
    }
}

void BoardServer::Accept() {
    int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Echo is one small segment per key; Nagle would hold it back behind the last one.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_fd = fd;
    m_session = std::make_unique<ConsoleSession>(m_config);
    if (!FlushSession(m_fd, *m_session)) CloseConnection(false);
}

void BoardServer::CheckBoardState() {
    if (!m_watcher.Changed()) return;
    BoardState state;
    ReadBoardState(m_watcher.path(), state);
    // A reset board drops its console connection without a word.
    if (state.resets > m_resets && m_fd >= 0 && !m_closing) BeginClose();
    m_resets = state.resets;
}

short BoardServer::ConnectionEvents() const {
    if (m_closing) return POLLIN;
    bool pending = !m_session->PendingOutput().empty();
    // A silent board neither reads nor writes; it only notices the peer going away.
    if (m_session->End() == ConsoleEnd::Silent && !pending) return POLLRDHUP;
    short events = pending ? POLLOUT : 0;
    if (!m_peerClosed && m_session->WantsInput()) events |= POLLIN;
    return events;
}

void BoardServer::ServeConnection(short revents) {
    if (m_closing) {
        char discard[kReadSize];
        ssize_t got;
        while ((got = ::recv(m_fd, discard, sizeof discard, 0)) > 0) {
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) CloseConnection(false);
        return;
    }
    if (m_session->End() == ConsoleEnd::Silent && m_session->PendingOutput().empty()) {
        if ((revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) CloseConnection(false);
        return;
    }
    if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !m_peerClosed && m_session->WantsInput()) {
        const ReadOutcome outcome = ReadIntoSession(m_fd, *m_session);
        if (outcome == ReadOutcome::End) m_peerClosed = true;
        if (outcome == ReadOutcome::Failed) {
            CloseConnection(false);
            return;
        }
    }
    if (!FlushSession(m_fd, *m_session)) {
        CloseConnection(false);
        return;
    }
    Settle();
}

// Carries out how the session wants the connection to end, once its output is sent.
void BoardServer::Settle() {
    if (!m_session->PendingOutput().empty()) return;
    switch (m_session->End()) {
    case ConsoleEnd::Drop:
        BeginClose();
        break;
    case ConsoleEnd::Abort:
        CloseConnection(true);
        break;
    case ConsoleEnd::Silent:
        if (m_peerClosed) CloseConnection(false);
        break;
    case ConsoleEnd::None:
    case ConsoleEnd::Unplug:  // a serial line's command; a TCP console does not offer it
        if (m_peerClosed && m_session->Idle()) CloseConnection(false);
        break;
    }
}

// Sends FIN and waits for the peer's, so that input still in flight does not turn the
// close into a reset.
void BoardServer::BeginClose() {
    ::shutdown(m_fd, SHUT_WR);
    m_session.reset();
    m_closing = true;
    m_closeDeadline = Clock::now() + kCloseGrace;
}

void BoardServer::CloseConnection(bool reset) {
    if (reset) {
        linger option{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    }
    ::close(m_fd);
    m_fd = -1;
    m_session.reset();
    m_peerClosed = false;
    m_closing = false;
}
