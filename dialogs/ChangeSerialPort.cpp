// The serial port command: the serial device and its line, or the TCP address, for the view;
// then a reconnect.
#include <cstdio>

#include "settings/SerialLine.h"
#include "dialogs/SerialPortDlg.h"
#include "frame/MainFrame.h"
#include "platform/SerialDevices.h"
#include "res/Resources.h"
#include "terminal/KestrelView.h"

void CKestrelView::ChangeSerialPort() {
    CSerialPortDlg dlg(m_platform.Dialogs(), m_resources, m_platform.MessageBoxes());
    dlg.m_bSerial = m_settings.m_szSerialDevice[0] != '\0';
    dlg.m_strDevice = m_settings.m_szSerialDevice;
    dlg.m_line = SerialLineSettings(m_settings);
    dlg.m_devices = ListSerialDevices();
    if (dlg.DoModal() != IDOK) return;
    std::snprintf(m_settings.m_szSerialDevice, sizeof m_settings.m_szSerialDevice, "%s",
                  dlg.m_bSerial ? dlg.m_strDevice.c_str() : "");
    StoreSerialLine(m_settings, dlg.m_line);
    // Posted: the reconnect runs after this command has returned.
    if (m_pFrame) m_pFrame->PostCommand(ID_CONNECT);
}
