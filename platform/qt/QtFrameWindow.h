// A main frame window of the Qt backend: the view in the middle and a status bar of
// three panes (the first stretches, then 70 and 50 pixels). The frame's outer rectangle
// includes the window manager's decorations once they are known.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <vector>

#include "platform/FrameWnd.h"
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
    CRect GetWindowRect() const override;
    void SetWindowPos(int x, int y, int cx, int cy, UINT flags) override;
    void DestroyWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize Decorations() const;

    CFrameWnd& m_frame;
    CWnd& m_viewWnd;
    CQtViewWidget* m_view;
    std::vector<QLabel*> m_panes;
    bool m_bDestroying = false;
    bool m_bPlacing = false;
    // A user's move or resize has ended when no further one follows for a moment.
    QTimer m_sizeMoveEnd;
};
