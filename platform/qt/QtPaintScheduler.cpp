/*
 * Request queues a client and arms a single-shot timer for what remains of the frame. Flush
 * repaints each queued client once and restarts the frame clock.
 */
#include "platform/qt/QtPaintScheduler.h"

#include <QtGlobal>

CQtPaintScheduler::CQtPaintScheduler() : m_bDrawingOff(qEnvironmentVariableIsSet("KESTREL2_BENCH_NO_PAINT")) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Flush(); });
    m_sinceFlush.start();
}

void CQtPaintScheduler::Request(Client* client) {
    if (m_bDrawingOff) return;
    m_pending.insert(client);
    if (m_timer.isActive()) return;
    const qint64 elapsed = m_sinceFlush.elapsed();
    // 10 ms after a flush the timer waits 6 ms; after 20 ms it fires at once.
    m_timer.start(elapsed < kFrameMs ? static_cast<int>(kFrameMs - elapsed) : 0);
}

void CQtPaintScheduler::Forget(Client* client) { m_pending.erase(client); }

void CQtPaintScheduler::Flush() {
    std::set<Client*> pending;
    pending.swap(m_pending);
    for (Client* client : pending) client->FlushPendingPaint();
    m_sinceFlush.restart();
}
