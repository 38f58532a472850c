// Coalesces repaint requests: windows are repainted at most once per frame, at once when the
// last repaint is a frame ago. A flood's chunks then cost one paint per frame, however many
// reads it takes, and its last lines show within a frame. With KESTREL2_BENCH_NO_PAINT set the program's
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

private:
    void Flush();

    const bool m_bDrawingOff;
    std::set<Client*> m_pending;
    QElapsedTimer m_sinceFlush;
    QTimer m_timer;
};
