// The board dialog: which of the boards found this instance serves.
#pragma once

#include "platform/Dialog.h"

class CKestrelApp;

class CSetBrdNoDlg : public CDialog {
public:
    explicit CSetBrdNoDlg(CKestrelApp& app);

    int m_nSelBoard = 0;
    CComboBox m_comboBoard;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    CKestrelApp& m_app;
};
