#include "platform/qt/QtFrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "platform/Cp932.h"
#include "platform/qt/PaletteImage.h"
#include "platform/qt/X11Pointer.h"
#include "platform/FrameworkIds.h"

namespace {

// The first pane stretches; the others may widen. The fourth (the attention count) shows
// only while it has a text.
constexpr int kPaneWidths[] = {0, 70, 50, 100};
// The widest a fitted pane grows, in average characters: a longer text (a serial device's
// long name) is cut in its middle rather than pushing the window wider.
constexpr int kMaxPaneCharacters = 48;
constexpr int kSizeMoveSettleMs = 300;
constexpr int kIdleUpdateMs = 200;

int QtKey(UINT vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<int>(vk);
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    default: return 0;
    }
}

bool PointerButtonHeld() {
    if (const std::optional<bool> held = x11pointer::ButtonHeld()) return *held;
    return QApplication::mouseButtons() != Qt::NoButton;
}

}  // namespace

CQtFrameWindow::CQtFrameWindow(CFrameWnd& frame, CWnd& view, CQtPaintScheduler& paints)
    : m_frame(frame), m_viewWnd(view), m_view(new CQtViewWidget(view, paints, this)) {
    setCentralWidget(m_view);
    m_view->installEventFilter(this);
    for (int width : kPaneWidths) {
        auto* label = new QLabel(this);
        if (width == 0) {
            // The prompts give way to the other panes: a long one is clipped.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            statusBar()->addWidget(label, 1);
        } else {
            label->setFixedWidth(width);
            label->setFrameShape(QFrame::StyledPanel);
            statusBar()->addPermanentWidget(label);
            label->hide();
        }
        m_panes.push_back(label);
        m_paneTexts.emplace_back();
        m_paneWholeTexts.emplace_back();
    }
    m_sizeMoveEnd.setSingleShot(true);
    m_sizeMoveEnd.setInterval(kSizeMoveSettleMs);
    connect(&m_sizeMoveEnd, &QTimer::timeout, this, [this] { OnSizeMoveSettled(); });
    m_idleUpdate.setInterval(kIdleUpdateMs);
    connect(&m_idleUpdate, &QTimer::timeout, this, [this] {
        if (m_toolBar) UpdateActions(m_toolBar->actions());
    });
    m_idleUpdate.start();
    m_frame.AttachPort(this);
}

CQtFrameWindow::~CQtFrameWindow() { m_frame.AttachPort(nullptr); }

void CQtFrameWindow::SetWindowText(const std::string& text) {
    setWindowTitle(QString::fromStdString(Utf8FromCp932(text)));
}

std::string CQtFrameWindow::GetWindowText() const { return Cp932FromUtf8(windowTitle().toStdString()); }

void CQtFrameWindow::SetPaneText(int pane, const std::string& text) {
    if (pane < 0 || pane >= static_cast<int>(m_panes.size())) return;
    m_paneTexts[static_cast<size_t>(pane)] = QString::fromStdString(Utf8FromCp932(text));
    ShowPaneText(static_cast<size_t>(pane));
    if (pane > 0) m_panes[static_cast<size_t>(pane)]->setVisible(!text.empty());
    m_panes[static_cast<size_t>(pane)]->repaint();
}

void CQtFrameWindow::ShowPaneText(size_t pane) {
    QLabel* label = m_panes[pane];
    const QString& text = m_paneTexts[pane];
    label->setText(text);
    label->setToolTip(QString());
    // A text the pane was fitted to shows whole unmeasured: the log pane is reset when the
    // display has gone, and the fonts may be gone with it.
    if (pane == 0 || m_paneWholeTexts[pane].contains(text) || label->sizeHint().width() <= label->width()) return;
    // The label's own margins stay; the text is cut to the room left.
    const int margins = label->sizeHint().width() - label->fontMetrics().horizontalAdvance(text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width() - margins));
    label->setToolTip(text);
}

std::string CQtFrameWindow::GetPaneText(int pane) const {
    if (pane < 0 || pane >= static_cast<int>(m_panes.size())) return std::string();
    // The prompts of the first pane are set there directly.
    const QString& text = pane == 0 ? m_panes[0]->text() : m_paneTexts[static_cast<size_t>(pane)];
    return Cp932FromUtf8(text.toStdString());
}

