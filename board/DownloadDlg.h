// The download dialog, modeless beside the terminal: loads a module file onto the board
// through the board access library and types its start command, or resets the board.
#pragma once

#include <string>

#include "board/BoardLibrary.h"
#include "net/Session.h"
#include "platform/Dialog.h"
#include "platform/FrameWnd.h"
#include "platform/Platform.h"
#include "platform/Wnd.h"

// What the download dialog works with.
struct CDownloadContext {
    IPlatform& platform;
    const IResourceSource& resources;
    CBoardLibrary& board;
    // The application's board number and LOAD, read at each use.
    const int& boardNo;
    const int& load;
    // The terminal's session: the start command goes through it, the reset closes it.
    CSession& session;
    // The dialog opens beside the main window; the terminal takes the focus after Run.
    const CFrameWnd& frame;
    CWnd& terminal;
};

// The text between the last path separator and the last "." of a path, both searched
// as characters of code page 932 (a trail byte is never taken for either); empty when
// there is no "." after the last separator.
std::string GetModuleName(const std::string& path);

class CDownloadDlg : public CDialog {
public:
    explicit CDownloadDlg(const CDownloadContext& context);

    std::string m_strModuleName;
    DWORD m_dwMainAddress = 0;
    DWORD m_dwTerminateAddress = 0;
    CEdit m_editFile;
    CEdit m_editStatus;
    int m_bDownload = 0;
    CEdit m_editStackSize;

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    void OnBnClickedBrowse();
    void OnBnClickedRun();
    void OnBnClickedReset();
    // Loads the module; false after its failure has been reported.
    bool DownloadModule();
    // Inserts the text at the very start of the status box: the newest text is on top.
    void PrependStatus(const std::string& text);

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ClearStatus();

    int MessageBox(const std::string& text, UINT type);

    CDownloadContext m_context;
};
