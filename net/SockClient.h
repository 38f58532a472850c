// The connection's socket. It keeps no pointer to the view: each notification finds the
// terminal view as the active view of the main frame.
#pragma once

#include <string>

#include "platform/AsyncSocket.h"

class CMainFrame;

class CSockClient : public CAsyncSocket {
public:
    CSockClient(IEventLoop& loop, CMainFrame& frame) : CAsyncSocket(loop), m_frame(frame) {}

    // Sends all the bytes: what the socket cannot take at once waits here, in order, and
    // leaves when it has room, so that a large paste is not cut short. Returns length, or
    // SOCKET_ERROR on a send error (or when more than kMaxPending bytes would wait).
    int SendAll(const void* data, int length);
    size_t PendingBytes() const { return m_pending.size() - m_nPendingOffset; }

    static constexpr size_t kMaxPending = 64u << 20;

protected:
    void OnSend(int errorCode) override;
    void OnReceive(int errorCode) override;
    void OnConnect(int errorCode) override;
    void OnClose(int errorCode) override;

private:
    CMainFrame& m_frame;
    std::string m_pending;
    size_t m_nPendingOffset = 0;
};
