// The address dialog: the IPv4 address of the target's console service, with the port
// shown beside it but not editable.
#pragma once

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class CSetIPAdrDlg : public CDialog {
public:
    CSetIPAdrDlg(IDialogFactory& factory, const IResourceSource& resources)
        : CDialog(factory, resources, IDD_ADDRESS) {}

    char m_szAddress[64] = {};
    int m_nPortNumber = 0;
    CIPAddressCtrl m_ctlIPAddress;
    CEdit m_editPort;

    BOOL OnInitDialog() override;
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedOk();

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
