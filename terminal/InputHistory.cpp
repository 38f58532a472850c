// The input history: lines typed and entered, resent by F3 (entry at the recall
// position), F5 (the same, then one entry older) and F7 (chosen from a list).
#include "terminal/KestrelView.h"
#include "res/Resources.h"
#include "terminal/RsvListDlg.h"

void CKestrelView::AddHistoryEntry() {
    // A line equal to the newest entry is not added again, so entering the same line twice keeps
    // one copy.
    if (m_nHistoryCount != 0 && m_strInputLine == m_history[static_cast<size_t>(m_nHistoryCount - 1)]) return;
    m_history.push_back(m_strInputLine);
    ++m_nHistoryCount;
    // Past the limit the oldest entry is erased. With a limit of 20, the 21st entry drops entry 0
    // and the count stays 20.
    if (m_nHistoryCount > m_settings.m_nHistoryMax) {
        m_history.erase(m_history.begin());
        m_nHistoryCount = m_settings.m_nHistoryMax;
    }
    m_nHistoryPos = m_nHistoryCount - 1;
}

void CKestrelView::RecallHistory(UINT key) {
    if (m_buffer.IsEmpty() || m_nHistoryCount == 0) return;
    // After F5 has stepped past the oldest entry, recall wraps to the newest.
    if (m_nHistoryPos < 0) m_nHistoryPos = m_nHistoryCount - 1;
    const int len = static_cast<int>(m_buffer.Line(m_buffer.CurLine()).size());
    if (m_nInputStart < 0 || m_nInputStart > len) m_nInputStart = len;
    // One backspace goes out for each byte typed since the input start, erasing it at the board
    // before the entry is sent. An input start outside the line counts as the line's end, so no
    // backspace is sent.
    std::string out(static_cast<size_t>(len - m_nInputStart), '\b');

    if (key == VK_F7) {
        std::string chosen;
        if (!ChooseHistoryEntry(chosen)) return;
        m_strInputLine = chosen;
    } else {
        m_strInputLine = m_history[static_cast<size_t>(m_nHistoryPos)];
    }
    out += m_strInputLine;
    m_session.SendString(out.data(), static_cast<int>(out.size()));
    // Only F5 moves one entry older after sending, so F3 resends the same entry each time.
    if (key == VK_F5) --m_nHistoryPos;
}

void CKestrelView::ResizeHistory(int maxEntries) {
    m_settings.m_nHistoryMax = maxEntries;
    if (m_nHistoryCount > maxEntries) {
        // This drops the oldest entries beyond the new limit and points recall at the newest
        // entry.
        m_history.erase(m_history.begin(), m_history.begin() + (m_nHistoryCount - maxEntries));
        m_nHistoryCount = maxEntries;
        m_nHistoryPos = maxEntries - 1;
    }
}

bool CKestrelView::ChooseHistoryEntry(std::string& chosen) {
    CRsvListDlg dlg(m_platform.Dialogs(), m_resources);
    dlg.m_pHistory = &m_history;
    dlg.m_nCount = m_nHistoryCount;
    if (dlg.DoModal() != IDOK) return false;
    chosen = dlg.m_strSelected;
    return true;
}
