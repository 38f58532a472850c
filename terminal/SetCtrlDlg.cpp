#include "terminal/SetCtrlDlg.h"

#include "app/KestrelApp.h"

void CSetCtrlDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, 1003, m_spinLines);
    DDX_Control(dx, 1011, m_spinColumns);
    DDX_Control(dx, 1017, m_spinHistory);
    m_spinLines.SetBuddyId(1002);
    m_spinColumns.SetBuddyId(1010);
    m_spinHistory.SetBuddyId(1016);
}

BOOL CSetCtrlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_spinLines.SetRange32(0, m_nLinesMax);
    m_spinLines.SetPos32(m_nLines);
    m_spinColumns.SetRange32(0, m_nColsMax);
    m_spinColumns.SetPos32(m_nCols);
    m_spinHistory.SetRange32(0, m_nHistoryLimit);
    m_spinHistory.SetPos32(m_nHistory);
    SetWindowText(Resources().LoadString(137));
    return TRUE;
}

void CSetCtrlDlg::OnBnClickedOk() {
    struct Field {
        CSpinButtonCtrl& spin;
        int edit;
        int& value;
    };
    Field fields[] = {{m_spinLines, 1002, m_nLines}, {m_spinColumns, 1010, m_nCols}, {m_spinHistory, 1016, m_nHistory}};
    int values[3];
    for (int i = 0; i < 3; ++i) {
        BOOL error = FALSE;
        values[i] = fields[i].spin.GetPos32(&error);
        if (error || values[i] == 0) {
            m_app.MessageBox(Resources().LoadString(138), MB_ICONSTOP | MB_OK);
            CEdit edit;
            edit.Attach(this, fields[i].edit);
            edit.SetFocus();
            edit.SetSel(0, -1);
            edit.LineScroll();
            return;
        }
    }
    for (int i = 0; i < 3; ++i) fields[i].value = values[i];
    CDialog::OnOK();
}
