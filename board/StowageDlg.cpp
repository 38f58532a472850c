/*
 * The network-disk dialog shows the root path from m_szRoot, lets a folder browser replace it, and
 * copies it back to m_szRoot only on OK.
 */
#include "board/StowageDlg.h"

#include <cstdio>

#include "res/ResourceIds.h"

BOOL CStowageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // 255 characters plus the NUL fill m_szRoot's 256 bytes.
    m_editRoot.SetLimitText(255);
    m_editRoot.SetWindowText(m_szRoot);
    return TRUE;
}

void CStowageDlg::OnCommand(int id) {
    if (id == IDC_BROWSE)
        OnBnClickedBrowse();
    else
        CDialog::OnCommand(id);
}

void CStowageDlg::OnBnClickedBrowse() {
    // The browser opens at the root the dialog was opened with.
    std::string folder;
    if (m_common.BrowseForFolder(Resources().LoadString(IDS_ROOT_FOLDER_TITLE), m_szRoot, folder))
        m_editRoot.SetWindowText(folder);
}

void CStowageDlg::OnBnClickedOk() {
    // snprintf cuts a longer text to 255 bytes and always ends it with a NUL.
    std::snprintf(m_szRoot, sizeof m_szRoot, "%s", m_editRoot.GetWindowText().c_str());
    CDialog::OnOK();
}
