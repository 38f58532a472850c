// The main window of an instance: the frame around the terminal view with its menu,
// toolbar, status bar and title, the commands (frame/CommandTable.cpp), the state of the
// terminal log, and the host of the view (its panes, log, boxes and settings at its end).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "frame/AppContext.h"
#include "platform/FrameWnd.h"
#include "platform/Menu.h"
#include "platform/TimerSet.h"
#include "terminal/ViewHost.h"

class CDownloadDlg;
class CKestrelView;

class CMainFrame : public CFrameWnd, public IViewHost {
public:
    explicit CMainFrame(CAppContext& app);
    ~CMainFrame() override;

    CAppContext& App() const { return m_app; }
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
    // The command table's state of a command: false when it has none.
    bool OnUpdateCommand(CCmdUI& ui) override;
    std::string GetMessageString(UINT id) const override;
    // The menu as shown.
    const CMenu& Menu() const { return *m_pMenu; }

    // "Kestrel2 [ADDRESS (SLOT+1)]".
    void UpdateTitle();
    // The view's host. Pane 1 of the status bar: the connection's text for a status code
    // (without a connection, the plain text), the pane as wide as the widest of its texts.
    // Pane 0 until a menu's prompt replaces it.
    void ShowConnectStatus(ConnectStatus status, const IConnection* connection) override;
    void ShowMessage(const std::string& text) override;
    int MessageBox(const std::string& text, UINT type) override;
    CFrameWnd& Frame() override { return *this; }
    void SetPaneText(int pane, const std::string& text) override;
    bool IsLogging() const override { return m_bLogging == 1; }
    void KeepSettings(const CSettingsRecord& settings) override;

    void OnCmdConnect();
    void OnCmdDisconnect();
    // Posts WM_CLOSE / WM_COMMAND: they run after the current event has returned.
    void PostClose() override;
    void PostCommand(UINT id);

    // The commands on the board, the address and the serial line: their dialogs, then what
    // they change (frame/BoardCommands.cpp, frame/ChangeAddress.cpp,
    // frame/ChangeSerialPort.cpp, frame/SerialLineCommands.cpp).
    void ShowDownloadDialog();
    void OnCmdTConnect();
    void OnCmdStowage();
    void ChangeAddress();
    void ChangeSerialPort();
    void OnPasteSettings();
    // Break, DTR and RTS on the view's connection while it is an open serial line.
    void OnSerialLineCommand(UINT id);
    // The serial line of the view's connection, or null.
    ISerialLines* SerialLines() const;

    // The terminal log.
    void OnLogStart();
    void OnLogStop();
    void OnLogClear();
    void OnLogFolder();
    // A completed line of the terminal, written to the open log with its line end (the
    // plain-text log).
    void WriteLogLine(const std::string& line) override;
    // Bytes as received, written to the open log (the raw log, LOGRAW).
    void WriteLogBytes(const char* bytes, int length) override;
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
    // The header line LOGHEAD asks for at each log start: date and time, instance key and
    // the board's address.
    void WriteLogHeader();

    CAppContext& m_app;
    CKestrelView* m_pActiveView = nullptr;
    CMenu m_menu;
    CMenu* m_pMenu = &m_menu;
    int m_nIdleHandler = 0;
    // Made when first asked for; its window lives on, hidden, once made.
    std::unique_ptr<CDownloadDlg> m_pDownloadDlg;
    // Commands waiting to be typed (the remote-terminal connect).
    CTimerSet m_timers;
    // Posted messages check it, so none reaches a frame that is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
