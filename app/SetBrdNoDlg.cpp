/*
 * Lets the user pick one of the boards the application found: each is listed as its number and
 * address, the one in m_nSelBoard is preselected, and OK writes the choice back to m_nSelBoard,
 * which LoadSettings reads after IDOK.
 */
#include "app/SetBrdNoDlg.h"

#include "app/KestrelApp.h"
#include "platform/Format.h"
#include "res/ResourceIds.h"

CSetBrdNoDlg::CSetBrdNoDlg(CKestrelApp& app) : CDialog(app.Platform().Dialogs(), app.Resources(), IDD_BOARD), m_app(app) {}

void CSetBrdNoDlg::DoDataExchange(CDataExchange& dx) { DDX_Control(dx, IDC_BOARD, m_comboBoard); }

BOOL CSetBrdNoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    int selected = 0;
    for (int i = 0; i < m_app.m_nBoardCount; ++i) {
        const std::string item = FormatText(Resources().LoadString(IDS_BOARD_ITEM), {m_app.m_nBoardList[i]}) + " : " +
                                 m_app.m_szBoardIPAddress[i];
        m_comboBoard.InsertString(i, item);
        // When no entry matches m_nSelBoard, the first entry stays selected.
        if (m_app.m_nBoardList[i] == m_nSelBoard) selected = i;
    }
    m_comboBoard.SetCurSel(selected);
    SetWindowText(Resources().LoadString(IDS_BOARD_CAPTION));
    return TRUE;
}

void CSetBrdNoDlg::OnOK() {
    const int index = m_comboBoard.GetCurSel();
    const int board = index >= 0 && index < m_app.m_nBoardCount ? m_app.m_nBoardList[index] : -1;
    if (board < 0 || board > 16) {
        m_app.MessageBox(Resources().LoadString(IDS_BAD_BOARD), MB_ICONERROR | MB_OK);
        // Returning before CDialog::OnOK keeps the dialog open for another choice.
        return;
    }
    m_nSelBoard = board;
    CDialog::OnOK();
}
