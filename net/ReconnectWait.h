// Waiting for the board to come back: after a lost connection or a failed attempt the next
// attempt follows on a timer of the event loop, 0.25 s after the first failure, the delay
// doubling with each further one up to 2 s. It knows no window and no kind of connection:
// an attempt is whatever its owner does to open the connection again.
#pragma once

#include <functional>

#include "platform/Clock.h"
#include "platform/TimerSet.h"

class CReconnectWait {
public:
    static constexpr int kFirstDelayMs = 250;
    static constexpr int kLongestDelayMs = 2000;

    CReconnectWait(IEventLoop& loop, std::function<void()> attempt);

    // The connection was lost, or an attempt failed, at `now`: the next attempt is scheduled.
    // The first failure starts the wait and is its start.
    void OnFailure(CClockTime now);
    // An attempt starts now (the owner's own, or the timer's): none waits on the timer.
    void OnAttempt();
    // No more attempts: connected, or the user stopped waiting.
    void Stop();

    // Attempts are scheduled, or one is under way, after a failure.
    bool IsWaiting() const { return m_bWaiting; }
    // When the wait started, and the attempts made since the last Stop (one made before the
    // first failure counts too).
    CClockTime Since() const { return m_since; }
    int Attempts() const { return m_nAttempts; }
    // The delay before the attempt scheduled last.
    int DelayMs() const { return m_nDelayMs; }

private:
    CTimerSet m_timers;
    std::function<void()> m_attempt;
    int m_nTimer = 0;
    bool m_bWaiting = false;
    CClockTime m_since;
    int m_nAttempts = 0;
    int m_nDelayMs = 0;
};
