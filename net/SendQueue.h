// What a connection sends but its stream cannot take at once: kept in order and sent when
// the stream has room, so that a large paste is not cut short.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CSendQueue {
public:
    // At most this much waits; more is refused.
    static constexpr size_t kMaxPending = 64u << 20;

    // The stream's send: the count it took (0 when it had no room), or -1 on failure.
    using SendFn = std::function<int(const char* data, int length)>;
    enum class Result { Sent, Failed, Full };

    // Sends the bytes at once when nothing waits; what the stream does not take waits.
    Result SendAll(const char* data, int length, const SendFn& send);
    // The stream has room: sends what waits while it takes it. True when nothing waits.
    bool Drain(const SendFn& send);
    size_t Size() const { return m_pending.size() - m_nOffset; }

private:
    std::string m_pending;
    size_t m_nOffset = 0;
};
