/*
 * Implements the download dialog. Run checks the stack size, loads the module through the board
 * library and types a "ga" start command into the terminal session. Reset resets the board and
 * reconnects the session. Results and errors are put at the top of the status box, so the newest
 * text comes first. Each board operation opens a handle with OpenIPDev, and on every path past a
 * successful open it closes that handle before returning; each failure calls ClearIPError so the
 * library's error state does not carry into the next call.
 */
#include "board/DownloadDlg.h"

#include <cstdio>

#include "board/BoardAccess.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "res/ProgramBox.h"
#include "res/ResourceIds.h"

// For C:\work\app.v1.abs the last backslash and the last dot give "app.v1". For dir.d/file the
// last dot comes before the separator, so the result is empty, as it is for a name with no dot.
std::string GetModuleName(const std::string& path) {
    size_t lastSeparator = std::string::npos;
    size_t lastDot = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto b = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(b)) {
            ++i;  // the trail byte may be 0x5C or 0x2E: it is part of the character
            continue;
        }
        // This platform's separator "/" as well as "\".
        if (b == '\\' || b == '/') lastSeparator = i;
        if (b == '.') lastDot = i;
    }
    const size_t start = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    if (lastDot == std::string::npos || (lastSeparator != std::string::npos && lastDot < lastSeparator)) return std::string();
    return path.substr(start, lastDot - start);
}

CDownloadDlg::CDownloadDlg(const CDownloadContext& context)
    : CDialog(context.platform.Dialogs(), context.resources, IDD_DOWNLOAD), m_context(context) {}

int CDownloadDlg::MessageBox(const std::string& text, UINT type) {
    return ProgramMessageBox(m_context.platform.MessageBoxes(), text, type);
}

void CDownloadDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_FILE, m_editFile);
    DDX_Control(dx, IDC_STATUS, m_editStatus);
    DDX_Control(dx, IDC_STACK_SIZE, m_editStackSize);
    DDX_Check(dx, IDC_DOWNLOAD_CHECK, m_bDownload);
}

BOOL CDownloadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The dialog is placed at the main window's right edge, aligned with its top, only when it has
    // a port.
    if (Port()) {
        const CRect main = m_context.frame.GetWindowRect();
        Port()->MoveWindow(main.right, main.top);
    }
    // The download box starts checked and the stack size at 64, the value for which Run sends the
    // command without a #s part.
    m_bDownload = 1;
    m_editStackSize.SetWindowText("64");
    SetWindowText(Resources().LoadString(IDS_DOWNLOAD_CAPTION));
    // Pushes m_bDownload into the check box; the stack field was set directly.
    UpdateData(FALSE);
    return TRUE;
}

void CDownloadDlg::OnCommand(int id) {
    switch (id) {
    case IDC_BROWSE: OnBnClickedBrowse(); break;
    case IDC_RUN: OnBnClickedRun(); break;
    case IDC_RESET: OnBnClickedReset(); break;
    default: CDialog::OnCommand(id); break;
    }
}

void CDownloadDlg::PrependStatus(const std::string& text) {
    // Collapsing the selection to position 0 makes ReplaceSel insert ahead of the existing text.
    m_editStatus.SetSel(0, 0);
    m_editStatus.LineScroll();
    m_editStatus.ReplaceSel(text);
}

void CDownloadDlg::ClearStatus() {
    m_editStatus.SetSel(0, -1);
    m_editStatus.Clear();
}

void CDownloadDlg::OnBnClickedBrowse() {
    std::string path;
    if (m_context.platform.CommonDialogs().GetOpenFileName("abs", "Absolute File (*.abs)|*.abs|all (*.*)|*.*||", path))
        m_editFile.SetWindowText(path);
}

