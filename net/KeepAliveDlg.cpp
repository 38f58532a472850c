/*
 * The caller sets m_bKeepAlive and m_nKeepAliveInterval before DoModal. OnInitDialog shows them,
 * and the check box enables the interval edit. OK refuses an empty interval while checked, then
 * copies the values back and ends with IDOK.
 */
#include "net/KeepAliveDlg.h"

#include <cstdio>

#include "res/ProgramBox.h"
#include "res/ResourceIds.h"

void CKeepAliveDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_INTERVAL, m_editInterval);
    DDX_Check(dx, IDC_KEEPALIVE_CHECK, m_bCheckKeepAlive);
}

BOOL CKeepAliveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The check box's member is set before UpdateData(FALSE) pushes it to the control.
    m_bCheckKeepAlive = m_bKeepAlive;
    m_editInterval.SetWindowText(std::to_string(m_nKeepAliveInterval));
    if (!m_bKeepAlive) m_editInterval.EnableWindow(false);
    SetWindowText(Resources().LoadString(IDS_KEEPALIVE_CAPTION));
    UpdateData(FALSE);
    return TRUE;
}

void CKeepAliveDlg::OnCommand(int id) {
    if (id == IDC_KEEPALIVE_CHECK)
        OnBnClickedKeepAlive();
    else
        CDialog::OnCommand(id);
}

void CKeepAliveDlg::OnBnClickedKeepAlive() {
    // Reads the check box into m_bCheckKeepAlive so that the edit's state follows the click.
    UpdateData(TRUE);
    m_editInterval.EnableWindow(m_bCheckKeepAlive != 0);
    UpdateData(FALSE);
}

void CKeepAliveDlg::OnBnClickedOk() {
    UpdateData(TRUE);
    m_bKeepAlive = m_bCheckKeepAlive;
    const std::string text = m_editInterval.GetWindowText();
    // The empty text is refused only while keep-alive is checked, and the dialog stays open.
    if (m_bCheckKeepAlive && text.empty()) {
        ProgramMessageBox(m_boxes, Resources().LoadString(IDS_ENTER_INTERVAL), MB_ICONERROR | MB_OK);
        return;
    }
    // A text that does not begin with a number keeps the interval as it was.
    std::sscanf(text.c_str(), "%d", &m_nKeepAliveInterval);
    EndDialog(IDOK);
}
