#include "net/KeepAliveDlg.h"

#include <cstdio>

#include "app/KestrelApp.h"

namespace {

constexpr int kCheckKeepAlive = 1024;
constexpr int kEditInterval = 1025;

}  // namespace

void CKeepAliveDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, kEditInterval, m_editInterval);
    DDX_Check(dx, kCheckKeepAlive, m_bCheckKeepAlive);
}

BOOL CKeepAliveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bCheckKeepAlive = m_bKeepAlive;
    m_editInterval.SetWindowText(std::to_string(m_nKeepAliveInterval));
    if (!m_bKeepAlive) m_editInterval.EnableWindow(false);
    SetWindowText(Resources().LoadString(115));
    UpdateData(FALSE);
    return TRUE;
}

void CKeepAliveDlg::OnCommand(int id) {
    if (id == kCheckKeepAlive)
        OnBnClickedKeepAlive();
    else
        CDialog::OnCommand(id);
}

void CKeepAliveDlg::OnBnClickedKeepAlive() {
    UpdateData(TRUE);
    m_editInterval.EnableWindow(m_bCheckKeepAlive != 0);
    UpdateData(FALSE);
}

void CKeepAliveDlg::OnBnClickedOk() {
    UpdateData(TRUE);
    m_bKeepAlive = m_bCheckKeepAlive;
    const std::string text = m_editInterval.GetWindowText();
    if (m_bCheckKeepAlive && text.empty()) {
        m_app.MessageBox(Resources().LoadString(114), MB_ICONERROR | MB_OK);
        return;
    }
    // A text that does not begin with a number keeps the interval as it was.
    std::sscanf(text.c_str(), "%d", &m_nKeepAliveInterval);
    EndDialog(IDOK);
}
