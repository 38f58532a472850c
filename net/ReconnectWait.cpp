/*
 * Schedules reconnect attempts on event-loop timers: OnFailure opens or continues a wait and arms
 * one timer, OnAttempt cancels that timer and counts an attempt, and Stop ends the wait.
 */
#include "net/ReconnectWait.h"

#include <algorithm>

CReconnectWait::CReconnectWait(IEventLoop& loop, std::function<void()> attempt)
    : m_timers(loop), m_attempt(std::move(attempt)) {}

void CReconnectWait::OnFailure(CClockTime now) {
    if (!m_bWaiting) {
        m_bWaiting = true;
        m_since = now;
        m_nDelayMs = 0;
    }
    // Successive failures in one wait give delays of 250, 500, 1000, 2000, 2000 ms.
    m_nDelayMs = m_nDelayMs == 0 ? kFirstDelayMs : std::min(m_nDelayMs * 2, kLongestDelayMs);
    m_timers.Cancel(m_nTimer);
    m_nTimer = m_timers.Once(m_nDelayMs, [this] {
        m_nTimer = 0;
        m_attempt();
    });
}

void CReconnectWait::OnAttempt() {
    m_timers.Cancel(m_nTimer);
    m_nTimer = 0;
    ++m_nAttempts;
}

void CReconnectWait::Stop() {
    m_timers.Cancel(m_nTimer);
    m_nTimer = 0;
    m_bWaiting = false;
    m_nAttempts = 0;
}
