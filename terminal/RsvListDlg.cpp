#include "terminal/RsvListDlg.h"

#include "platform/Cp932.h"
#include "platform/Format.h"
#include "res/ResourceIds.h"

std::string CRsvListDlg::Shown(const std::string& entry) const {
    if (entry.size() <= kShownBytes) return entry;
    // Whole characters only, then the entry's size.
    return entry.substr(0, Cp932CharStart(entry, kShownBytes)) +
           FormatText(Resources().LoadString(IDS_HISTORY_SHORTENED), {entry.size()});
}

BOOL CRsvListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Resources().LoadString(IDS_HISTORY_CAPTION));
    for (int i = 0; i < m_nCount; ++i)
        m_listHistory.InsertString(i, FormatText("%d: %s", {i + 1, Shown((*m_pHistory)[static_cast<size_t>(i)])}));
    m_listHistory.SetCurSel(m_nCount - 1);
    return TRUE;
}

void CRsvListDlg::OnOK() {
    // The entry itself, not the text listed: a long one is listed shortened.
    const int selected = m_listHistory.GetCurSel();
    if (selected >= 0 && selected < m_nCount) m_strSelected = (*m_pHistory)[static_cast<size_t>(selected)];
    CDialog::OnOK();
}
