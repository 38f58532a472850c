/*
 * The buffer dialog pairs each of its three up-down controls with an edit, sets their limits and
 * current values when it opens, and on OK reads all three back. The members change only after
 * every value passes, so a refused OK leaves the lines, columns and history count as they were.
 */
#include "terminal/SetCtrlDlg.h"

#include "res/ProgramBox.h"
#include "res/ResourceIds.h"

void CSetCtrlDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_SPIN_LINES, m_spinLines);
    DDX_Control(dx, IDC_SPIN_COLUMNS, m_spinColumns);
    DDX_Control(dx, IDC_SPIN_HISTORY, m_spinHistory);
    m_spinLines.SetBuddyId(IDC_LINES);
    m_spinColumns.SetBuddyId(IDC_COLUMNS);
    m_spinHistory.SetBuddyId(IDC_HISTORY_COUNT);
}

BOOL CSetCtrlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Each range starts at 0, but OK refuses 0, so the lowest value that is kept is 1.
    m_spinLines.SetRange32(0, m_nLinesMax);
    m_spinLines.SetPos32(m_nLines);
    m_spinColumns.SetRange32(0, m_nColsMax);
    m_spinColumns.SetPos32(m_nCols);
    m_spinHistory.SetRange32(0, m_nHistoryLimit);
    m_spinHistory.SetPos32(m_nHistory);
    SetWindowText(Resources().LoadString(IDS_BUFFER_CAPTION));
    return TRUE;
}

void CSetCtrlDlg::OnBnClickedOk() {
    struct Field {
        CSpinButtonCtrl& spin;
        int edit;
        int& value;
    };
    Field fields[] = {{m_spinLines, IDC_LINES, m_nLines}, {m_spinColumns, IDC_COLUMNS, m_nCols}, {m_spinHistory, IDC_HISTORY_COUNT, m_nHistory}};
    int values[3];
    for (int i = 0; i < 3; ++i) {
        BOOL error = FALSE;
        values[i] = fields[i].spin.GetPos32(&error);
        // An unreadable or zero value stops the OK: the message shows, the edit that holds it gets
        // the focus with all its text selected, and the dialog stays open.
        if (error || values[i] == 0) {
            ProgramMessageBox(m_boxes, Resources().LoadString(IDS_BAD_INPUT), MB_ICONSTOP | MB_OK);
            CEdit edit;
            edit.Attach(this, fields[i].edit);
            edit.SetFocus();
            edit.SetSel(0, -1);
            edit.LineScroll();
            return;
        }
    }
    // This runs only after all three values have passed.
    for (int i = 0; i < 3; ++i) fields[i].value = values[i];
    CDialog::OnOK();
}
