// What the asynchronous socket and the serial port share: a non-blocking descriptor
// watched through the event loop, whose notifications (data readable, room to send,
// closed) arrive on the user-interface thread. A read notification is not repeated until
// Receive has been called; a short send asks for one send notification; a read that ends
// or fails turns into one close notification. Error numbers are the derived class's own
// (Winsock numbers for the socket, errno values for the serial port).
#pragma once

#include <functional>
#include <memory>
#include <sys/types.h>

#include "platform/EventLoop.h"

class CAsyncStream : private ISocketHandler {
public:
    // The deleter for the owner. A stream whose own notification is running (its handler
    // may run a nested event loop in which the owner lets the stream go) is closed at once
    // and deleted when that notification has returned; any other is deleted now.
    struct Deleter {
        void operator()(CAsyncStream* stream) const;
    };

    virtual ~CAsyncStream();
    CAsyncStream(const CAsyncStream&) = delete;
    CAsyncStream& operator=(const CAsyncStream&) = delete;

    // After Close no notification of this stream is delivered any more.
    virtual void Close();

    int GetLastError() const { return m_nLastError; }
    void SetLastError(int error) { m_nLastError = error; }

protected:
    // Created: a descriptor, not yet carrying data. Opening: waiting for it to become
    // ready (a connection attempt). Open: carrying data. Closed: failed or ended.
    enum class State { None, Created, Opening, Open, Closed };

    explicit CAsyncStream(IEventLoop& loop);

    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnClose(int errorCode);
    // The descriptor became ready while Opening.
    virtual void OnOpeningReady() {}
    // This class's error number for an errno value.
    virtual int ErrorFromErrno(int error) const = 0;

    IEventLoop& Loop() const { return m_loop; }
    int Descriptor() const { return m_fd; }
    State GetState() const { return m_state; }
    // Takes over a non-blocking descriptor.
    void Attach(int fd, State state);
    // Changes the state only: UpdateWatch applies it to the watch.
    void SetState(State state);
    // Open, with reads watched.
    void BeginStreaming();

    // False, with the last error set, when there is no descriptor or the length is negative.
    bool CanTransfer(int length);
    // The result of one read or write on the descriptor (its return value and errno) as
    // Receive and Send return it, with the notifications that follow from it.
    int FinishReceive(ssize_t result, int error, int length);
    int FinishSend(ssize_t result, int error, int length);
    int Fail(int error);
    void UpdateWatch();
    // Runs the handler as a notification of this stream once the current event has
    // returned, unless the stream has been closed by then.
    void PostNotification(std::function<void()> handler);

private:
    bool OnSocketReady(bool readable, bool writable) override;
    bool DispatchReady(bool readable, bool writable);
    // Runs one notification; false when the stream was deleted at its end.
    template <typename Handler>
    bool Notify(Handler&& handler);
    void DeliverClose(int errorCode);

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
    int m_nNotifying = 0;  // notifications of this stream on the stack
    bool m_bDeleteWhenDone = false;
    // Posted tasks check this token so that nothing reaches a closed or deleted stream.
    std::shared_ptr<int> m_generation;
};
