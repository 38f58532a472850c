// The event loop of the Qt backend: socket readiness through QSocketNotifier (level
// triggered, as the socket notifications need), posted tasks as queued calls and timers as
// precise QTimers.
// While a socket keeps delivering full reads, up to a small time budget of further
// notifications is delivered at once; repaints come at most once per frame (the paint
// scheduler), so that a flood from the board is limited by reading, not drawing.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "platform/EventLoop.h"

class CQtEventLoop : public QObject, public IEventLoop {
public:
    CQtEventLoop();
    ~CQtEventLoop() override;

    void WatchSocket(int fd, ISocketHandler* handler, bool read, bool write) override;
    void UnwatchSocket(int fd) override;
    void Post(std::function<void()> task) override;
    int AddIdleHandler(std::function<void()> handler) override;
    void RemoveIdleHandler(int id) override { m_idle.erase(id); }
    int StartTimer(int delayMs, bool repeating, std::function<void()> task) override;
    void CancelTimer(int id) override;
    CClockTime Now() const override;

private:
    struct Watch {
        ISocketHandler* handler = nullptr;
        std::unique_ptr<QSocketNotifier> reader;
        std::unique_ptr<QSocketNotifier> writer;
        unsigned long id = 0;
    };
    struct Timer {
        std::unique_ptr<QTimer> timer;
        std::function<void()> task;
    };
    void OnActivated(int fd, bool readable);
    void OnTimer(int id);
    void RunIdleHandlers();

    std::map<int, Watch> m_watches;
    unsigned long m_nextId = 1;
    std::map<int, std::function<void()>> m_idle;
    int m_nextIdle = 1;
    bool m_bDispatcherHooked = false;
    std::map<int, Timer> m_timers;
    int m_nextTimer = 1;
    // The time a burst of received chunks began, while it is delivered.
    CClockTime m_burstTime;
    bool m_bInBurst = false;
};