void CQtFrameWindow::FitPaneToTexts(int pane, const std::vector<std::string>& texts) {
    if (pane <= 0 || pane >= static_cast<int>(m_panes.size())) return;
    QLabel* label = m_panes[static_cast<size_t>(pane)];
    std::vector<std::pair<QString, int>> widths;
    int width = kPaneWidths[pane];
    for (const std::string& text : texts) {
        label->setText(QString::fromStdString(Utf8FromCp932(text)));
        widths.emplace_back(label->text(), label->sizeHint().width());
        width = std::max(width, widths.back().second);
    }
    width = std::min(width, label->fontMetrics().averageCharWidth() * kMaxPaneCharacters);
    label->setFixedWidth(width);
    QStringList& whole = m_paneWholeTexts[static_cast<size_t>(pane)];
    whole.clear();
    for (const auto& [text, needed] : widths)
        if (needed <= width) whole.append(text);
    ShowPaneText(static_cast<size_t>(pane));
}

QSize CQtFrameWindow::Decorations() const {
    if (!isVisible()) return QSize(0, 0);
    return frameGeometry().size() - geometry().size();
}

CRect CQtFrameWindow::GetWindowRect() const {
    const QRect r = frameGeometry();
    return CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool CQtFrameWindow::IsRestored() const {
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void CQtFrameWindow::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
    // Hiding a mapped window would make the window manager place it anew: a visible
    // window is resized in place instead.
    m_bPlacing = true;
    // A status bar fits its height to its panes' texts when asked to lay itself out, which
    // Qt leaves until it is shown: asked now, the view is measured at its final height.
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(statusBar(), &layoutRequest);
    const QSize decorations = Decorations();
    resize(std::max(1, cx - decorations.width()), std::max(1, cy - decorations.height()));
    move(x, y);
    if (layout()) layout()->activate();
    m_view->resize(centralWidget()->size());
    m_view->SyncSize();
    if ((flags & SWP_SHOWWINDOW) && !isVisible()) show();
    m_bPlacing = false;
}

QString CQtFrameWindow::CommandText(UINT id, bool tooltip) const {
    const QString text = QString::fromStdString(Utf8FromCp932(m_frame.GetMessageString(id)));
    const qsizetype newline = text.indexOf('\n');
    if (newline < 0) return tooltip ? QString() : text;
    return tooltip ? text.mid(newline + 1) : text.left(newline);
}

void CQtFrameWindow::ShowIdleText() { m_panes[0]->setText(CommandText(AFX_IDS_IDLEMESSAGE, false)); }

QAction* CQtFrameWindow::MakeAction(UINT id, const QString& text, QObject* owner) {
    auto* action = new QAction(text, owner);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { m_frame.OnCommand(id); });
    action->setStatusTip(CommandText(id, false));
    return action;
}

void CQtFrameWindow::UpdateActions(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        if (action->isSeparator() || action->menu() || !action->data().isValid()) continue;
        CCmdUI ui;
        ui.id = action->data().toUInt();
        const bool handled = m_frame.OnUpdateCommand(ui);
        action->setEnabled(handled && ui.enabled);
        action->setCheckable(ui.checked || action->isCheckable());
        action->setChecked(ui.checked);
    }
}

