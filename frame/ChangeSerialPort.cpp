// The serial port command: the serial device and its line, or the TCP address, for the view;
// then a reconnect.
#include <cstdio>

#include "dialogs/SerialPortDlg.h"
#include "frame/MainFrame.h"
#include "platform/SerialDevices.h"
#include "res/ResourceIds.h"
#include "settings/SerialLine.h"
#include "terminal/KestrelView.h"

void CMainFrame::ChangeSerialPort() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    CSettingsRecord& settings = view->Settings();
    IPlatform& platform = m_app.Platform();
    CSerialPortDlg dlg(platform.Dialogs(), m_app.Resources(), platform.MessageBoxes());
    dlg.m_bSerial = settings.m_szSerialDevice[0] != '\0';
    dlg.m_strDevice = settings.m_szSerialDevice;
    dlg.m_line = SerialLineSettings(settings);
    dlg.m_devices = ListSerialDevices();
    if (dlg.DoModal() != IDOK) return;
    std::snprintf(settings.m_szSerialDevice, sizeof settings.m_szSerialDevice, "%s",
                  dlg.m_bSerial ? dlg.m_strDevice.c_str() : "");
    StoreSerialLine(settings, dlg.m_line);
    // Posted: the reconnect runs after this command has returned.
    PostCommand(ID_CONNECT);
}
