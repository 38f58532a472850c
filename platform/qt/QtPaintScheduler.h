// Coalesces repaint requests: while received data keeps arriving, windows are repainted
// at most once per frame; otherwise at once. With KESTREL2_BENCH_NO_PAINT set the program's
// own repaints are dropped: the benchmark's measure of reading and interpreting alone.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <set>

class CQtPaintScheduler {
public:
    static constexpr int kFrameMs = 16;

    // A window that has pending repaint regions; `flush` hands them to Qt.
    class Client {
    public:
        virtual ~Client() = default;
        virtual void FlushPendingPaint() = 0;
    };

    CQtPaintScheduler();
    void Request(Client* client);
    void Forget(Client* client);
    // True while a burst of received data is being read.
    void SetBusy(bool busy);

private:
    void Flush();

    const bool m_bDrawingOff;
    std::set<Client*> m_pending;
    bool m_bBusy = false;
    QElapsedTimer m_sinceFlush;
    QTimer m_timer;
};
