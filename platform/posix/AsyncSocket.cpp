#include "platform/AsyncSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/SocketErrors.h"

namespace {

// Errors that Winsock reports through the connect notification rather than at once.
bool IsDeferredConnectError(int error) {
    return error == ECONNREFUSED || error == ENETUNREACH || error == EHOSTUNREACH ||
           error == ETIMEDOUT || error == ECONNRESET;
}

// A connection attempt that gets no answer ends after this long with WSAETIMEDOUT, as
// Winsock's does (its SYN and two retransmissions), instead of Linux's two minutes.
constexpr int kConnectTimeoutMs = 21000;

// Linux takes keep-alive times in whole seconds within 1..32767; the millisecond values
// of the record are rounded up to the next second and kept within that range.
int KeepAliveSeconds(DWORD milliseconds) {
    unsigned long long seconds = (static_cast<unsigned long long>(milliseconds) + 999) / 1000;
    if (seconds < 1) seconds = 1;
    if (seconds > 32767) seconds = 32767;
    return static_cast<int>(seconds);
}

}  // namespace

CAsyncSocket::CAsyncSocket(IEventLoop& loop) : m_loop(loop), m_generation(std::make_shared<int>(0)) {}

CAsyncSocket::~CAsyncSocket() { Close(); }

void CAsyncSocket::Deleter::operator()(CAsyncSocket* socket) const {
    if (socket->m_nNotifying == 0) {
        delete socket;
        return;
    }
    socket->Close();
    socket->m_bDeleteWhenDone = true;
}

template <typename Handler>
bool CAsyncSocket::Notify(Handler&& handler) {
    ++m_nNotifying;
    handler();
    if (--m_nNotifying > 0 || !m_bDeleteWhenDone) return true;
    delete this;
    return false;
}

int CAsyncSocket::Fail(int error) {
    m_nLastError = error;
    return SOCKET_ERROR;
}

BOOL CAsyncSocket::Create() {
    if (m_fd >= 0) {
        m_nLastError = WSAEINVAL;
        return FALSE;
    }
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_nLastError = WsaErrorFromErrno(errno);
        return FALSE;
    }
    m_state = State::Created;
    return TRUE;
}

BOOL CAsyncSocket::Connect(const char* hostAddress, UINT port) {
    if (m_state != State::Created) {
        m_nLastError = m_fd < 0 ? 10038 : WSAEINVAL;  // WSAENOTSOCK
        return FALSE;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, hostAddress, &addr.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        int rc = ::getaddrinfo(hostAddress, nullptr, &hints, &found);
        if (rc != 0 || found == nullptr) {
            m_nLastError = WsaErrorFromResolver(rc, errno);
            return FALSE;
        }
        addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }

    // Bounds the attempt; FinishConnect puts the keep-alive's bound in its place.
    const int timeout = kConnectTimeoutMs;
    if (SetSockOpt(TCP_USER_TIMEOUT, &timeout, sizeof timeout, IPPROTO_TCP) != 0) return FALSE;
    int rc = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int error = rc == 0 ? 0 : errno;
    if (rc != 0 && error != EINPROGRESS && !IsDeferredConnectError(error)) {
        m_nLastError = WsaErrorFromErrno(error);
        return FALSE;
    }
    m_state = State::Connecting;
    if (rc != 0 && error != EINPROGRESS) {
        // Refused at once (loopback): report it as the connect notification, as Winsock does.
        std::weak_ptr<int> token = m_generation;
        int wsa = WsaErrorFromErrno(error);
        m_loop.Post([this, token, wsa] {
            if (!token.expired()) Notify([&] { FinishConnect(wsa); });
        });
    } else {
        UpdateWatch();
    }
    m_nLastError = WSAEWOULDBLOCK;
    return FALSE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    if (m_fd < 0) return Fail(10038);
    if (length < 0) return Fail(WSAEINVAL);
    ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(length), flags);
    int error = n < 0 ? errno : 0;
    if (n > 0 || (n < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR))) {
        m_bLastReceiveFull = n == length;
        if (!m_bReadEnabled) {
            m_bReadEnabled = true;
            if (!m_bInReceive) UpdateWatch();
        }
        if (n < 0) return Fail(WSAEWOULDBLOCK);
        return static_cast<int>(n);
    }
    // The peer closed (0) or the connection failed: the close notification follows.
    m_bLastReceiveFull = false;
    if (!m_bClosePending && m_state == State::Connected) {
        m_bClosePending = true;
        m_nCloseError = n == 0 ? 0 : WsaErrorFromErrno(error);
        if (!m_bInReceive) {
            std::weak_ptr<int> token = m_generation;
            m_loop.Post([this, token] {
                if (!token.expired()) Notify([&] { DeliverClose(m_nCloseError); });
            });
        }
    }
    if (n == 0) return 0;
    return Fail(WsaErrorFromErrno(error));
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    if (m_fd < 0) return Fail(10038);
    if (length < 0) return Fail(WSAEINVAL);
    // MSG_NOSIGNAL: a connection closed by the peer must not raise SIGPIPE.
    ssize_t n = ::send(m_fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    const int error = n < 0 ? errno : 0;
    if ((n >= 0 && n < length) || error == EAGAIN || error == EWOULDBLOCK) {
        if (!m_bWriteWanted) {
            m_bWriteWanted = true;
            UpdateWatch();
        }
    }
    if (n < 0) return Fail(WsaErrorFromErrno(error));
    return static_cast<int>(n);
}

