// The remote-terminal dialog: address, channel and port for the board's "tconnect".
#pragma once

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class CTConnectDlg : public CDialog {
public:
    CTConnectDlg(IDialogFactory& factory, const IResourceSource& resources) : CDialog(factory, resources, IDD_TCONNECT) {}

    // Filled by the caller before DoModal; on OK it is rewritten as dotted text from
    // FormatIPAddress.
    char m_szAddress[64] = {};
    int m_nChannel = 0;
    int m_nPortNumber = 0;
    CIPAddressCtrl m_ctlIPAddress;
    CEdit m_editChannel;
    CEdit m_editPort;

    BOOL OnInitDialog() override;
    // OK goes through OnBnClickedOk, so the fields are read back before the dialog closes.
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedOk();

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
