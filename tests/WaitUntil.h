// Polls a condition until it holds or a deadline passes: tests wait for another process or
// the X server this way, never by sleeping a fixed time. A loop of a test's own that waits
// for a peer is bounded by a CDeadline, so that a peer that never stops (a flood) or never
// comes makes the test fail with a message instead of hanging.
#pragma once

#include <chrono>
#include <thread>

// True as soon as `condition()` holds; false when it still does not after `timeout`.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The end of a wait, `timeout` from now.
class CDeadline {
public:
    explicit CDeadline(std::chrono::milliseconds timeout = std::chrono::seconds(10))
        : m_end(std::chrono::steady_clock::now() + timeout) {}
    bool Passed() const { return std::chrono::steady_clock::now() >= m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};
