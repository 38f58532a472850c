/*
 * Moves the address between text and control: it is parsed into the IP control when the dialog
 * opens, and formatted back into m_szAddress on OK, with the port read from its edit field.
 */
#include "dialogs/SetIPAdrDlg.h"

#include <cstdio>
#include <cstring>

#include "dialogs/FieldNumber.h"
#include "dialogs/IpAddress.h"
#include "res/ResourceIds.h"

void CSetIPAdrDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_ADDRESS, m_ctlIPAddress);
    DDX_Control(dx, IDC_PORT, m_editPort);
}

BOOL CSetIPAdrDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Resources().LoadString(IDS_ADDRESS_CAPTION));
    m_ctlIPAddress.SetAddress(ParseIPAddress(m_szAddress));
    m_editPort.SetWindowText(std::to_string(m_nPortNumber));
    return TRUE;
}

void CSetIPAdrDlg::OnBnClickedOk() {
    DWORD v = 0;
    m_ctlIPAddress.GetAddress(v);
    // snprintf keeps at most 63 characters and always adds the terminator.
    std::snprintf(m_szAddress, sizeof m_szAddress, "%s", FormatIPAddress(v).c_str());
    ReadUnsignedField(m_editPort.GetWindowText(), m_nPortNumber);
    CDialog::OnOK();
}
