#include "platform/qt/QtViewWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "platform/Cp932.h"
#include "platform/qt/KeyMapping.h"
#include "platform/qt/QtPainterDC.h"

namespace {

UINT ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= 0x0001;   // MK_LBUTTON
    if (buttons & Qt::RightButton) flags |= 0x0002;  // MK_RBUTTON
    if (modifiers & Qt::ShiftModifier) flags |= 0x0004;
    if (modifiers & Qt::ControlModifier) flags |= 0x0008;
    return flags;
}

}  // namespace

CQtViewWidget::CQtViewWidget(CWnd& wnd, CQtPaintScheduler& paints, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_wnd(wnd),
      m_paints(paints),
      // Asked with every received chunk: read once, and again when the style changes.
      m_nBarExtent(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int bar : {SB_HORZ, SB_VERT}) {
        Bar(bar)->setRange(0, 0);
        Bar(bar)->installEventFilter(this);
        connect(Bar(bar), &QAbstractSlider::actionTriggered, this, [this, bar](int action) { OnScrollAction(bar, action); });
        connect(Bar(bar), &QAbstractSlider::sliderReleased, this, [this, bar] {
            if (bar == SB_VERT) {
                m_wnd.OnVScroll(SB_THUMBPOSITION, 0);
                m_wnd.OnVScroll(SB_ENDSCROLL, 0);
            } else {
                m_wnd.OnHScroll(SB_THUMBPOSITION, 0);
                m_wnd.OnHScroll(SB_ENDSCROLL, 0);
            }
        });
    }
    const int flash = QApplication::cursorFlashTime();
    m_blink.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_bCaretOn = !m_bCaretOn;
        UpdateCaret();
    });
    m_wnd.AttachPort(this);
}

CQtViewWidget::~CQtViewWidget() {
    m_paints.Forget(this);
    m_wnd.AttachPort(nullptr);
}

QScrollBar* CQtViewWidget::Bar(int bar) const {
    return bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
}

CRect CQtViewWidget::GetClientRect() const {
    // From the widget's size and the bars its ranges show, so that it is right at once
    // after a resize, also while Qt's own layout of a hidden window is pending.
    const int w = width() - (verticalScrollBar()->maximum() > 0 ? m_nBarExtent : 0);
    const int h = height() - (horizontalScrollBar()->maximum() > 0 ? m_nBarExtent : 0);
    return CRect{0, 0, std::max(w, 0), std::max(h, 0)};
}

void CQtViewWidget::SyncSize() {
    const CRect client = GetClientRect();
    m_wnd.OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void CQtViewWidget::InvalidateRect(const CRect* rect, BOOL /*erase*/) {
    const QRect all = viewport()->rect();
    m_pending += rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & all : all;
    m_paints.Request(this);
}

void CQtViewWidget::ScrollWindow(int /*dx*/, int /*dy*/) {
    // Repaints are coalesced, so moving pixels would race with the pending regions:
    // the whole area is drawn again instead, which costs one paint per frame at most.
    m_pending = viewport()->rect();
    m_paints.Request(this);
}

void CQtViewWidget::FlushPendingPaint() {
    if (!m_pending.isEmpty()) viewport()->update(m_pending);
    m_pending = QRegion();
    if (m_bCompositionMoved && hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    m_bCompositionMoved = false;
}

void CQtViewWidget::SetScrollRange(int bar, int minPos, int maxPos, BOOL /*redraw*/) {
    m_bInScrollCall = true;
    Bar(bar)->setRange(minPos, std::max(minPos, maxPos));
    m_bInScrollCall = false;
}

void CQtViewWidget::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    *minPos = Bar(bar)->minimum();
    *maxPos = Bar(bar)->maximum();
}

int CQtViewWidget::SetScrollPos(int bar, int pos, BOOL /*redraw*/) {
    const int old = Bar(bar)->value();
    m_bInScrollCall = true;
    Bar(bar)->setValue(pos);
    m_bInScrollCall = false;
    return old;
}

int CQtViewWidget::GetScrollTrackPos(int bar) const { return Bar(bar)->sliderPosition(); }

void CQtViewWidget::OnScrollAction(int bar, int action) {
    if (m_bInScrollCall) return;
    const UINT code = ScrollCode(action);
    if (bar == SB_VERT)
        m_wnd.OnVScroll(code, 0);
    else
        m_wnd.OnHScroll(code, 0);
    // The view has set the position it wants; keep the slider from applying its own.
    Bar(bar)->setSliderPosition(Bar(bar)->value());
}

void CQtViewWidget::CreateSolidCaret(int width, int height) {
    UpdateCaret();
    m_bCaretExists = true;
    m_bCaretVisible = false;
    m_caret.setSize(QSize(std::max(width, 1), std::max(height, 1)));
}

void CQtViewWidget::SetCaretPos(CPoint pt) {
    UpdateCaret();
    m_caret.moveTopLeft(QPoint(pt.x, pt.y));
    m_bCaretOn = true;
    UpdateCaret();
}

void CQtViewWidget::ShowCaret() {
    if (!m_bCaretExists) return;
    m_bCaretVisible = true;
    m_bCaretOn = true;
    // Received chunks hide and show the caret around each output: the blink timer runs on.
    if (!m_blink.isActive()) m_blink.start();
    UpdateCaret();
}

void CQtViewWidget::HideCaret() {
    m_bCaretVisible = false;
    UpdateCaret();
}

void CQtViewWidget::DestroyCaret() {
    HideCaret();
    m_blink.stop();
    m_bCaretExists = false;
}

void CQtViewWidget::UpdateCaret() {
    // Through the scheduler like every other repaint, so that a caret moving with each
    // received chunk does not cost a paint of its own.
    if (m_caret.isNull()) return;
    m_pending += m_caret.adjusted(-1, -1, 1, 1) & viewport()->rect();
    m_paints.Request(this);
}

void CQtViewWidget::SetCompositionWindow(CPoint pt, const LOGFONTA& /*font*/) {
    // The input method hears of it with the next repaint.
    m_composition = QPoint(pt.x, pt.y);
    m_bCompositionMoved = true;
    m_paints.Request(this);
}

int CQtViewWidget::GetSystemMetrics(int index) const {
    return index == SM_CXVSCROLL || index == SM_CYHSCROLL ? m_nBarExtent : 0;
}

void CQtViewWidget::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::StyleChange) m_nBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

