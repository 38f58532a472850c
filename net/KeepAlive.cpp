// The keep-alive command: the switch and interval changed, and applied to the live connection.
#include "net/KeepAliveDlg.h"
#include "net/Session.h"
#include "res/ResourceIds.h"
#include "settings/SettingsRecord.h"

void CSession::OnCmdKeepAlive() {
    CKeepAliveDlg dlg(m_platform.Dialogs(), m_resources, m_platform.MessageBoxes());
    dlg.m_bKeepAlive = m_settings.m_bKeepAlive;
    dlg.m_nKeepAliveInterval = m_settings.m_nKeepAliveInterval;
    if (dlg.DoModal() != IDOK) return;
    m_settings.m_bKeepAlive = dlg.m_bKeepAlive;
    m_settings.m_nKeepAliveInterval = dlg.m_nKeepAliveInterval;
    if (!m_pConnection) return;  // the next connection uses the new values
    if (const int error = m_pConnection->ApplySettings(m_settings); error != 0)
        MessageBox(FormatString(IDS_SOCKET_CREATE_ERROR, error), MB_ICONERROR | MB_OK);
}
