// The event loop of the Qt backend: socket readiness through QSocketNotifier (level
// triggered, as the socket notifications need) and posted tasks as queued calls.
// While a socket keeps delivering full chunks, up to a small time budget of further
// notifications is delivered at once, and repaints wait for the end of the burst (at
// most one frame), so that a flood from the board is limited by reading, not drawing.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>

#include "platform/EventLoop.h"

class CQtPaintScheduler;

class CQtEventLoop : public QObject, public IEventLoop {
public:
    explicit CQtEventLoop(CQtPaintScheduler& paints);
    ~CQtEventLoop() override;

    void WatchSocket(int fd, ISocketHandler* handler, bool read, bool write) override;
    void UnwatchSocket(int fd) override;
    void Post(std::function<void()> task) override;
    int AddIdleHandler(std::function<void()> handler) override;
    void RemoveIdleHandler(int id) override { m_idle.erase(id); }

private:
    struct Watch {
        ISocketHandler* handler = nullptr;
        std::unique_ptr<QSocketNotifier> reader;
        std::unique_ptr<QSocketNotifier> writer;
        unsigned long id = 0;
    };
    void OnActivated(int fd, bool readable);
    void RunIdleHandlers();

    CQtPaintScheduler& m_paints;
    std::map<int, Watch> m_watches;
    unsigned long m_nextId = 1;
    std::map<int, std::function<void()>> m_idle;
    int m_nextIdle = 1;
    bool m_bDispatcherHooked = false;
};
