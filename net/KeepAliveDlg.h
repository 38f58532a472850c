// The keep-alive dialog: the switch and the interval in milliseconds.
#pragma once

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class CKestrelApp;

class CKeepAliveDlg : public CDialog {
public:
    CKeepAliveDlg(IDialogFactory& factory, const IResourceSource& resources, CKestrelApp& app)
        : CDialog(factory, resources, IDD_KEEPALIVE), m_app(app) {}

    int m_bKeepAlive = 0;
    int m_nKeepAliveInterval = 0;
    int m_bCheckKeepAlive = 0;
    CEdit m_editInterval;

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedKeepAlive();
    void OnBnClickedOk();

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    CKestrelApp& m_app;
};
