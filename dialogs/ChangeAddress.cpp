// The address command: a new target address for the view, then a reconnect to it (over TCP,
// also when a serial device was the target).
#include <cstring>

#include "dialogs/SetIPAdrDlg.h"
#include "frame/MainFrame.h"
#include "res/Resources.h"
#include "terminal/KestrelView.h"
#include "res/ResourceIds.h"

void CKestrelView::ChangeAddress() {
    CSetIPAdrDlg dlg(m_platform.Dialogs(), m_resources);
    std::memcpy(dlg.m_szAddress, m_settings.m_szIPAddress, sizeof dlg.m_szAddress);
    dlg.m_nPortNumber = m_settings.m_nPort;
    if (dlg.DoModal() == IDOK) {
        std::memcpy(m_settings.m_szIPAddress, dlg.m_szAddress, sizeof m_settings.m_szIPAddress);
        m_settings.m_nPort = dlg.m_nPortNumber;
        m_settings.m_szSerialDevice[0] = '\0';
        // Posted: the reconnect runs after this command has returned.
        if (m_pFrame) m_pFrame->PostCommand(ID_CONNECT);
    }
    if (m_pFrame) m_pFrame->UpdateTitle();
}
