/*
 * Keeps the bytes a stream could not take, in order, behind an offset into one string: SendAll
 * tries the stream only when nothing waits, and Drain sends from the offset until the stream stops
 * taking.
 */
#include "net/SendQueue.h"

#include <algorithm>

CSendQueue::Result CSendQueue::SendAll(const char* data, int length, const SendFn& send) {
    int sent = 0;
    if (Size() == 0) {
        sent = send(data, length);
        if (sent < 0) return Result::Failed;
        if (sent == length) return Result::Sent;
    }
    // Full leaves whatever the stream already took as sent.
    if (Size() + static_cast<size_t>(length - sent) > kMaxPending) return Result::Full;
    m_pending.append(data + sent, static_cast<size_t>(length - sent));
    return Result::Sent;
}

bool CSendQueue::Drain(const SendFn& send) {
    while (Size() > 0) {
        const size_t chunk = std::min<size_t>(Size(), 1u << 20);
        const int sent = send(m_pending.data() + m_nOffset, static_cast<int>(chunk));
        if (sent <= 0) break;  // no room (the stream says when it has) or failed (it closes)
        m_nOffset += static_cast<size_t>(sent);
    }
    if (Size() > 0) return false;
    m_pending.clear();
    m_nOffset = 0;
    return true;
}