bool CDownloadDlg::DownloadModule() {
    CBoardLibrary& board = m_context.board;
    UpdateData(TRUE);
    // Any value other than 1 means read only: the module file is read but nothing is loaded onto
    // the board.
    const int flags = m_bDownload == 1 ? IPDLM_FLAG_DOWNLOAD : IPDLM_FLAG_READ_ONLY;
    const std::string path = m_editFile.GetWindowText();
    if (path.empty()) {
        MessageBox(Resources().LoadString(IDS_ENTER_FILE_NAME), MB_ICONERROR | MB_OK);
        return false;
    }
    m_strModuleName = GetModuleName(path);

    // boardNo is a reference, so a board number changed since the dialog opened takes effect here.
    const int32_t handle = board.OpenIPDev(m_context.boardNo, 0);
    if (handle <= 0) {
        PrependStatus("OpenIPDev Error!\r\n");
        board.ClearIPError();
        return false;
    }
    // The order fixes the meaning of the results: entries 0 and 1 are the two spellings of the
    // main entry, and entry 2 is Terminate. The zeroed array makes an undefined name read as 0.
    const char* names[] = {"Main", "main", "Terminate"};
    uint32_t addresses[3] = {};
    IPDLM_SYMBOL_REQUEST request{0, 3, names};
    IPDLM_LOAD_RESULT result{addresses, 0, 0};
    const int32_t code = board.LoadIPDLM(handle, path.c_str(), flags, m_strModuleName.c_str(), &request, &result);
    if (code != 0) {
        PrependStatus(FormatText(Resources().LoadString(IDS_DOWNLOAD_ERROR), {code}));
        board.ClearIPError();
        board.CloseIPDev(handle);
        return false;
    }
    PrependStatus(Resources().LoadString(m_bDownload == 1 ? IDS_DOWNLOAD_OK : IDS_NO_DOWNLOAD));
    // The library may have pointed the array at storage of its own.
    const uint32_t* found = result.addresses ? result.addresses : addresses;
    // "Main" wins over "main". When the module defines neither, m_dwMainAddress keeps the value
    // from the previous download, or 0 on the first one.
    if (found[0] != 0)
        m_dwMainAddress = found[0];
    else if (found[1] != 0)
        m_dwMainAddress = found[1];
    m_dwTerminateAddress = found[2];
    // load_size is shown twice, once in hex and once in decimal; for example, 4096 bytes shows as
    // 0x1000(4096).
    PrependStatus(FormatText("Download Address  : 0x%08X\r\nDownload Size     : 0x%X(%d)\r\nModule Name       : %s\r\n"
                             "Main Address      : 0x%08X\r\nTerminate Address : 0x%08X\r\n",
                             {result.load_address, result.load_size, result.load_size, m_strModuleName,
                              m_dwMainAddress, m_dwTerminateAddress}));
    board.CloseIPDev(handle);
    return true;
}

void CDownloadDlg::OnBnClickedRun() {
    UpdateData(TRUE);
    ClearStatus();
    const std::string stackText = m_editStackSize.GetWindowText();
    if (stackText.empty()) {
        MessageBox(Resources().LoadString(IDS_ENTER_STACK_SIZE), MB_ICONERROR | MB_OK);
        return;
    }
    int stack = 0;
    // sscanf reads only the leading number, so "128k" passes as 128, while "0", "-5" and "k" are
    // refused.
    if (std::sscanf(stackText.c_str(), "%d", &stack) != 1 || stack <= 0) {
        MessageBox(Resources().LoadString(IDS_BAD_STACK_SIZE), MB_ICONERROR | MB_OK);
        return;
    }
    // DownloadModule has already reported its failure, so nothing is sent.
    if (!DownloadModule()) return;
    // The stack size in bytes as a 32-bit value: sizes above 4 GiB wrap, as the board's
    // console reads eight hexadecimal digits at most.
    const std::string command =
        stack == 64 ? FormatText("ga %s\n", {m_strModuleName})
                    : FormatText("ga %s #s%x\n", {m_strModuleName, static_cast<unsigned>(static_cast<uint32_t>(stack) * 1024u)});
    // With a stack of 128 and module app, the command is "ga app #s20000\n" (128 × 1024 = 131072 =
    // 0x20000).
    m_context.session.SendString(command.data(), static_cast<int>(command.size()));
    PrependStatus(command + " >> Start!\r\n");
    m_context.terminal.SetFocus();
}

void CDownloadDlg::OnBnClickedReset() {
    CBoardLibrary& board = m_context.board;
    const int boardNo = m_context.boardNo;
    // The status pane tells the truth from here on: no connection until the reconnect
    // after a successful reset, and none at all after a failed one (unless the view waits
    // for the board, which then catches its first lines).
    m_context.session.OnBoardReset();
    int32_t handle = board.OpenIPDev(boardNo, 0);
    if (handle <= 0) {
        PrependStatus("OpenIPDev Error!\r\n");
        board.ClearIPError();
        return;
    }
    // Once the cursor is set, the destructor of waitEnd restores it on every return below,
    // failures included.
    if (IDialogPort* port = Port()) port->SetWaitCursor(true);
    struct WaitCursorEnd {
        IDialogPort* port;
        ~WaitCursorEnd() {
            if (port) port->SetWaitCursor(false);
        }
    } waitEnd{Port()};
    // ResetIP takes the board number, not the handle; the handle stays open across the call, as
    // the library interface requires.
    if (board.ResetIP(boardNo, 0) != 0) {
        PrependStatus(Resources().LoadString(IDS_RESET_FAILED));
        board.ClearIPError();
        board.CloseIPDev(handle);
        return;
    }
    // With a nonzero LOAD the board is reopened after the reset, and a failure there is reported
    // as an OpenIPDev error.
    if (m_context.load != 0) {
        board.CloseIPDev(handle);
        handle = board.OpenIPDev(boardNo, 0);
        if (handle <= 0) {
            PrependStatus("OpenIPDev Error!\r\n");
            board.ClearIPError();
            return;
        }
    }
    ClearStatus();
    PrependStatus(Resources().LoadString(IDS_RESET_OK));
    board.CloseIPDev(handle);
    // The session is reconnected only after a successful reset.
    m_context.session.Connect();
    // Posted, not sent, so the dialog does not wait for the windows with these titles; no message
    // goes to them after a failed reset.
    for (const char* title : {"Glimmer", "Vantage"})
        m_context.platform.Shell().PostMessage(title, WM_APP + 100, 0, static_cast<std::intptr_t>(0x80000000u));
}
