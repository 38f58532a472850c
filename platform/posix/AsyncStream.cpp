/*
 * Drives a non-blocking stream descriptor through the states Created, Opening, Open and Closed on
 * an event loop. The derived Receive and Send call CanTransfer, then hand the system call's result
 * to FinishReceive or FinishSend, which rearm the watch and queue the close. Readiness from the
 * loop enters through OnSocketReady and DispatchReady, which call OnOpeningReady, OnSend or
 * OnReceive. Posted notifications hold a weak token of m_generation, so Close drops any that are
 * still queued. Notify counts nested handlers, so a delete requested inside one is put off until
 * the outermost handler returns.
 */
#include "platform/AsyncStream.h"

#include <cerrno>
#include <unistd.h>

CAsyncStream::CAsyncStream(IEventLoop& loop) : m_loop(loop), m_generation(std::make_shared<int>(0)) {}

CAsyncStream::~CAsyncStream() { CAsyncStream::Close(); }

// Deleting inside a handler would free the object under the running code. Instead the stream is
// closed, and Notify deletes it when the count reaches zero.
void CAsyncStream::Deleter::operator()(CAsyncStream* stream) const {
    if (stream->m_nNotifying == 0) {
        delete stream;
        return;
    }
    stream->Close();
    stream->m_bDeleteWhenDone = true;
}

template <typename Handler>
bool CAsyncStream::Notify(Handler&& handler) {
    ++m_nNotifying;
    handler();
    // Returns false once the object is gone, so the caller must touch no member after that.
    if (--m_nNotifying > 0 || !m_bDeleteWhenDone) return true;
    delete this;
    return false;
}

void CAsyncStream::PostNotification(std::function<void()> handler) {
    // Close replaces m_generation, which expires this token, so a handler posted before Close
    // never runs.
    std::weak_ptr<int> token = m_generation;
    m_loop.Post([this, token, handler = std::move(handler)] {
        if (!token.expired()) Notify(handler);
    });
}

int CAsyncStream::Fail(int error) {
    m_nLastError = error;
    return -1;
}

void CAsyncStream::Attach(int fd, State state) {
    m_fd = fd;
    m_state = state;
}

void CAsyncStream::SetState(State state) { m_state = state; }

void CAsyncStream::BeginStreaming() {
    m_state = State::Open;
    m_bReadEnabled = true;
    UpdateWatch();
}

bool CAsyncStream::CanTransfer(int length) {
    if (m_fd >= 0 && length >= 0) return true;
    m_nLastError = ErrorFromErrno(m_fd < 0 ? EBADF : EINVAL);
    return false;
}

int CAsyncStream::FinishReceive(ssize_t result, int error, int length) {
    // Would-block and interrupted reads rearm reading just as data does. A read that fills the
    // whole buffer (4096 of 4096) marks that more may be waiting.
    if (result > 0 || (result < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR))) {
        m_bLastReceiveFull = result == length;
        if (!m_bReadEnabled) {
            m_bReadEnabled = true;
            // Inside OnReceive the watch is updated by DispatchReady after the handler returns.
            if (!m_bInReceive) UpdateWatch();
        }
        if (result < 0) return Fail(ErrorFromErrno(EAGAIN));
        return static_cast<int>(result);
    }
    // The peer closed (0) or the stream failed: the close notification follows.
    m_bLastReceiveFull = false;
    // Only the first end is recorded. Inside OnReceive it is not posted, because DispatchReady
    // delivers it right after the handler.
    if (!m_bClosePending && m_state == State::Open) {
        m_bClosePending = true;
        m_nCloseError = result == 0 ? 0 : ErrorFromErrno(error);
        if (!m_bInReceive) PostNotification([this] { DeliverClose(m_nCloseError); });
    }
    if (result == 0) return 0;
    return Fail(ErrorFromErrno(error));
}

int CAsyncStream::FinishSend(ssize_t result, int error, int length) {
    // A short write or a would-block asks the loop for writability, so OnSend follows once there
    // is room again.
    if ((result >= 0 && result < length) || error == EAGAIN || error == EWOULDBLOCK) {
        if (!m_bWriteWanted) {
            m_bWriteWanted = true;
            UpdateWatch();
        }
    }
    if (result < 0) return Fail(ErrorFromErrno(error));
    return static_cast<int>(result);
}

void CAsyncStream::Close() {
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
    // Invalidates every notification already posted for this stream.
    m_generation = std::make_shared<int>(0);
}

void CAsyncStream::OnReceive(int) {}
void CAsyncStream::OnSend(int) {}
void CAsyncStream::OnClose(int) {}

void CAsyncStream::UpdateWatch() {
    if (m_fd < 0) return;
    // While Opening, writability signals the end of the connect. Reading stops as soon as a close
    // is pending.
    bool write = m_state == State::Opening || (m_state == State::Open && m_bWriteWanted);
    bool read = m_state == State::Open && m_bReadEnabled && !m_bClosePending;
    if (read || write)
        m_loop.WatchSocket(m_fd, this, read, write);
    else
        m_loop.UnwatchSocket(m_fd);
}

void CAsyncStream::DeliverClose(int errorCode) {
    if (!m_bClosePending) return;
    m_bClosePending = false;
    m_state = State::Closed;
    UpdateWatch();
    OnClose(errorCode);
}

bool CAsyncStream::OnSocketReady(bool readable, bool writable) {
    bool more = false;
    // The value of more counts only when Notify reports that the object still exists.
    return Notify([&] { more = DispatchReady(readable, writable); }) && more;
}

bool CAsyncStream::DispatchReady(bool readable, bool writable) {
    // During Opening either readiness means the attempt is over; OnOpeningReady reads its result.
    if (m_state == State::Opening && (writable || readable)) {
        OnOpeningReady();
        return false;
    }
    if (m_state == State::Open && writable && m_bWriteWanted) {
        m_bWriteWanted = false;
        UpdateWatch();
        std::weak_ptr<int> token = m_generation;
        OnSend(0);
        // OnSend may have closed the stream, so nothing more is dispatched.
        if (token.expired()) return false;
    }
    if (m_state != State::Open || !readable || !m_bReadEnabled) return false;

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
    // True asks the caller for another round: reading was re-enabled and the last Receive filled
    // its buffer.
    return m_bReadEnabled && m_bLastReceiveFull;
}
