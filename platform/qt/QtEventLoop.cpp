/*
 * Runs socket watches, posted tasks, timers and idle handlers on the Qt event loop. Each watched
 * descriptor keeps its handler, a generation id and lazily created read and write notifiers, whose
 * activations reach OnActivated. A read activation calls the handler again while it reports more,
 * within a 4 ms budget, and Now returns the one clock reading taken at the start of that burst.
 * Idle handlers run whenever the dispatcher is about to block and after a read burst whose watch
 * survives. UnwatchSocket and CancelTimer disable their objects at once and delete them from the
 * event loop.
 */
#include "platform/qt/QtEventLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

namespace {

// How long one wake-up may keep delivering received chunks before other events run.
constexpr qint64 kBurstBudgetNs = 4'000'000;

}  // namespace

CQtEventLoop::CQtEventLoop() = default;

CQtEventLoop::~CQtEventLoop() = default;

// Turning both directions off unwatches. A new handler for the same fd starts a fresh watch with a
// new id, so a burst still running for the old handler stops at its next check. The same handler
// keeps its id and whichever notifiers are still wanted.
void CQtEventLoop::WatchSocket(int fd, ISocketHandler* handler, bool read, bool write) {
    if (!read && !write) {
        UnwatchSocket(fd);
        return;
    }
    Watch& w = m_watches[fd];
    if (w.handler != handler) {
        w = Watch{};
        w.handler = handler;
        w.id = m_nextId++;
    }
    auto ensure = [this, fd](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type, bool on) {
        if (on && !notifier) {
            // Notifiers have no Qt parent; the watch's unique_ptr owns each one until it is
            // released for deferred deletion.
            notifier = std::make_unique<QSocketNotifier>(fd, type);
            const bool readable = type == QSocketNotifier::Read;
            QObject::connect(notifier.get(), &QSocketNotifier::activated, this,
                             [this, fd, readable] { OnActivated(fd, readable); });
        } else if (!on && notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
    };
    ensure(w.reader, QSocketNotifier::Read, read);
    ensure(w.writer, QSocketNotifier::Write, write);
}

void CQtEventLoop::UnwatchSocket(int fd) {
    auto it = m_watches.find(fd);
    if (it == m_watches.end()) return;
    // The notifier may be the one whose signal is being delivered: delete it later.
    for (auto* notifier : {&it->second.reader, &it->second.writer}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            notifier->release()->deleteLater();
        }
    }
    m_watches.erase(it);
}

void CQtEventLoop::Post(std::function<void()> task) {
    // Queued on this object, the task runs from the event loop, never inside Post.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

int CQtEventLoop::AddIdleHandler(std::function<void()> handler) {
    // The dispatcher is hooked by the first call that finds one; until then, stored handlers do
    // not run on aboutToBlock.
    if (!m_bDispatcherHooked) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { RunIdleHandlers(); });
            m_bDispatcherHooked = true;
        }
    }
    m_idle[m_nextIdle] = std::move(handler);
    return m_nextIdle++;
}

void CQtEventLoop::RunIdleHandlers() {
    for (auto& [id, handler] : m_idle) handler();
}

int CQtEventLoop::StartTimer(int delayMs, bool repeating, std::function<void()> task) {
    const int id = m_nextTimer++;
    Timer& t = m_timers[id];
    t.timer = std::make_unique<QTimer>();
    t.timer->setTimerType(Qt::PreciseTimer);
    t.timer->setSingleShot(!repeating);
    t.task = std::move(task);
    QObject::connect(t.timer.get(), &QTimer::timeout, this, [this, id] { OnTimer(id); });
    // A negative delay fires as soon as possible; ids count up and are not reused.
    t.timer->start(delayMs < 0 ? 0 : delayMs);
    return id;
}

void CQtEventLoop::CancelTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    // The timer may be the one whose signal is being delivered: delete it later.
    it->second.timer->stop();
    it->second.timer.release()->deleteLater();
    m_timers.erase(it);
}

void CQtEventLoop::OnTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    // The task may cancel its own timer (or any other): it runs from a copy.
    std::function<void()> task = it->second.task;
    // A single-shot timer is forgotten before its task runs, so its id is already invalid for
    // CancelTimer inside the task.
    if (it->second.timer->isSingleShot()) CancelTimer(id);
    task();
}

// Within a burst every caller sees the time read at its start, so all chunks delivered together
// share one timestamp.
CClockTime CQtEventLoop::Now() const { return m_bInBurst ? m_burstTime : ReadSystemClock(); }

void CQtEventLoop::OnActivated(int fd, bool readable) {
    auto it = m_watches.find(fd);
    if (it == m_watches.end()) return;
    const unsigned long id = it->second.id;
    ISocketHandler* handler = it->second.handler;
    // A write activation makes a single call, with no burst and no idle pass.
    if (!readable) {
        handler->OnSocketReady(false, true);
        return;
    }
    QElapsedTimer burst;
    burst.start();
    m_burstTime = ReadSystemClock();
    m_bInBurst = true;
    // The guard clears m_bInBurst on every way out, including the early return below.
    struct BurstEnd {
        bool& inBurst;
        ~BurstEnd() { inBurst = false; }
    } burstEnd{m_bInBurst};
    bool more = handler->OnSocketReady(true, false);
    // Example: a handler that keeps returning true is called again until 4'000'000 ns, 4 ms, have
    // passed, and then other events run.
    while (more && burst.nsecsElapsed() < kBurstBudgetNs) {
        auto again = m_watches.find(fd);
        // The handler may unwatch or rewatch its socket. The loop stops, skipping the idle pass,
        // once the watch is gone, belongs to a new handler, or no longer reads.
        if (again == m_watches.end() || again->second.id != id || !again->second.reader) return;
        more = handler->OnSocketReady(true, false);
    }
    // A flood may keep the loop from ever blocking: the end of a burst is a pass too.
    RunIdleHandlers();
}
