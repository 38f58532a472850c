// The download dialog, modeless beside the terminal: loads a module file onto the board
// through the board access library and types its start command, or resets the board.
#pragma once

#include <string>

#include "platform/Dialog.h"

class CKestrelView;

// The text between the last path separator and the last "." of a path, both searched
// as characters of code page 932 (a trail byte is never taken for either); empty when
// there is no "." after the last separator.
std::string GetModuleName(const std::string& path);

class CDownloadDlg : public CDialog {
public:
    explicit CDownloadDlg(CKestrelView& view);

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

    CKestrelView& m_view;
};