void CQtFrameWindow::FillMenu(QMenu* menu, const std::vector<CMenuItem>& items) {
    for (const CMenuItem& item : items) {
        if (item.popup) {
            QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
            FillMenu(sub, item.children);
        } else if (item.IsSeparator()) {
            menu->addSeparator();
        } else {
            menu->addAction(MakeAction(item.id, QString::fromStdString(item.text), menu));
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
    connect(menu, &QMenu::aboutToHide, this, [this] { ShowIdleText(); });
}

void CQtFrameWindow::SetMenu(const CMenu& menu) {
    menuBar()->clear();
    for (const CMenuItem& top : menu.Items()) {
        if (!top.popup) continue;
        FillMenu(menuBar()->addMenu(QString::fromStdString(top.text)), top.children);
    }
}

void CQtFrameWindow::SetToolBar(const std::vector<UINT>& buttons, const CToolBarImage& image) {
    if (!m_toolBar) {
        m_toolBar = addToolBar(QString());
        m_toolBar->setMovable(true);
        m_toolBar->setIconSize(QSize(image.height, image.height));
    }
    m_toolBar->clear();
    const QImage strip = PaletteImage(image);
    int picture = 0;
    for (UINT id : buttons) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(id, CommandText(id, true), m_toolBar);
        action->setToolTip(CommandText(id, true));
        action->setIcon(QIcon(QPixmap::fromImage(strip.copy(picture * image.height, 0, image.height, image.height))));
        m_toolBar->addAction(action);
        ++picture;
    }
    UpdateActions(m_toolBar->actions());
}

void CQtFrameWindow::SetAccelerators(const std::vector<CAccelerator>& accelerators) {
    m_accelerators.clear();
    for (const CAccelerator& a : accelerators) {
        const int key = QtKey(a.key);
        if (key == 0) continue;
        Qt::KeyboardModifiers modifiers;
        if (a.ctrl) modifiers |= Qt::ControlModifier;
        if (a.shift) modifiers |= Qt::ShiftModifier;
        if (a.alt) modifiers |= Qt::AltModifier;
        m_accelerators.push_back({QKeyCombination(modifiers, static_cast<Qt::Key>(key)), a.command});
    }
}

bool CQtFrameWindow::eventFilter(QObject* watched, QEvent* event) {
    // The accelerators see the view's keys first, as the frame's message loop does; a
    // command that does not take its keys leaves them to the view.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination chord(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key()));
        for (const CAcceleratorKey& a : m_accelerators)
            if (a.chord == chord) return m_frame.TranslateAccelerator(a.command);
    }
    return QMainWindow::eventFilter(watched, event);
}

void CQtFrameWindow::ShowWindow() {
    if (m_bDestroying) return;
    show();
    m_view->setFocus(Qt::ActiveWindowFocusReason);  // typing goes to the terminal
    ShowIdleText();
}

void CQtFrameWindow::ShowFindBar(IFindBarEvents& events, const CFindBarTexts& texts) {
    // Made when first asked for, under the view.
    if (!m_findBar) {
        m_findBar = new CQtFindBar(this);
        addToolBar(Qt::BottomToolBarArea, m_findBar);
    }
    m_findBar->Show(events, texts);
}

void CQtFrameWindow::SetFindStatus(const std::string& text) {
    if (m_findBar) m_findBar->SetStatus(text);
}

void CQtFrameWindow::HideFindBar() {
    if (!m_findBar || m_findBar->isHidden()) return;
    m_findBar->Dismiss();
    // The view takes the bar's room back at once, so that the client size read next (the
    // one stored at exit, for instance) is the whole one.
    if (layout()) layout()->activate();
    m_view->setFocus(Qt::OtherFocusReason);
}

void CQtFrameWindow::DestroyWindow() {
    if (m_bDestroying) return;
    m_bDestroying = true;
    m_viewWnd.OnDestroy();
    close();
    QApplication::quit();
}

bool CQtFrameWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Menus and toolbar buttons send their prompt when the pointer comes onto them and
        // an empty one when it leaves: the first pane shows it, or the idle text.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty())
            ShowIdleText();
        else
            m_panes[0]->setText(tip);
        return true;
    }
    return QMainWindow::event(event);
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
    OnGeometryChange();
}

void CQtFrameWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    OnGeometryChange();
}

void CQtFrameWindow::OnGeometryChange() {
    // The window manager's own placements (mapping the window, adding its decorations)
    // come without a button held: they are not the user's move.
    if (m_bPlacing || !isVisible()) return;
    if (PointerButtonHeld()) m_bUserSizeMove = true;
    if (m_bUserSizeMove) m_sizeMoveEnd.start();
}

void CQtFrameWindow::OnSizeMoveSettled() {
    // A pause with the button still held is not the end of a drag.
    if (PointerButtonHeld()) {
        m_sizeMoveEnd.start();
        return;
    }
    m_bUserSizeMove = false;
    m_frame.OnExitSizeMove();
}
