// The buffer dialog: lines kept, columns shown and history entries, each an edit with
// an up-down control.
#pragma once

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class IMessageBoxes;

class CSetCtrlDlg : public CDialog {
public:
    CSetCtrlDlg(IDialogFactory& factory, const IResourceSource& resources, IMessageBoxes& boxes)
        : CDialog(factory, resources, IDD_BUFFER), m_boxes(boxes) {}

    int m_nLines = 0;
    int m_nLinesMax = 0;
    int m_nCols = 0;
    int m_nColsMax = 0;
    int m_nHistory = 0;
    int m_nHistoryLimit = 0;
    CSpinButtonCtrl m_spinLines;
    CSpinButtonCtrl m_spinColumns;
    CSpinButtonCtrl m_spinHistory;

    BOOL OnInitDialog() override;
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedOk();

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    IMessageBoxes& m_boxes;
};
