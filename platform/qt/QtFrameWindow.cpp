#include "platform/qt/QtFrameWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QStatusBar>

#include "platform/Cp932.h"

namespace {

constexpr int kPaneWidths[] = {0, 70, 50};  // the first pane stretches
constexpr int kSizeMoveSettleMs = 300;

}  // namespace

CQtFrameWindow::CQtFrameWindow(CFrameWnd& frame, CWnd& view, CQtPaintScheduler& paints)
    : m_frame(frame), m_viewWnd(view), m_view(new CQtViewWidget(view, paints, this)) {
    setCentralWidget(m_view);
    for (int width : kPaneWidths) {
        auto* label = new QLabel(this);
        if (width == 0) {
            statusBar()->addWidget(label, 1);
        } else {
            label->setFixedWidth(width);
            label->setFrameShape(QFrame::StyledPanel);
            statusBar()->addPermanentWidget(label);
        }
        m_panes.push_back(label);
    }
    m_sizeMoveEnd.setSingleShot(true);
    m_sizeMoveEnd.setInterval(kSizeMoveSettleMs);
    connect(&m_sizeMoveEnd, &QTimer::timeout, this, [this] {
        if (QApplication::mouseButtons() != Qt::NoButton) {
            m_sizeMoveEnd.start();
            return;
        }
        m_frame.OnExitSizeMove();
    });
    m_frame.AttachPort(this);
}

CQtFrameWindow::~CQtFrameWindow() { m_frame.AttachPort(nullptr); }

void CQtFrameWindow::SetWindowText(const std::string& text) {
    setWindowTitle(QString::fromStdString(Utf8FromCp932(text)));
}

std::string CQtFrameWindow::GetWindowText() const { return Cp932FromUtf8(windowTitle().toStdString()); }

void CQtFrameWindow::SetPaneText(int pane, const std::string& text) {
    if (pane < 0 || pane >= static_cast<int>(m_panes.size())) return;
    m_panes[static_cast<size_t>(pane)]->setText(QString::fromStdString(Utf8FromCp932(text)));
    m_panes[static_cast<size_t>(pane)]->repaint();
}

std::string CQtFrameWindow::GetPaneText(int pane) const {
    if (pane < 0 || pane >= static_cast<int>(m_panes.size())) return std::string();
    return Cp932FromUtf8(m_panes[static_cast<size_t>(pane)]->text().toStdString());
}

QSize CQtFrameWindow::Decorations() const {
    if (!isVisible()) return QSize(0, 0);
    return frameGeometry().size() - geometry().size();
}

CRect CQtFrameWindow::GetWindowRect() const {
    const QRect r = frameGeometry();
    return CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CQtFrameWindow::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
    // Hiding a mapped window would make the window manager place it anew: a visible
    // window is resized in place instead.
    m_bPlacing = true;
    const QSize decorations = Decorations();
    resize(std::max(1, cx - decorations.width()), std::max(1, cy - decorations.height()));
    move(x, y);
    if (layout()) layout()->activate();
    m_view->resize(centralWidget()->size());
    m_view->SyncSize();
    if ((flags & SWP_SHOWWINDOW) && !isVisible()) show();
    m_bPlacing = false;
}

void CQtFrameWindow::DestroyWindow() {
    if (m_bDestroying) return;
    m_bDestroying = true;
    m_viewWnd.OnDestroy();
    close();
    QApplication::quit();
}

void CQtFrameWindow::closeEvent(QCloseEvent* event) {
    if (m_bDestroying) {
        event->accept();
        return;
    }
    // Every way of closing goes through the frame's own close handling.
    event->ignore();
    m_frame.OnClose();
}

void CQtFrameWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!m_bPlacing && isVisible()) m_sizeMoveEnd.start();
}

void CQtFrameWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!m_bPlacing && isVisible()) m_sizeMoveEnd.start();
}
