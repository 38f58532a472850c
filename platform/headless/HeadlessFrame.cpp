/*
 * Keeps the frame's rectangle, texts, menu and find bar as plain state, and resizes the inner
 * CHeadlessWindow whenever the rectangle changes. Maximize and Restore switch between the screen
 * rectangle and the saved one.
 */
#include "platform/headless/HeadlessFrame.h"

CHeadlessFrame::CHeadlessFrame(CFrameWnd& frame, CWnd& view, int width, int height)
    : m_frame(frame),
      m_viewWnd(view),
      m_view(view, width - 2 * kBorder, height - kTop - kBottom),
      m_rect{0, 0, width, height} {
    m_frame.AttachPort(this);
    m_viewWnd.AttachPort(&m_view);
}

std::string CHeadlessFrame::GetPaneText(int pane) const {
    auto it = m_panes.find(pane);
    return it == m_panes.end() ? std::string() : it->second;
}

void CHeadlessFrame::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
    // Placing the window explicitly drops the maximized state, so a later Restore does nothing.
    m_bMaximized = false;
    Place(CRect{x, y, x + cx, y + cy});
    if (flags & SWP_HIDEWINDOW) m_bVisible = false;
    if (flags & SWP_SHOWWINDOW) m_bVisible = true;
}

void CHeadlessFrame::Maximize(const CRect& screen) {
    // Only the first Maximize saves the rectangle; maximizing again keeps the saved one.
    if (!m_bMaximized) m_restored = m_rect;
    m_bMaximized = true;
    Place(screen);
}

void CHeadlessFrame::Restore() {
    if (!m_bMaximized) return;
    m_bMaximized = false;
    Place(m_restored);
}

void CHeadlessFrame::Place(const CRect& rect) {
    m_rect = rect;
    m_view.SetOuterSize(rect.Width() - 2 * kBorder, rect.Height() - kTop - kBottom);
}

void CHeadlessFrame::DestroyWindow() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    m_bVisible = false;
    m_viewWnd.OnDestroy();
}

CCmdUI CHeadlessFrame::CommandState(UINT id) {
    CCmdUI ui;
    ui.id = id;
    if (!m_frame.OnUpdateCommand(ui)) ui.enabled = false;  // no handler: disabled
    return ui;
}

void CHeadlessFrame::ShowFindBar(IFindBarEvents& events, const CFindBarTexts& texts) {
    m_pFindEvents = &events;
    m_findTexts = texts;
}

void CHeadlessFrame::FindType(const std::string& text, bool regex, bool matchCase) {
    if (m_pFindEvents) m_pFindEvents->OnFindChanged(text, regex, matchCase);
}

void CHeadlessFrame::FindEnter(bool shift) {
    if (m_pFindEvents) m_pFindEvents->OnFindStep(shift);
}

void CHeadlessFrame::FindEscape() {
    // The pointer is cleared before the callback, so OnFindClosed already sees the bar hidden and
    // may show it again.
    IFindBarEvents* events = m_pFindEvents;
    m_pFindEvents = nullptr;
    if (events) events->OnFindClosed();
}
