#include "platform/AsyncSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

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

int CAsyncSocket::ErrorFromErrno(int error) const {
    // Winsock's error for an operation on something that is no socket.
    return error == EBADF ? 10038 : WsaErrorFromErrno(error);  // WSAENOTSOCK
}

BOOL CAsyncSocket::Create() {
    if (Descriptor() >= 0) {
        SetLastError(WSAEINVAL);
        return FALSE;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(WsaErrorFromErrno(errno));
        return FALSE;
    }
    Attach(fd, State::Created);
    return TRUE;
}

BOOL CAsyncSocket::Connect(const char* hostAddress, UINT port) {
    if (GetState() != State::Created) {
        SetLastError(ErrorFromErrno(Descriptor() < 0 ? EBADF : EINVAL));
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
            SetLastError(WsaErrorFromResolver(rc, errno));
            return FALSE;
        }
        addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }

    // Bounds the attempt; FinishConnect puts the keep-alive's bound in its place.
    const int timeout = kConnectTimeoutMs;
    if (SetSockOpt(TCP_USER_TIMEOUT, &timeout, sizeof timeout, IPPROTO_TCP) != 0) return FALSE;
    int rc = ::connect(Descriptor(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int error = rc == 0 ? 0 : errno;
    if (rc != 0 && error != EINPROGRESS && !IsDeferredConnectError(error)) {
        SetLastError(WsaErrorFromErrno(error));
        return FALSE;
    }
    SetState(State::Opening);
    if (rc != 0 && error != EINPROGRESS) {
        // Refused at once (loopback): report it as the connect notification, as Winsock does.
        const int wsa = WsaErrorFromErrno(error);
        PostNotification([this, wsa] { FinishConnect(wsa); });
    } else {
        UpdateWatch();
    }
    SetLastError(WSAEWOULDBLOCK);
    return FALSE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    if (!CanTransfer(length)) return SOCKET_ERROR;
    const ssize_t n = ::recv(Descriptor(), buffer, static_cast<size_t>(length), flags);
    return FinishReceive(n, n < 0 ? errno : 0, length);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    if (!CanTransfer(length)) return SOCKET_ERROR;
    // MSG_NOSIGNAL: a connection closed by the peer must not raise SIGPIPE.
    const ssize_t n = ::send(Descriptor(), buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    return FinishSend(n, n < 0 ? errno : 0, length);
}

int CAsyncSocket::SetSockOpt(int optionName, const void* optionValue, int optionLength, int level) {
    if (Descriptor() < 0) return Fail(ErrorFromErrno(EBADF));
    if (::setsockopt(Descriptor(), level, optionName, optionValue, static_cast<socklen_t>(optionLength)) != 0)
        return Fail(WsaErrorFromErrno(errno));
    return 0;
}

int CAsyncSocket::GetSockOpt(int optionName, void* optionValue, int* optionLength, int level) const {
    if (Descriptor() < 0) return SOCKET_ERROR;
    socklen_t len = static_cast<socklen_t>(*optionLength);
    if (::getsockopt(Descriptor(), level, optionName, optionValue, &len) != 0) return SOCKET_ERROR;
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
    if (GetState() == State::Opening) return 0;  // the attempt keeps its own bound
    return SetSockOpt(TCP_USER_TIMEOUT, &m_nUserTimeoutMs, sizeof m_nUserTimeoutMs, IPPROTO_TCP);
}

void CAsyncSocket::OnConnect(int) {}

void CAsyncSocket::OnOpeningReady() {
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(Descriptor(), SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
    FinishConnect(error == 0 ? 0 : WsaErrorFromErrno(error));
}

void CAsyncSocket::FinishConnect(int errorCode) {
    if (GetState() != State::Opening) return;
    if (errorCode == 0) {
        SetSockOpt(TCP_USER_TIMEOUT, &m_nUserTimeoutMs, sizeof m_nUserTimeoutMs, IPPROTO_TCP);
        BeginStreaming();
    } else {
        SetState(State::Closed);  // failed: the descriptor stays until Close
        UpdateWatch();
    }
    OnConnect(errorCode);
}
