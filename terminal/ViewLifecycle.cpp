// The view's first update, the main window's geometry around the view's client area, and
// the hand-back of the settings when the view is destroyed.
#include "app/KestrelApp.h"
#include "frame/MainFrame.h"
#include "terminal/KestrelView.h"

void CKestrelView::OnInitialUpdate() {
    CEzScrollView::OnInitialUpdate();
    if (m_app.m_settings.m_nLoad == 1 && m_app.m_nBoardNo >= 0) {
        // The board probe: the outcome is not used.
        const int32_t handle = m_app.Board().OpenIPDev(m_app.m_nBoardNo, 0);
        if (handle > 0) m_app.Board().CloseIPDev(handle);
    }
    if (ConnectTarget()) SendConnectStatus(ConnectStatus::Connecting);
    CreateTerminalFont();
    CreateSolidCaret(1, m_tm.tmHeight);
    SetCaretPos(CPoint{0, 0});
    ShowCaret();
    ResizeFrameToClient(m_settings.m_nWindowX, m_settings.m_nWindowY, m_settings.m_nClientWidth, m_settings.m_nClientHeight);
    ApplyAttentionPatterns();
}

void CKestrelView::ResizeFrameToClient(int x, int y, int w, int h) {
    if (!m_pFrame) return;
    constexpr int kProbe = 1000;
    m_pFrame->SetWindowPos(0, 0, kProbe, kProbe, SWP_HIDEWINDOW | SWP_NOREDRAW);
    const CRect first = GetClientRect();
    const int fw = w + kProbe - first.Width();
    const int fh = h + kProbe - first.Height();
    m_pFrame->SetWindowPos(x, y, fw, fh, SWP_HIDEWINDOW | SWP_NOREDRAW);
    // Scroll bars that came or went with the new size change the client area once more.
    const CRect second = GetClientRect();
    m_pFrame->SetWindowPos(x, y, fw + w - second.Width(), fh + h - second.Height(), SWP_SHOWWINDOW);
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
    CloseSocket();
    if (!m_pFrame) return;
    CSettingsRecord back = m_settings;
    back.m_nMaxLines = m_buffer.MaxLines();
    back.m_nLoad = m_app.m_settings.m_nLoad;  // the application's alone
    if (m_pFrame->IsRestored()) {
        const CRect frame = m_pFrame->GetWindowRect();
        back.m_nWindowX = frame.left;
        back.m_nWindowY = frame.top;
        SnapClientSize(&back.m_nClientWidth, &back.m_nClientHeight);
    } else {
        // Maximized or full screen: the window the next start opens is the restored one.
        back.m_nWindowX = m_ptRestored.x;
        back.m_nWindowY = m_ptRestored.y;
        back.m_nClientWidth = m_sizeRestored.cx;
        back.m_nClientHeight = m_sizeRestored.cy;
        SnapToCells(&back.m_nClientWidth, &back.m_nClientHeight);
    }
    m_app.m_settings = back;
}
