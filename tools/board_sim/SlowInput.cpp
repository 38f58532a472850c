/*
 * Arrive and Take share one schedule: m_nextDue is when the editor takes the front byte, and each
 * byte taken moves it one step later, so bytes leave at a fixed pace however they arrive.
 */
#include "tools/board_sim/SlowInput.h"

#include <algorithm>

void SlowInput::Arrive(std::string_view bytes, Clock::time_point now, std::string& taken) {
    Take(now, taken);
    // An idle editor takes the first byte at once.
    if (m_buffer.empty()) m_nextDue = std::max(m_nextDue, now);
    const size_t room = kCapacity - m_buffer.size();
    // Bytes beyond the free room are dropped: with 120 buffered and 20 arriving, only 8 enter.
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
    Take(now, taken);
}

void SlowInput::Take(Clock::time_point now, std::string& taken) {
    while (!m_buffer.empty() && m_nextDue <= now) {
        taken += m_buffer.front();
        m_buffer.pop_front();
        m_nextDue += m_step;
    }
}

std::optional<SlowInput::Clock::time_point> SlowInput::NextDue() const {
    if (m_buffer.empty()) return std::nullopt;
    return m_nextDue;
}
