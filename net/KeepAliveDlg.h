// The keep-alive dialog: the switch and the interval in milliseconds.
#pragma once

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class IMessageBoxes;

// m_bKeepAlive and m_nKeepAliveInterval are the values in and out. m_bCheckKeepAlive mirrors the
// check box through DDX.
class CKeepAliveDlg : public CDialog {
public:
    CKeepAliveDlg(IDialogFactory& factory, const IResourceSource& resources, IMessageBoxes& boxes)
        : CDialog(factory, resources, IDD_KEEPALIVE), m_boxes(boxes) {}

    int m_bKeepAlive = 0;
    int m_nKeepAliveInterval = 0;
    int m_bCheckKeepAlive = 0;
    CEdit m_editInterval;

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    // Enter goes through the same check as the OK button.
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedKeepAlive();
    void OnBnClickedOk();

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    IMessageBoxes& m_boxes;
};
