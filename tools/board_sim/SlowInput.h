// Console input as slow as a small boot loader's: received characters wait in a receive
// buffer that the line editor empties at a fixed number of characters a millisecond, and
// characters that arrive while the buffer is full are lost, as on a board whose input
// comes faster than its editor reads it.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class SlowInput {
public:
    using Clock = std::chrono::steady_clock;
    // Room for a line of a typical console.
    static constexpr size_t kCapacity = 128;

    explicit SlowInput(int perMs) : m_step(std::chrono::nanoseconds(1000000 / perMs)) {}

    // Bytes received at `now`; what the editor has taken by then (and the first of them, if
    // it was idle) is appended to `taken`.
    void Arrive(std::string_view bytes, Clock::time_point now, std::string& taken);
    // Appends to `taken` what the editor takes by `now`.
    void Take(Clock::time_point now, std::string& taken);
    // When the editor takes the next byte; none while the buffer is empty.
    std::optional<Clock::time_point> NextDue() const;

private:
    const std::chrono::nanoseconds m_step;
    std::deque<char> m_buffer;
    Clock::time_point m_nextDue;
};
