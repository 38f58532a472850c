// The serial port dialog: whether the terminal talks to a serial device or to the TCP
// address, which device (offered from a list, or any path typed) and its line: the baud
// rate (a standard one, or any number typed), data bits, parity, stop bits, flow control
// and the modem lines at open.
#pragma once

#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/SerialSettings.h"
#include "res/ResourceIds.h"

class IMessageBoxes;

class CSerialPortDlg : public CDialog {
public:
    CSerialPortDlg(IDialogFactory& factory, const IResourceSource& resources, IMessageBoxes& boxes)
        : CDialog(factory, resources, IDD_SERIAL_PORT), m_boxes(boxes) {}

    // In: the choice as it is and the devices to offer. Out, after OK: the choice made.
    bool m_bSerial = false;
    std::string m_strDevice;
    SerialSettings m_line;
    std::vector<std::string> m_devices;

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The serial controls are usable while the serial port is chosen.
    void EnableSerialControls();

    IMessageBoxes& m_boxes;
    int m_bCheckSerial = 0;
    int m_bCheckDtr = 0;
    int m_bCheckRts = 0;
    CComboBox m_comboDevice;
    CComboBox m_comboBaud;
    CComboBox m_comboDataBits;
    CComboBox m_comboParity;
    CComboBox m_comboStopBits;
    CComboBox m_comboFlow;
};
