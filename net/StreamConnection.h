// The part every connection shares, over the platform stream it is (the TCP socket, a
// serial port; both CAsyncStream): received bytes go to the events as each read took them,
// what is sent and the stream cannot take at once waits in a queue, and a close is
// reported. A kind of connection adds how it opens and what its settings change.
#pragma once

#include <cerrno>

#include "net/Connection.h"
#include "net/SendQueue.h"
#include "platform/EventLoop.h"

template <typename Stream>
class CStreamConnection : public Stream, public IConnection {
public:
    static constexpr int kReadSize = 64 * 1024;

    CStreamConnection(IEventLoop& loop, IConnectionEvents& events) : Stream(loop), m_events(events) {}

    int SendAll(const void* data, int length) override {
        if (length <= 0) return Stream::Send(data, length);
        switch (m_queue.SendAll(static_cast<const char*>(data), length, SendFn())) {
        case CSendQueue::Result::Sent: return length;
        case CSendQueue::Result::Full: Stream::SetLastError(this->ErrorFromErrno(ENOBUFS)); return -1;
        case CSendQueue::Result::Failed: break;
        }
        return -1;
    }
    size_t PendingBytes() const override { return m_queue.Size(); }
    size_t SendRoom() const override { return CSendQueue::kMaxPending - m_queue.Size(); }
    void Close() override { Stream::Close(); }
    int GetLastError() const override { return Stream::GetLastError(); }

protected:
    IConnectionEvents& Events() const { return m_events; }

    void OnReceive(int /*errorCode*/) override {
        // One read takes what the kernel holds, up to kReadSize: a flood costs one system call
        // per 64 KiB rather than per 256 bytes. Every byte read is handed on by its count; a
        // NUL among them is data like any other. On the stack: a nested event loop inside the
        // events may receive again.
        char buffer[kReadSize];
        const int result = Stream::Receive(buffer, sizeof buffer);
        if (result > 0) m_events.OnConnectionData(buffer, result);
    }
    void OnSend(int /*errorCode*/) override {
        if (m_queue.Size() > 0 && m_queue.Drain(SendFn())) m_events.OnConnectionWritable();
    }
    void OnClose(int errorCode) override { m_events.OnConnectionClosed(errorCode); }

private:
    void Release() override { typename Stream::Deleter{}(this); }
    // The stream's send as the queue takes it: no room is 0, not a failure.
    CSendQueue::SendFn SendFn() {
        return [this](const char* data, int length) {
            const int sent = Stream::Send(data, length);
            if (sent >= 0) return sent;
            return Stream::GetLastError() == this->ErrorFromErrno(EAGAIN) ? 0 : -1;
        };
    }

    IConnectionEvents& m_events;
    CSendQueue m_queue;
};
