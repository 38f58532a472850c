// The address command: a new target address for the view, then a reconnect to it (over TCP,
// also when a serial device was the target).
#include <cstring>

#include "dialogs/SetIPAdrDlg.h"
#include "frame/MainFrame.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

void CMainFrame::ChangeAddress() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    CSettingsRecord& settings = view->Settings();
    CSetIPAdrDlg dlg(m_app.Platform().Dialogs(), m_app.Resources());
    std::memcpy(dlg.m_szAddress, settings.m_szIPAddress, sizeof dlg.m_szAddress);
    dlg.m_nPortNumber = settings.m_nPort;
    if (dlg.DoModal() == IDOK) {
        std::memcpy(settings.m_szIPAddress, dlg.m_szAddress, sizeof settings.m_szIPAddress);
        settings.m_nPort = dlg.m_nPortNumber;
        settings.m_szSerialDevice[0] = '\0';
        // Posted: the reconnect runs after this command has returned.
        PostCommand(ID_CONNECT);
    }
    UpdateTitle();
}
