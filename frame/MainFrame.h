// The main window of an instance: the frame around the terminal view with its menu,
// toolbar, status bar and title, the routing of commands to the view, and the state of
// the terminal log.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/FrameWnd.h"
#include "platform/Menu.h"

class CKestrelApp;
class CKestrelView;
class IConnection;
enum class ConnectStatus : UINT;

class CMainFrame : public CFrameWnd {
public:
    explicit CMainFrame(CKestrelApp& app);
    ~CMainFrame() override;

    CKestrelApp& App() const { return m_app; }
    // The document template's wiring of the one view.
    void SetActiveView(CKestrelView* view) { m_pActiveView = view; }
    CKestrelView* GetActiveView() const { return m_pActiveView; }
    const std::string& LoadString(unsigned id) const;

    int OnCreate() override;
    void OnClose() override;
    void OnExitSizeMove() override;
    void OnCommand(UINT id) override;
    // Copy takes its keys only while there is a selection: Ctrl+C then reaches the board
    // as 0x03.
    bool TranslateAccelerator(UINT id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    std::string GetMessageString(UINT id) const override;
    // The menu as shown.
    const CMenu& Menu() const { return *m_pMenu; }

    // "Kestrel2 [ADDRESS (SLOT+1)]".
    void UpdateTitle();
    // Pane 1 of the status bar: the connection's text for a status code (the view's
    // OnConnectStatus gives both; without a connection, the plain text), the pane as wide
    // as the widest of its texts.
    void ShowConnectStatus(ConnectStatus status, const IConnection* connection);
    void OnCmdConnect();
    void OnCmdDisconnect();
    // Posts WM_CLOSE / WM_COMMAND: they run after the current event has returned.
    void PostClose();
    void PostCommand(UINT id);

    // The terminal log.
    void OnLogStart();
    void OnLogStop();
    void OnLogClear();
    void OnLogFolder();
    // A completed line of the terminal, written to the open log with its line end.
    void WriteLogLine(const std::string& line);
    // The log file's path: the folder (the working folder when it did not fit in
    // m_szLogFolder) and "Kestrel2(INSTANCEKEY).log".
    std::string LogFilePath() const;

    std::unique_ptr<CMenu> m_pEnglishMenu;
    FILE* m_pLogFile = nullptr;
    int m_bLogging = 0;
    char m_szLogFolder[256] = {};
    int m_bEnableDownload = 1;
    int m_bEnableLattice = 1;
    int m_bEnableStowage = 1;

private:
    void SetLogPane(bool logging);
    // Pane 1 and pane 2 are wide enough for every text they show.
    void FitStatusPane(const IConnection* connection);
    void FitLogPane();
    // Opens the log file in the mode, or says in a box why it cannot.
    FILE* OpenLogFile(const char* mode);
    void OnDownload();
    // The serial line commands of the Functions menu, on the view's connection: enabled
    // while it is an open serial line, DTR and RTS checked while on.
    void OnSerialLineCommand(UINT id);
    void UpdateSerialLineCommand(CCmdUI& ui) const;

    CKestrelApp& m_app;
    CKestrelView* m_pActiveView = nullptr;
    CMenu m_menu;
    CMenu* m_pMenu = &m_menu;
    int m_nIdleHandler = 0;
    // Posted messages check it, so none reaches a frame that is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
