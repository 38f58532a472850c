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
    // Pane 0 of the status bar, until a menu's prompt replaces it.
    void ShowMessage(const std::string& text);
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
    // A completed line of the terminal, written to the open log with its line end (the
    // plain-text log).
    void WriteLogLine(const std::string& line);
    // Bytes as received, written to the open log (the raw log, LOGRAW).
    void WriteLogBytes(const char* bytes, int length);
    // Switches the view's log between plain text and raw bytes while no log is open.
    void ToggleLogRaw(CKestrelView& view);
    // Hands what was written to the file; called at the end of every event-loop pass.
    void FlushLog();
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
    // Opens the log file for appending (emptied when `truncate`), or says in a box why it
    // cannot: a name that is not this user's own regular file is refused, never followed.
    FILE* OpenLogFile(bool truncate);
    // A write or flush failed (errno `error`): logging stops, and a box says so once.
    void OnLogWriteFailed(int error);
    void OnDownload();
    // The header line LOGHEAD asks for at each log start: date and time, instance key and
    // the board's address.
    void WriteLogHeader();
    // The commands of the time of each line and of waiting for the board, which the view
    // carries out; false for any other command.
    bool OnSessionCommand(CKestrelView& view, UINT id);
    bool OnUpdateSessionCommand(CCmdUI& ui) const;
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
