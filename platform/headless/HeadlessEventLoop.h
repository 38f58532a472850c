// The headless event loop: tests pump it to deliver socket notifications and posted
// tasks. One pump round delivers at most one notification per socket, so that every
// notification maps to exactly one receive as on the native platform. Timers run on a
// clock of the test's own: it stands still until the test advances it.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "platform/EventLoop.h"

class CHeadlessEventLoop : public IEventLoop {
public:
    void WatchSocket(int fd, ISocketHandler* handler, bool read, bool write) override;
    void UnwatchSocket(int fd) override;
    void Post(std::function<void()> task) override;
    int AddIdleHandler(std::function<void()> handler) override;
    void RemoveIdleHandler(int id) override { m_idle.erase(id); }
    int StartTimer(int delayMs, bool repeating, std::function<void()> task) override;
    void CancelTimer(int id) override { m_timers.erase(id); }

    // The timers' clock in milliseconds; it starts at 0. It is also the monotonic time of
    // Now(), whose wall-clock time moves with it from the moment SetWallClock names.
    long long NowMs() const { return m_now; }
    CClockTime Now() const override { return CClockTime{m_wallAtZero + m_now, m_now}; }
    void SetWallClock(long long wallMs) { m_wallAtZero = wallMs - m_now; }
    // Moves the clock on by ms, running each timer that falls due on the way at its due
    // time, earliest first (timers due at the same time in the order they were started).
    // Returns the number of timer tasks run.
    int AdvanceClock(long long ms);
    bool HasTimers() const { return !m_timers.empty(); }

    // Runs the timers due now and the posted tasks, then waits up to timeoutMs for socket
    // readiness and delivers one notification per ready socket. Returns the number of
    // events delivered.
    int Pump(int timeoutMs = 0);
    // Pumps until the condition holds or the time is up; returns the condition.
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Pumps until nothing happens for quietMs; false when something still happens after
    // timeoutMs (a peer that never stops sending, a task that posts itself again).
    [[nodiscard]] bool PumpIdle(int quietMs = 50, int timeoutMs = 10000);

private:
    struct Watch {
        ISocketHandler* handler;
        bool read;
        bool write;
        unsigned long id;
    };
    struct Timer {
        long long due;
        int period;  // 0: one-shot
        std::function<void()> task;
    };
    int RunPosted();
    int Deliver(int timeoutMs);
    // Runs the earliest timer due by `until`; false when none is.
    bool RunNextTimer(long long until);

    std::map<int, Watch> m_watches;
    std::deque<std::function<void()>> m_posted;
    std::map<int, std::function<void()>> m_idle;
    int m_nextIdle = 1;
    unsigned long m_nextId = 1;
    std::map<int, Timer> m_timers;
    int m_nextTimer = 1;
    long long m_now = 0;
    long long m_wallAtZero = 1'800'000'000'000;  // 2027-01-15 08:00:00 UTC
};
