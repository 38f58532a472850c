// The session with the board: the connection (the TCP socket or the serial port), waiting for
// the board while it is away (AUTOCONN), its keep-alive, the transmit path (SendString) and
// the paced paste's sending. It reports what happens to the view (ISessionEvents) and shows
// the status and its boxes in the host's window (ISessionHost); it knows no window itself.
//
// Programs that use the line besides the user have two seams: an observer sees every
// received chunk and may send like the user; a program that takes the line over (a file
// transfer) diverts the received bytes to itself and sends on its own, while typed input is
// refused.
#pragma once

#include <string>
#include <vector>

#include "net/Connection.h"
#include "net/PastePacer.h"
#include "net/ReconnectWait.h"
#include "net/SessionEvents.h"
#include "platform/Platform.h"
#include "platform/ResourceFormat.h"

struct CSettingsRecord;

class CSession : private IConnectionEvents {
public:
    // `settings` is the view's working copy: the address, the line and the keep-alive in it
    // are read at every connect, and the keep-alive command changes it.
    CSession(IPlatform& platform, const IResourceSource& resources, CSettingsRecord& settings, ISessionEvents& events);
    ~CSession();

    void SetHost(ISessionHost* host) { m_pHost = host; }

    // A new connection with the settings, the old one let go: nonzero when it is open or
    // under way, 0 after the box that says why not. It sends no status itself.
    int ConnectTarget();
    // ConnectTarget, and the status pane says "Connecting..." when it is under way.
    bool Connect();
    // Lets the connection go; nothing more is sent or received.
    void CloseSocket();
    // The Disconnect command: the connection goes and the pane says so.
    void Disconnect();
    // Step 1 of the download dialog's board reset: the connection goes (and, waiting, a
    // separator marks the reset); relative times count from now.
    void OnBoardReset();
    bool IsConnected() const { return m_bConnected; }
    // Null before the first connect and after CloseSocket. Closed by the board while waiting
    // for it, it stays, closed, until the next attempt replaces it.
    IConnection* Connection() const { return m_pConnection.get(); }

    // With AUTOCONN on, a lost connection, a failed attempt and a board reset leave the
    // session waiting for the board: a separator line marks each, attempts follow on a
    // timer and no box is shown; with it off, the reconnect prompt asks.
    bool AutoReconnect() const;
    void SetAutoReconnect(bool on);
    // Attempts are scheduled or under way after a failure.
    bool IsWaiting() const { return m_reconnect.IsWaiting(); }
    const CReconnectWait& Reconnect() const { return m_reconnect; }
    void StopWaiting();
    void StartWaiting();

    // The transmit path of typed keys, history, paste and the commands the program types:
    // refused while waiting for the board or while the line is taken over.
    void SendString(const void* data, int length);
    // Input that cannot go: a beep, and the status says why.
    void RefuseInput();
    // A paste going out a line at a time; keys typed meanwhile are held by it.
    void StartPaste(std::vector<std::string> lines, int delayMs);
    CPastePacer& Paste() { return m_paste; }
    bool IsPasting() const { return m_paste.Active(); }

    // The keep-alive command: its dialog, then the values applied to the live connection.
    void OnCmdKeepAlive();

    // WM_CONNECT_STATUS: the status pane shows the code's text as the connection words it;
    // any other code leaves the pane as it is.
    int OnConnectStatus(UINT code, long lParam);
    void SendConnectStatus(ConnectStatus status);

    // Every received chunk also goes to each observer, in the order they were added.
    void AddObserver(IReceivedData& observer);
    void RemoveObserver(IReceivedData& observer);
    // Until EndDivert, received bytes go to `taker` alone (not to the screen nor the
    // observers), typed input is refused and a running paste stops; the taker sends with
    // SendDiverted.
    void Divert(IReceivedData& taker);
    void EndDivert();
    bool IsDiverted() const { return m_pDivert != nullptr; }
    int SendDiverted(const void* data, int length);

private:
    void OnConnectionOpened(int error) override;
    void OnConnectionData(const char* data, int length) override;
    void OnConnectionClosed(int error) override;
    // Waiting for the board: an attempt failed, or the connection was lost at `now`.
    void WaitForBoard(int error, CClockTime now);
    // The view adds a separator line: the text of string `id` with the time and `more`.
    void AddSeparator(unsigned id, CClockTime time, const std::string& more = {});
    // Pane 0 of the status bar.
    void ShowMessage(const std::string& text);
    int MessageBox(const std::string& text, UINT type);
    std::string FormatString(unsigned id, int number) const;
    // Pane 0 shows the paced paste's progress, or how it ended.
    void OnPasteProgress();

    IPlatform& m_platform;
    const IResourceSource& m_resources;
    CSettingsRecord& m_settings;
    ISessionEvents& m_events;
    ISessionHost* m_pHost = nullptr;
    ConnectionPtr m_pConnection;
    bool m_bConnected = false;
    CReconnectWait m_reconnect;
    CPastePacer m_paste;
    std::vector<IReceivedData*> m_observers;
    IReceivedData* m_pDivert = nullptr;
};
