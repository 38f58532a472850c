// An asynchronous TCP client socket on a non-blocking POSIX socket. Its notifications
// (connect completed, data readable, room to send, closed) arrive on the user-interface
// thread through the event loop, with Winsock error numbers, in the manner of an
// asynchronous socket window message (see CAsyncStream for the rules they follow).
#pragma once

// The option levels and names SetSockOpt and GetSockOpt take (IPPROTO_TCP, TCP_NODELAY,
// SOL_SOCKET, SO_REUSEADDR, ...).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "platform/AsyncStream.h"
#include "platform/Types.h"

constexpr int SOCKET_ERROR = -1;

// Keep-alive record: on/off, time of silence before the first probe and interval
// between probes, both in milliseconds.
struct tcp_keepalive {
    DWORD onoff = 0;
    DWORD keepalivetime = 0;
    DWORD keepaliveinterval = 0;
};

class CAsyncSocket : public CAsyncStream {
public:
    explicit CAsyncSocket(IEventLoop& loop) : CAsyncStream(loop) {}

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

    int SetSockOpt(int optionName, const void* optionValue, int optionLength, int level);
    int GetSockOpt(int optionName, void* optionValue, int* optionLength, int level) const;
    // Applies the keep-alive record; 0 on success, SOCKET_ERROR on failure. With keep-alive
    // on, a connection whose peer stops answering is dropped after the first wait and the
    // probes, whether or not sent data is waiting for its acknowledgement.
    int SetKeepAliveVals(const tcp_keepalive& values);

    int GetSocketHandle() const { return Descriptor(); }

protected:
    virtual void OnConnect(int errorCode);
    int ErrorFromErrno(int error) const override;

private:
    void OnOpeningReady() override;
    void FinishConnect(int errorCode);

    int m_nUserTimeoutMs = 0;  // TCP_USER_TIMEOUT once connected: the keep-alive's bound
};
