#include "terminal/RsvListDlg.h"

#include "platform/Format.h"
#include "res/ResourceIds.h"

BOOL CRsvListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Resources().LoadString(IDS_HISTORY_CAPTION));
    for (int i = 0; i < m_nCount; ++i)
        m_listHistory.InsertString(i, FormatText("%d: %s", {i + 1, (*m_pHistory)[static_cast<size_t>(i)]}));
    m_listHistory.SetCurSel(m_nCount - 1);
    return TRUE;
}

void CRsvListDlg::OnOK() {
    const std::string item = m_listHistory.GetText(m_listHistory.GetCurSel());
    // The entry follows its number, the first ":" and a space; a colon inside the
    // entry is kept.
    const size_t colon = item.find(':');
    if (colon != std::string::npos) m_strSelected = colon + 2 <= item.size() ? item.substr(colon + 2) : std::string();
    CDialog::OnOK();
}
