// A main frame window of the Qt backend: menu bar, toolbar, the view in the middle and a
// status bar of three panes (the first stretches, then at least 70 and 50 pixels). Commands
// go to the frame's OnCommand; their enabled and checked states are asked before a menu
// opens and at idle time for the toolbar; their prompts show in the first pane while the
// pointer is on them. The frame's outer rectangle includes the window manager's decorations
// once they are known. The frame hears of a move or resize only when the user made it
// (a mouse button was held while the window changed) and has let go.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <vector>

#include "platform/FrameWnd.h"
#include "platform/qt/QtFindBar.h"
#include "platform/qt/QtViewWidget.h"

class CQtFrameWindow : public QMainWindow, public IFramePort {
public:
    CQtFrameWindow(CFrameWnd& frame, CWnd& view, CQtPaintScheduler& paints);
    ~CQtFrameWindow() override;

    CQtViewWidget& View() { return *m_view; }

    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
    void SetPaneText(int pane, const std::string& text) override;
    std::string GetPaneText(int pane) const override;
    void FitPaneToTexts(int pane, const std::vector<std::string>& texts) override;
    CRect GetWindowRect() const override;
    bool IsRestored() const override;
    void SetWindowPos(int x, int y, int cx, int cy, UINT flags) override;
    void SetMenu(const CMenu& menu) override;
    void SetToolBar(const std::vector<UINT>& buttons, const CToolBarImage& image) override;
    void SetAccelerators(const std::vector<CAccelerator>& accelerators) override;
    void ShowWindow() override;
    void ShowFindBar(IFindBarEvents& events, const CFindBarTexts& texts) override;
    void HideFindBar() override;
    void SetFindStatus(const std::string& text) override;
    void DestroyWindow() override;
    bool IsDestroyed() const { return m_bDestroying; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize Decorations() const;
    // The window moved or changed size: by the user, if a button is held.
    void OnGeometryChange();
    void OnSizeMoveSettled();
    void FillMenu(QMenu* menu, const std::vector<CMenuItem>& items);
    QAction* MakeAction(UINT id, const QString& text, QObject* owner);
    void UpdateActions(const QList<QAction*>& actions);
    // The prompt (before "\n") or the tooltip (after it) of a command.
    QString CommandText(UINT id, bool tooltip) const;
    void ShowIdleText();
    // Shows a fitted pane's text, cut in its middle (whole in its tooltip) when it is wider.
    void ShowPaneText(size_t pane);

    struct CAcceleratorKey {
        QKeyCombination chord;
        UINT command;
    };

    CFrameWnd& m_frame;
    CWnd& m_viewWnd;
    std::vector<CAcceleratorKey> m_accelerators;
    CQtViewWidget* m_view;
    std::vector<QLabel*> m_panes;
    // The texts of the fitted panes as given; a label may show one cut short.
    std::vector<QString> m_paneTexts;
    // The texts each pane was last fitted to that it shows whole.
    std::vector<QStringList> m_paneWholeTexts;
    QToolBar* m_toolBar = nullptr;
    CQtFindBar* m_findBar = nullptr;
    QTimer m_idleUpdate;
    bool m_bDestroying = false;
    bool m_bPlacing = false;
    // A button was held during the changes since the last settled state.
    bool m_bUserSizeMove = false;
    // A user's move or resize has ended when the buttons are up and no further change
    // follows for a moment.
    QTimer m_sizeMoveEnd;
};
