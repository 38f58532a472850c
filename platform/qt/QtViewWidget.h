// A view window of the Qt backend: a scroll area whose viewport shows the view's drawing.
// It turns Qt's key, input-method, mouse, wheel, resize, focus and paint events into the
// view's handlers and offers the window services of IWindowPort.
#pragma once

#include <QAbstractScrollArea>
#include <QRegion>
#include <QTimer>

#include "platform/Wnd.h"
#include "platform/qt/QtPaintScheduler.h"

class CQtViewWidget : public QAbstractScrollArea, public IWindowPort, public CQtPaintScheduler::Client {
public:
    CQtViewWidget(CWnd& wnd, CQtPaintScheduler& paints, QWidget* parent = nullptr);
    ~CQtViewWidget() override;

    CRect GetClientRect() const override;
    void InvalidateRect(const CRect* rect, BOOL erase) override;
    void ScrollWindow(int dx, int dy) override;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) override;
    void GetScrollRange(int bar, int* minPos, int* maxPos) const override;
    int SetScrollPos(int bar, int pos, BOOL redraw) override;
    int GetScrollTrackPos(int bar) const override;
    void CreateSolidCaret(int width, int height) override;
    void SetCaretPos(CPoint pt) override;
    void ShowCaret() override;
    void HideCaret() override;
    void DestroyCaret() override;
    void SetCapture() override { m_bCapture = true; }
    void ReleaseCapture() override { m_bCapture = false; }
    // As the window system's focus does, it activates the view's window when another
    // window (a modeless dialog) is active.
    void SetFocus() override;
    void SetCompositionWindow(CPoint pt, const LOGFONTA& font) override;
    int GetSystemMetrics(int index) const override;

    void FlushPendingPaint() override;
    // Sends the size event for the widget's present size at once, as a native window
    // does when its frame is resized (Qt delivers it later for a hidden window).
    void SyncSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int, int) override {}
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a character here

private:
    QScrollBar* Bar(int bar) const;
    void OnScrollAction(int bar, int action);
    void Wheel(QWheelEvent* event);
    void SendChars(const std::string& bytes);
    void UpdateCaret();

    CWnd& m_wnd;
    CQtPaintScheduler& m_paints;
    int m_nBarExtent;
    QRegion m_pending;
    bool m_bInScrollCall = false;
    // Moves outside the window reach the view only while it holds the capture (a
    // selection being dragged): Qt's grab for any pressed button would pass them all.
    bool m_bCapture = false;
    // The caret: a bar drawn inverted over the text, blinking.
    bool m_bCaretExists = false;
    bool m_bCaretVisible = false;
    bool m_bCaretOn = true;
    QRect m_caret;
    QTimer m_blink;
    QPoint m_composition;
    bool m_bCompositionMoved = false;
    QString m_preedit;
};
