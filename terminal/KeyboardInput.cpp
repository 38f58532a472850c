// Character-mode input: every typed character is sent at once; the view keeps a shadow
// copy of the typed line for the input history. Also the one transmit path and the caret.
#include <algorithm>
#include <climits>

#include "platform/Cp932.h"
#include "terminal/KestrelView.h"

void CKestrelView::OnChar(UINT ch, UINT /*repeat*/, UINT /*flags*/) {
    if (!m_session.IsConnected()) {
        // Waiting for the board, a key is refused out loud; otherwise it is ignored.
        if (m_session.AutoReconnect()) m_session.RefuseInput();
        return;
    }
    if (m_session.IsPasting()) {
        // Escape stops the paste; anything else typed goes after it, not into it.
        if (ch == 0x1B && !m_bKeyLeadPending)
            m_session.Paste().Stop();
        else
            m_session.Paste().Hold(std::string(1, static_cast<char>(ch)));
        return;
    }
    const int wasPending = m_bKeyLeadPending;
    int n = 1;
    if (!wasPending) {
        m_szKeyChar[0] = static_cast<char>(ch);
    } else {
        m_szKeyChar[1] = static_cast<char>(ch);
        n = 2;
        m_bKeyLeadPending = 0;
    }
    if (IsLeadByte(static_cast<unsigned char>(ch)) && !wasPending) {
        // The trail byte is the next character event, whenever it comes: nothing waits.
        m_bKeyLeadPending = 1;
        return;
    }

    switch (static_cast<unsigned char>(m_szKeyChar[0])) {
    case '\r':
        if (!m_strInputLine.empty()) AddHistoryEntry();
        m_strInputLine.clear();
        m_nInputStart = -1;
        break;
    case '\b':
        if (m_strInputLine.size() == 1) {
            m_strInputLine.pop_back();
        } else if (m_strInputLine.size() >= 2) {
            const auto before = static_cast<unsigned char>(m_strInputLine[m_strInputLine.size() - 2]);
            m_strInputLine.resize(m_strInputLine.size() - (IsLeadByte(before) ? 2 : 1));
        }
        break;
    default:
        m_strInputLine.append(m_szKeyChar, static_cast<size_t>(n));
        if (m_nInputStart == -1) m_nInputStart = m_buffer.CurPos();
        break;
    }
    m_session.SendString(m_szKeyChar, n);
}

void CKestrelView::PlaceCaret() {
    const long long x = static_cast<long long>(m_buffer.CurCol()) * m_tm.tmAveCharWidth - TextOriginX();
    const long long y = static_cast<long long>(m_buffer.CurLine()) * m_tm.tmHeight - m_ptPos.y;
    const CPoint pt{static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)),
                    static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX))};
    SetCaretPos(pt);
    if (IWindowPort* port = GetPort()) port->SetCompositionWindow(pt, m_logFont);
}

void CKestrelView::OnScrolled() { PlaceCaret(); }

void CKestrelView::OnSetFocus() {
    CreateSolidCaret(1, m_tm.tmHeight);
    PlaceCaret();
    ShowCaret();
}

void CKestrelView::OnKillFocus() { DestroyCaret(); }

void CKestrelView::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) {
    switch (key) {
    case VK_F3:
    case VK_F5:
    case VK_F7:
        RecallHistory(key);
        break;
    default:
        m_nHistoryPos = m_nHistoryCount - 1;
        break;
    }
}