bool CQtViewWidget::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const CRect client = GetClientRect();
        m_wnd.OnSize(window()->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED, client.Width(), client.Height());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CQtViewWidget::resizeEvent(QResizeEvent* event) { QAbstractScrollArea::resizeEvent(event); }

void CQtViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    CQtPainterDC dc(painter, event->rect());
    m_wnd.OnEraseBkgnd(dc);
    m_wnd.OnPaint(dc);
    if (!m_preedit.isEmpty()) {
        // The text being composed, at the caret, until the input method commits it.
        QFont font = painter.font();
        font.setUnderline(true);
        painter.setFont(font);
        const QRect box(m_composition, QSize(painter.fontMetrics().horizontalAdvance(m_preedit), m_caret.height()));
        painter.fillRect(box, palette().base());
        painter.setPen(palette().text().color());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_preedit);
    }
    if (m_bCaretExists && m_bCaretVisible && m_bCaretOn && hasFocus()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(m_caret, Qt::white);
    }
}

void CQtViewWidget::SendChars(const std::string& bytes) {
    for (unsigned char b : bytes) m_wnd.OnChar(b, 1, 0);
}

void CQtViewWidget::keyPressEvent(QKeyEvent* event) {
    // Alt chords are the menu's system keys: no key press of the view.
    if (event->modifiers() & Qt::AltModifier) return;
    const std::string chars = CharsFromKey(event->key(), event->modifiers(), event->text());
    // A key that types a character is a key press even without a code of its own
    // (punctuation, letters of other layouts): it ends a history recall like any other.
    UINT vk = VirtualKeyFromQt(event->key());
    if (vk == 0 && !chars.empty()) vk = VK_PACKET;
    if (vk != 0) m_wnd.OnKeyDown(vk, 1, 0);
    SendChars(chars);
}

void CQtViewWidget::inputMethodEvent(QInputMethodEvent* event) {
    // The keys the input method took were key presses of the view.
    if (!event->preeditString().isEmpty() || !event->commitString().isEmpty()) m_wnd.OnKeyDown(VK_PROCESSKEY, 1, 0);
    m_preedit = event->preeditString();
    viewport()->update();
    if (!event->commitString().isEmpty()) SendChars(Cp932FromUtf8(event->commitString().toStdString()));
    event->accept();
}

QVariant CQtViewWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return QRect(m_composition, QSize(1, std::max(m_caret.height(), 1)));
    case Qt::ImFont: return font();
    case Qt::ImHints: return static_cast<int>(Qt::ImhNoPredictiveText);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void CQtViewWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        m_wnd.OnMButtonDown(MouseFlags(event->buttons(), event->modifiers()), CPoint{p.x(), p.y()});
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    m_wnd.OnLButtonDown(MouseFlags(event->buttons(), event->modifiers()), CPoint{p.x(), p.y()});
}

void CQtViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    m_wnd.OnLButtonUp(MouseFlags(event->buttons(), event->modifiers()), CPoint{p.x(), p.y()});
}

void CQtViewWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!m_bCapture && !viewport()->rect().contains(p)) return;
    m_wnd.OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), CPoint{p.x(), p.y()});
}

void CQtViewWidget::wheelEvent(QWheelEvent* event) { Wheel(event); }

bool CQtViewWidget::eventFilter(QObject* watched, QEvent* event) {
    // The wheel over a scroll bar is the view's wheel too (one line per event): the bar's
    // own steps of a few pixels would go through the thumb rule, which moves a position
    // between two lines on to the next line down, so that the wheel never went up.
    if (event->type() == QEvent::Wheel && (watched == horizontalScrollBar() || watched == verticalScrollBar())) {
        Wheel(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CQtViewWidget::Wheel(QWheelEvent* event) {
    // Only vertical turns: a sideways swipe on a touchpad must not scroll up.
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    const QPoint p = viewport()->mapFromGlobal(event->globalPosition().toPoint());
    m_wnd.OnMouseWheel(MouseFlags(event->buttons(), event->modifiers()), static_cast<short>(std::clamp(delta, -32768, 32767)),
                       CPoint{p.x(), p.y()});
}

void CQtViewWidget::SetFocus() {
    window()->activateWindow();
    viewport()->setFocus(Qt::OtherFocusReason);
}

void CQtViewWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_wnd.OnSetFocus();
}

void CQtViewWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_wnd.OnKillFocus();
}
