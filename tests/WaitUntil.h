// Polls a condition until it holds or a deadline passes: tests wait for another process or
// the X server this way, never by sleeping a fixed time.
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
