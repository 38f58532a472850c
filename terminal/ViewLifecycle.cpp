// The view's first update, the main window's geometry around the view's client area, and
// the hand-back of the settings when the view is destroyed.
#include "terminal/KestrelView.h"

void CKestrelView::OnInitialUpdate() {
    CEzScrollView::OnInitialUpdate();
    m_session.Connect();
    CreateTerminalFont();
    CreateSolidCaret(1, m_tm.tmHeight);
    SetCaretPos(CPoint{0, 0});
    ShowCaret();
    ResizeFrameToClient(m_settings.m_nWindowX, m_settings.m_nWindowY, m_settings.m_nClientWidth, m_settings.m_nClientHeight);
    ApplyAttentionPatterns();
}

void CKestrelView::ResizeFrameToClient(int x, int y, int w, int h) {
    if (!m_pHost) return;
    CFrameWnd& frame = m_pHost->Frame();
    constexpr int kProbe = 1000;
    frame.SetWindowPos(0, 0, kProbe, kProbe, SWP_HIDEWINDOW | SWP_NOREDRAW);
    const CRect first = GetClientRect();
    const int fw = w + kProbe - first.Width();
    const int fh = h + kProbe - first.Height();
    frame.SetWindowPos(x, y, fw, fh, SWP_HIDEWINDOW | SWP_NOREDRAW);
    // Scroll bars that came or went with the new size change the client area once more.
    const CRect second = GetClientRect();
    frame.SetWindowPos(x, y, fw + w - second.Width(), fh + h - second.Height(), SWP_SHOWWINDOW);
    m_ptRestored = CPoint{x, y};
    m_sizeRestored = CSize{w, h};
}

void CKestrelView::SnapClientSize(int* w, int* h) const {
    const CRect client = GetClientRect();
    *w = client.Width();
    *h = client.Height();
    SnapToCells(w, h);
}

void CKestrelView::SnapToCells(int* w, int* h) const {
    const int cw = m_tm.tmAveCharWidth;
    const int ch = m_tm.tmHeight;
    if (cw > 0 && *w % cw != 0) *w += cw - *w % cw;
    if (ch > 0 && *h % ch != 0) *h += ch - *h % ch;
}

void CKestrelView::OnDestroy() {
    m_session.CloseSocket();
    if (!m_pHost) return;
    CSettingsRecord back = m_settings;
    back.m_nMaxLines = m_buffer.MaxLines();
    if (const CFrameWnd& frame = m_pHost->Frame(); frame.IsRestored()) {
        const CRect rect = frame.GetWindowRect();
        back.m_nWindowX = rect.left;
        back.m_nWindowY = rect.top;
        SnapClientSize(&back.m_nClientWidth, &back.m_nClientHeight);
    } else {
        // Maximized or full screen: the window the next start opens is the restored one.
        back.m_nWindowX = m_ptRestored.x;
        back.m_nWindowY = m_ptRestored.y;
        back.m_nClientWidth = m_sizeRestored.cx;
        back.m_nClientHeight = m_sizeRestored.cy;
        SnapToCells(&back.m_nClientWidth, &back.m_nClientHeight);
    }
    m_pHost->KeepSettings(back);
}
