/*
 * The serial port dialog fills its lists from fixed tables and from m_devices, m_strDevice and
 * m_line, and writes the user's choices back only when OK passes its checks. The serial check box
 * enables or disables every line control through EnableSerialControls, both at start and on each
 * click. Selections map to settings by index: data bits count from kLowestDataBits, parity follows
 * kParities, stop bits count from 1 and flow uses the SerialFlow value itself. The tables must
 * therefore stay in the same order as the lists they fill.
 */
#include "dialogs/SerialPortDlg.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "res/ProgramBox.h"
#include "settings/SettingsRecord.h"

namespace {

// These rates are only the list's offers; any rate ReadRate accepts can be typed instead.
constexpr unsigned kStandardRates[] = {300,   600,    1200,   2400,   4800,   9600,    19200,
                                       38400, 57600,  115200, 230400, 460800, 921600, 1000000,
                                       1500000, 2000000, 3000000};
constexpr SerialParity kParities[] = {SerialParity::None, SerialParity::Even, SerialParity::Odd, SerialParity::Mark,
                                      SerialParity::Space};
// Must match kParities index for index, since both are addressed by the same selection.
constexpr unsigned kParityTexts[] = {IDS_PARITY_NONE, IDS_PARITY_EVEN, IDS_PARITY_ODD, IDS_PARITY_MARK, IDS_PARITY_SPACE};
constexpr unsigned kFlowTexts[] = {IDS_FLOW_NONE, IDS_FLOW_RTS_CTS, IDS_FLOW_XON_XOFF};
constexpr int kLowestDataBits = 5;
// SERDEV holds 255 bytes.
constexpr size_t kMaxDevicePath = sizeof CSettingsRecord::m_szSerialDevice;

// A rate typed: decimal digits only, 1 to the largest the store keeps.
bool ReadRate(const std::string& text, unsigned& rate) {
    // At most 10 digits fit an unsigned long long, so stoull cannot throw here. "115200" is
    // accepted; "0", "9600 " and "3000000000" (above INT_MAX) are refused.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long value = std::stoull(text);
    if (value < 1 || value > static_cast<unsigned long long>(INT_MAX)) return false;
    rate = static_cast<unsigned>(value);
    return true;
}

int ParityIndex(SerialParity parity) {
    for (int i = 0; i < static_cast<int>(std::size(kParities)); ++i)
        if (kParities[i] == parity) return i;
    // A parity missing from kParities shows as the first entry, None.
    return 0;
}

}  // namespace

void CSerialPortDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Check(dx, IDC_SERIAL_USE, m_bCheckSerial);
    DDX_Check(dx, IDC_SERIAL_DTR, m_bCheckDtr);
    DDX_Check(dx, IDC_SERIAL_RTS, m_bCheckRts);
    DDX_Control(dx, IDC_SERIAL_DEVICE, m_comboDevice);
    DDX_Control(dx, IDC_SERIAL_BAUD, m_comboBaud);
    DDX_Control(dx, IDC_SERIAL_DATA_BITS, m_comboDataBits);
    DDX_Control(dx, IDC_SERIAL_PARITY, m_comboParity);
    DDX_Control(dx, IDC_SERIAL_STOP_BITS, m_comboStopBits);
    DDX_Control(dx, IDC_SERIAL_FLOW, m_comboFlow);
}

BOOL CSerialPortDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Resources().LoadString(IDS_SERIAL_CAPTION));
    for (size_t i = 0; i < m_devices.size(); ++i) m_comboDevice.InsertString(static_cast<int>(i), m_devices[i]);
    m_comboDevice.SetWindowText(m_strDevice);
    for (unsigned rate : kStandardRates) m_comboBaud.InsertString(-1, std::to_string(rate));
    m_comboBaud.SetWindowText(std::to_string(m_line.baud));
    for (int bits = kLowestDataBits; bits <= 8; ++bits) m_comboDataBits.InsertString(-1, std::to_string(bits));
    // Eight data bits select index 3, the last of the entries 5 to 8.
    m_comboDataBits.SetCurSel(m_line.dataBits - kLowestDataBits);
    for (unsigned text : kParityTexts) m_comboParity.InsertString(-1, Resources().LoadString(text));
    m_comboParity.SetCurSel(ParityIndex(m_line.parity));
    for (const char* bits : {"1", "2"}) m_comboStopBits.InsertString(-1, bits);
    m_comboStopBits.SetCurSel(m_line.stopBits - 1);
    for (unsigned text : kFlowTexts) m_comboFlow.InsertString(-1, Resources().LoadString(text));
    m_comboFlow.SetCurSel(static_cast<int>(m_line.flow));
    m_bCheckSerial = m_bSerial;
    m_bCheckDtr = m_line.dtrOn;
    m_bCheckRts = m_line.rtsOn;
    UpdateData(FALSE);
    // Runs after UpdateData so the enabled state follows the check box just set.
    EnableSerialControls();
    return TRUE;
}

void CSerialPortDlg::OnCommand(int id) {
    if (id != IDC_SERIAL_USE) {
        CDialog::OnCommand(id);
        return;
    }
    // Reads the check box first, so m_bCheckSerial holds the state the click produced.
    UpdateData(TRUE);
    EnableSerialControls();
}

void CSerialPortDlg::EnableSerialControls() {
    for (int id : {IDC_SERIAL_DEVICE, IDC_SERIAL_BAUD, IDC_SERIAL_DATA_BITS, IDC_SERIAL_PARITY, IDC_SERIAL_STOP_BITS,
                   IDC_SERIAL_FLOW, IDC_SERIAL_DTR, IDC_SERIAL_RTS})
        Port()->EnableItem(id, m_bCheckSerial != 0);
}

void CSerialPortDlg::OnOK() {
    UpdateData(TRUE);
    // For TCP nothing else is checked or stored; m_strDevice and m_line keep their earlier values.
    if (!m_bCheckSerial) {
        m_bSerial = false;
        EndDialog(IDOK);
        return;
    }
    const std::string device = m_comboDevice.GetWindowText();
    // The length must stay below the field's byte size to leave room for the NUL.
    if (device.empty() || device.size() >= kMaxDevicePath) {
        ProgramMessageBox(m_boxes, Resources().LoadString(device.empty() ? IDS_SERIAL_ENTER_DEVICE : IDS_PATH_TOO_LONG),
                         MB_ICONERROR | MB_OK);
        m_comboDevice.SetFocus();
        return;
    }
    // Works on a copy, so m_line is unchanged when the rate is refused.
    SerialSettings line = m_line;
    if (!ReadRate(m_comboBaud.GetWindowText(), line.baud)) {
        ProgramMessageBox(m_boxes, Resources().LoadString(IDS_SERIAL_BAD_BAUD), MB_ICONERROR | MB_OK);
        m_comboBaud.SetFocus();
        return;
    }
    // A negative selection, when none is made, is taken as the first entry.
    line.dataBits = kLowestDataBits + std::max(m_comboDataBits.GetCurSel(), 0);
    line.parity = kParities[std::max(m_comboParity.GetCurSel(), 0)];
    line.stopBits = 1 + std::max(m_comboStopBits.GetCurSel(), 0);
    line.flow = static_cast<SerialFlow>(std::max(m_comboFlow.GetCurSel(), 0));
    line.dtrOn = m_bCheckDtr != 0;
    line.rtsOn = m_bCheckRts != 0;
    // All three outputs are written together only here, once every check has passed.
    m_bSerial = true;
    m_strDevice = device;
    m_line = line;
    EndDialog(IDOK);
}
