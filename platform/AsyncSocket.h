// An asynchronous TCP client socket on a non-blocking POSIX socket. Its notifications
// (connect completed, data readable, closed) arrive on the user-interface thread through
// the event loop, with Winsock error numbers, in the manner of an asynchronous socket
// window message: a read notification is not repeated until Receive has been called.
#pragma once

#include <memory>
// The option levels and names SetSockOpt and GetSockOpt take (IPPROTO_TCP, TCP_NODELAY,
// SOL_SOCKET, SO_REUSEADDR, ...).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "platform/EventLoop.h"
#include "platform/Types.h"

constexpr int SOCKET_ERROR = -1;

// Keep-alive record: on/off, time of silence before the first probe and interval
// between probes, both in milliseconds.
struct tcp_keepalive {
    DWORD onoff = 0;
    DWORD keepalivetime = 0;
    DWORD keepaliveinterval = 0;
};

class CAsyncSocket : private ISocketHandler {
public:
    // The deleter for the socket's owner. A socket whose own notification is running (its
    // handler may run a nested event loop in which the owner lets the socket go) is closed
    // at once and deleted when that notification has returned; any other is deleted now.
    struct Deleter {
        void operator()(CAsyncSocket* socket) const;
    };

    explicit CAsyncSocket(IEventLoop& loop);
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // A TCP stream socket on any local address, all notifications selected.
    BOOL Create();
    // Nonzero when connected at once; 0 with GetLastError() 10035 while the attempt is
    // under way (its outcome arrives as OnConnect, with 10060 when no answer came within
    // 21 seconds); 0 with another error on failure.
    BOOL Connect(const char* hostAddress, UINT port);
    int Receive(void* buffer, int length, int flags = 0);
    // A short count, or 0 with GetLastError() 10035, means the socket had no room for the
    // rest; OnSend follows when it has.
    int Send(const void* buffer, int length, int flags = 0);
    // After Close no notification of this socket is delivered any more.
    void Close();

    int SetSockOpt(int optionName, const void* optionValue, int optionLength, int level);
    int GetSockOpt(int optionName, void* optionValue, int* optionLength, int level) const;
    // Applies the keep-alive record; 0 on success, SOCKET_ERROR on failure. With keep-alive
    // on, a connection whose peer stops answering is dropped after the first wait and the
    // probes, whether or not sent data is waiting for its acknowledgement.
    int SetKeepAliveVals(const tcp_keepalive& values);

    int GetLastError() const { return m_nLastError; }
    void SetLastError(int error) { m_nLastError = error; }
    int GetSocketHandle() const { return m_fd; }

protected:
    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnConnect(int errorCode);
    virtual void OnClose(int errorCode);

private:
    enum class State { None, Created, Connecting, Connected, Closed };

    bool OnSocketReady(bool readable, bool writable) override;
    bool DispatchReady(bool readable, bool writable);
    // Runs one notification; false when the socket was deleted at its end.
    template <typename Handler>
    bool Notify(Handler&& handler);
    void FinishConnect(int errorCode);
    void DeliverClose(int errorCode);
    void UpdateWatch();
    int Fail(int error);

    IEventLoop& m_loop;
    int m_fd = -1;
    State m_state = State::None;
    bool m_bReadEnabled = false;
    bool m_bWriteWanted = false;  // a send was short: OnSend follows when there is room
    bool m_bInReceive = false;
    bool m_bClosePending = false;
    int m_nCloseError = 0;
    bool m_bLastReceiveFull = false;
    int m_nLastError = 0;
    int m_nUserTimeoutMs = 0;  // TCP_USER_TIMEOUT once connected: the keep-alive's bound
    int m_nNotifying = 0;  // notifications of this socket on the stack
    bool m_bDeleteWhenDone = false;
    // Posted tasks check this token so that nothing reaches a closed or deleted socket.
    std::shared_ptr<int> m_generation;
};