void CAsyncSocket::Close() {
    if (m_fd >= 0) {
        m_loop.UnwatchSocket(m_fd);
        ::close(m_fd);
        m_fd = -1;
    }
    m_state = State::Closed;
    m_bReadEnabled = false;
    m_bWriteWanted = false;
    m_bInReceive = false;
    m_bClosePending = false;
    // Invalidates every notification already posted for this socket.
    m_generation = std::make_shared<int>(0);
}

int CAsyncSocket::SetSockOpt(int optionName, const void* optionValue, int optionLength, int level) {
    if (m_fd < 0) return Fail(10038);
    if (::setsockopt(m_fd, level, optionName, optionValue, static_cast<socklen_t>(optionLength)) != 0)
        return Fail(WsaErrorFromErrno(errno));
    return 0;
}

int CAsyncSocket::GetSockOpt(int optionName, void* optionValue, int* optionLength, int level) const {
    if (m_fd < 0) return SOCKET_ERROR;
    socklen_t len = static_cast<socklen_t>(*optionLength);
    if (::getsockopt(m_fd, level, optionName, optionValue, &len) != 0) return SOCKET_ERROR;
    *optionLength = static_cast<int>(len);
    return 0;
}

int CAsyncSocket::SetKeepAliveVals(const tcp_keepalive& values) {
    int on = values.onoff != 0 ? 1 : 0;
    if (SetSockOpt(SO_KEEPALIVE, &on, sizeof on, SOL_SOCKET) != 0) return SOCKET_ERROR;
    m_nUserTimeoutMs = 0;
    // With keep-alive off the times are not used (as with the Winsock record).
    if (on) {
        int idle = KeepAliveSeconds(values.keepalivetime);
        int interval = KeepAliveSeconds(values.keepaliveinterval);
        int probes = 0;
        int length = sizeof probes;
        if (SetSockOpt(TCP_KEEPIDLE, &idle, sizeof idle, IPPROTO_TCP) != 0 ||
            SetSockOpt(TCP_KEEPINTVL, &interval, sizeof interval, IPPROTO_TCP) != 0 ||
            GetSockOpt(TCP_KEEPCNT, &probes, &length, IPPROTO_TCP) != 0)
            return SOCKET_ERROR;
        // Probes go out only while nothing sent is unacknowledged; with data in flight the
        // kernel would retransmit for about 15 minutes. The same bound covers both cases.
        m_nUserTimeoutMs = (idle + interval * probes) * 1000;
    }
    if (m_state == State::Connecting) return 0;  // the attempt keeps its own bound
    return SetSockOpt(TCP_USER_TIMEOUT, &m_nUserTimeoutMs, sizeof m_nUserTimeoutMs, IPPROTO_TCP);
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

void CAsyncSocket::UpdateWatch() {
    if (m_fd < 0) return;
    bool write = m_state == State::Connecting || (m_state == State::Connected && m_bWriteWanted);
    bool read = m_state == State::Connected && m_bReadEnabled && !m_bClosePending;
    if (read || write)
        m_loop.WatchSocket(m_fd, this, read, write);
    else
        m_loop.UnwatchSocket(m_fd);
}

void CAsyncSocket::FinishConnect(int errorCode) {
    if (m_state != State::Connecting) return;
    if (errorCode == 0) {
        m_state = State::Connected;
        m_bReadEnabled = true;
        SetSockOpt(TCP_USER_TIMEOUT, &m_nUserTimeoutMs, sizeof m_nUserTimeoutMs, IPPROTO_TCP);
    } else {
        m_state = State::Closed;  // failed: the descriptor stays until Close
    }
    UpdateWatch();
    OnConnect(errorCode);
}

void CAsyncSocket::DeliverClose(int errorCode) {
    if (!m_bClosePending) return;
    m_bClosePending = false;
    m_state = State::Closed;
    UpdateWatch();
    OnClose(errorCode);
}

bool CAsyncSocket::OnSocketReady(bool readable, bool writable) {
    bool more = false;
    return Notify([&] { more = DispatchReady(readable, writable); }) && more;
}

bool CAsyncSocket::DispatchReady(bool readable, bool writable) {
    if (m_state == State::Connecting && (writable || readable)) {
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
        FinishConnect(error == 0 ? 0 : WsaErrorFromErrno(error));
        return false;
    }
    if (m_state == State::Connected && writable && m_bWriteWanted) {
        m_bWriteWanted = false;
        UpdateWatch();
        std::weak_ptr<int> token = m_generation;
        OnSend(0);
        if (token.expired()) return false;
    }
    if (m_state != State::Connected || !readable || !m_bReadEnabled) return false;

    // One read notification; the next one waits until OnReceive has called Receive.
    m_bReadEnabled = false;
    m_bLastReceiveFull = false;
    m_bInReceive = true;
    std::weak_ptr<int> token = m_generation;
    OnReceive(0);
    if (token.expired()) return false;  // closed inside the notification
    m_bInReceive = false;
    if (m_bClosePending) {
        DeliverClose(m_nCloseError);
        return false;
    }
    UpdateWatch();
    return m_bReadEnabled && m_bLastReceiveFull;
}
