// A main frame window of the headless backend with one view inside. The frame's outer
// rectangle minus fixed decorations (border, title, menu, toolbar, status bar) is the
// view's window; the view's client area is that minus its scroll bars.
#pragma once

#include <map>
#include <string>

#include "platform/FrameWnd.h"
#include "platform/headless/HeadlessWindow.h"

class CHeadlessFrame : public IFramePort {
public:
    static constexpr int kBorder = 4;
    static constexpr int kTop = 64;     // title, menu and toolbar
    static constexpr int kBottom = 26;  // status bar and border

    CHeadlessFrame(CFrameWnd& frame, CWnd& view, int width = 648, int height = 570);

    CHeadlessWindow& View() { return m_view; }
    bool IsDestroyed() const { return m_bDestroyed; }
    bool IsVisible() const { return m_bVisible; }

    void SetWindowText(const std::string& text) override { m_title = text; }
    std::string GetWindowText() const override { return m_title; }
    void SetPaneText(int pane, const std::string& text) override { m_panes[pane] = text; }
    std::string GetPaneText(int pane) const override;
    CRect GetWindowRect() const override { return m_rect; }
    void SetWindowPos(int x, int y, int cx, int cy, UINT flags) override;
    void DestroyWindow() override;

private:
    CFrameWnd& m_frame;
    CWnd& m_viewWnd;
    CHeadlessWindow m_view;
    CRect m_rect;
    std::string m_title;
    std::map<int, std::string> m_panes;
    bool m_bVisible = false;
    bool m_bDestroyed = false;
};
