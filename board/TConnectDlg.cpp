/*
 * Shows the tconnect address, channel and port in their controls, and on OK writes them back to
 * m_szAddress, m_nChannel and m_nPortNumber for the caller to read.
 */
#include "board/TConnectDlg.h"

#include <cstdio>

#include "dialogs/FieldNumber.h"
#include "dialogs/IpAddress.h"
#include "res/ResourceIds.h"

void CTConnectDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_TC_ADDRESS, m_ctlIPAddress);
    DDX_Control(dx, IDC_CHANNEL, m_editChannel);
    DDX_Control(dx, IDC_PORT, m_editPort);
}

BOOL CTConnectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Resources().LoadString(IDS_TCONNECT_CAPTION));
    m_ctlIPAddress.SetAddress(ParseIPAddress(m_szAddress));
    m_editChannel.SetWindowText(std::to_string(m_nChannel));
    m_editPort.SetWindowText(std::to_string(m_nPortNumber));
    return TRUE;
}

void CTConnectDlg::OnBnClickedOk() {
    DWORD address = 0;
    m_ctlIPAddress.GetAddress(address);
    std::snprintf(m_szAddress, sizeof m_szAddress, "%s", FormatIPAddress(address).c_str());
    // A field that does not begin with a number leaves the channel or port as it was before the
    // dialog.
    ReadUnsignedField(m_editChannel.GetWindowText(), m_nChannel);
    ReadUnsignedField(m_editPort.GetWindowText(), m_nPortNumber);
    CDialog::OnOK();
}
