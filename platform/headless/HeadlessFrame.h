// A main frame window of the headless backend with one view inside. The frame's outer
// rectangle minus fixed decorations (border, title, menu, toolbar, status bar) is the
// view's window; the view's client area is that minus its scroll bars.
#pragma once

#include <map>
#include <string>
#include <vector>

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
    const CMenu& Menu() const { return m_menu; }
    const std::vector<UINT>& ToolBarButtons() const { return m_toolbar; }
    const std::vector<CAccelerator>& Accelerators() const { return m_accelerators; }
    // What the user does: choose a command, or ask how it is shown.
    void Command(UINT id) { m_frame.OnCommand(id); }
    CCmdUI CommandState(UINT id);
    // What the window manager does: maximize to the given rectangle, and restore the
    // window to where it was. Placing a maximized window restores it first.
    void Maximize(const CRect& screen);
    void Restore();
    // The texts a pane was made wide enough for.
    const std::vector<std::string>& PaneFitTexts(int pane) { return m_paneFits[pane]; }

    void SetWindowText(const std::string& text) override { m_title = text; }
    std::string GetWindowText() const override { return m_title; }
    void SetPaneText(int pane, const std::string& text) override { m_panes[pane] = text; }
    std::string GetPaneText(int pane) const override;
    void FitPaneToTexts(int pane, const std::vector<std::string>& texts) override { m_paneFits[pane] = texts; }
    CRect GetWindowRect() const override { return m_rect; }
    bool IsRestored() const override { return !m_bMaximized; }
    void SetWindowPos(int x, int y, int cx, int cy, UINT flags) override;
    void SetMenu(const CMenu& menu) override { m_menu = menu; }
    void SetToolBar(const std::vector<UINT>& buttons, const CToolBarImage&) override { m_toolbar = buttons; }
    void SetAccelerators(const std::vector<CAccelerator>& accelerators) override { m_accelerators = accelerators; }
    void ShowWindow() override { m_bVisible = true; }
    void ShowFindBar(IFindBarEvents& events, const CFindBarTexts& texts) override;
    void HideFindBar() override { m_pFindEvents = nullptr; }
    void SetFindStatus(const std::string& text) override { m_findStatus = text; }

    // The find bar as the user sees it and uses it.
    bool FindBarShown() const { return m_pFindEvents != nullptr; }
    const CFindBarTexts& FindBarTexts() const { return m_findTexts; }
    const std::string& FindStatus() const { return m_findStatus; }
    // Types a text (or changes an option), presses Enter or Shift+Enter, presses Escape.
    void FindType(const std::string& text, bool regex = false, bool matchCase = false);
    void FindEnter(bool shift = false);
    void FindEscape();
    void DestroyWindow() override;

private:
    void Place(const CRect& rect);

    CFrameWnd& m_frame;
    CWnd& m_viewWnd;
    CHeadlessWindow m_view;
    CRect m_rect;
    std::string m_title;
    std::map<int, std::string> m_panes;
    std::map<int, std::vector<std::string>> m_paneFits;
    bool m_bMaximized = false;
    CRect m_restored;
    CMenu m_menu;
    std::vector<UINT> m_toolbar;
    std::vector<CAccelerator> m_accelerators;
    bool m_bVisible = false;
    bool m_bDestroyed = false;
    IFindBarEvents* m_pFindEvents = nullptr;
    CFindBarTexts m_findTexts;
    std::string m_findStatus;
};
