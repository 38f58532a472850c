// The headless event loop: tests pump it to deliver socket notifications and posted
// tasks. One pump round delivers at most one notification per socket, so that every
// notification maps to exactly one receive as on the native platform.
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

    // Runs the posted tasks, then waits up to timeoutMs for socket readiness and delivers
    // one notification per ready socket. Returns the number of events delivered.
    int Pump(int timeoutMs = 0);
    // Pumps until the condition holds or the time is up; returns the condition.
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Pumps until nothing happens for quietMs.
    void PumpIdle(int quietMs = 50);

private:
    struct Watch {
        ISocketHandler* handler;
        bool read;
        bool write;
        unsigned long id;
    };
    int RunPosted();
    int Deliver(int timeoutMs);

    std::map<int, Watch> m_watches;
    std::deque<std::function<void()>> m_posted;
    std::map<int, std::function<void()>> m_idle;
    int m_nextIdle = 1;
    unsigned long m_nextId = 1;
};
