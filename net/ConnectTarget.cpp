// The view's side of the connection: opening and closing it, what it reports (the connect
// result, received bytes, the close with its reconnect prompt) and the status codes that
// travel to the status bar. With AUTOCONN on, a close, a failed attempt and a board reset
// lead to waiting for the board instead, whatever kind the connection is: a retry is
// simply Open again.
#include "frame/MainFrame.h"
#include "platform/Format.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "terminal/KestrelView.h"

namespace {

// "5.2": seconds to a tenth, cut (not rounded) so that a wait never looks longer than it was.
std::string TenthsOfSeconds(long long ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%lld", ms / 1000, ms % 1000 / 100);
    return text;
}

}  // namespace

int CKestrelView::ConnectTarget() {
    const bool waitForBoard = AutoReconnect();
    if (waitForBoard) {
        // A live session replaced (a new address) ends with its separator; the separators
        // start lines of their own.
        if (m_bConnected) AddSeparator(IDS_SEPARATOR_CLOSED, m_platform.EventLoop().Now());
        m_reconnect.OnAttempt();
    } else if (!m_buffer.IsEmpty()) {
        // The new connection's text starts on a fresh line.
        HideCaret();
        OutputText("\r\n", 2);
        PlaceCaret();
        ShowCaret();
    }
    CloseSocket();
    m_pSocket = MakeConnection(m_platform.EventLoop(), *this, m_settings);
    if (const unsigned message = m_pSocket->Open(m_settings); message != 0) {
        // Waiting, an attempt that cannot start is one more failure, without a box.
        if (waitForBoard) {
            WaitForBoard(m_pSocket->GetLastError(), m_platform.EventLoop().Now());
            return 1;
        }
        SendConnectStatus(ConnectStatus::Disconnected);
        MessageBox(FormatString(message, m_pSocket->GetLastError()), MB_ICONERROR | MB_OK);
        return 0;
    }
    return 1;
}

void CKestrelView::CloseSocket() {
    m_bConnected = 0;
    if (m_pSocket) {
        m_pSocket.reset();
        HideCaret();
    }
}

void CKestrelView::OnConnectionOpened(int error) {
    const CClockTime now = m_platform.EventLoop().Now();
    if (error != 0) {
        m_bConnected = 0;
        HideCaret();
        if (AutoReconnect()) {
            WaitForBoard(error, now);
            return;
        }
        // The pane tells the truth before the box opens (its nested loop can last long).
        SendConnectStatus(ConnectStatus::Disconnected);
        MessageBox(m_pSocket->OpenFailureText(m_resources, error), MB_ICONWARNING | MB_OK);
        return;
    }
    MoveMark(now);
    if (AutoReconnect()) {
        if (m_reconnect.IsWaiting()) {
            AddSeparator(IDS_SEPARATOR_CONNECTED_AFTER, now, TenthsOfSeconds(now.monoMs - m_reconnect.Since().monoMs));
            // What the wait said no longer holds.
            ShowMessage(m_resources.LoadString(AFX_IDS_IDLEMESSAGE));
        } else {
            AddSeparator(IDS_SEPARATOR_CONNECTED, now);
        }
        m_reconnect.Stop();
    }
    SendConnectStatus(ConnectStatus::Connected);
    m_bConnected = 1;
    ShowCaret();
}

void CKestrelView::OnConnectionData(const char* data, int length) {
    HideCaret();
    OutputText(data, length);
    PlaceCaret();
    ShowCaret();
    m_paste.OnReceived(data, length);
}

void CKestrelView::OnConnectionClosed(int /*error*/) {
    if (AutoReconnect()) {
        // The connection is closed at once, so that it reports nothing more; the object
        // stays (it may name itself in the status) until the next attempt replaces it.
        const CClockTime now = m_platform.EventLoop().Now();
        m_bConnected = 0;
        m_pSocket->Close();
        HideCaret();
        AddSeparator(IDS_SEPARATOR_CLOSED, now);
        WaitForBoard(0, now);
        return;
    }
    // A reconnect below replaces the connection whose event this is; its deleter keeps it
    // until the event has returned, also through the nested loops of the boxes shown.
    SendConnectStatus(ConnectStatus::Disconnected);
    m_paste.Stop();  // the rest would go to a new connection
    const int answer = MessageBox(m_resources.LoadString(IDS_RECONNECT_PROMPT), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES && ConnectTarget())
        SendConnectStatus(ConnectStatus::Connecting);
    else if (m_pFrame)
        m_pFrame->PostClose();
}

void CKestrelView::WaitForBoard(int error, CClockTime now) {
    m_reconnect.OnFailure(now);
    SendConnectStatus(ConnectStatus::WaitConnect);
    if (error != 0) ShowMessage(FormatText(m_resources.LoadString(IDS_WAITING), {m_reconnect.Attempts(), error}));
}

void CKestrelView::OnBoardReset() {
    const CClockTime now = m_platform.EventLoop().Now();
    MoveMark(now);
    if (!AutoReconnect()) {
        CloseSocket();
        SendConnectStatus(ConnectStatus::Disconnected);
        return;
    }
    // The wait starts now: should the reset fail, the attempts still catch the board when it
    // comes back; after a successful one the dialog's connect is the first attempt.
    CloseSocket();
    AddSeparator(IDS_SEPARATOR_RESET, now);
    WaitForBoard(0, now);
}

void CKestrelView::StopWaiting() {
    if (!m_reconnect.IsWaiting()) return;
    m_reconnect.Stop();
    CloseSocket();
    SendConnectStatus(ConnectStatus::Disconnected);
    ShowMessage(m_resources.LoadString(IDS_WAIT_STOPPED));
}

void CKestrelView::StartWaiting() {
    if (!m_bConnected && !m_reconnect.IsWaiting()) AttemptConnect();
}

void CKestrelView::AttemptConnect() {
    if (ConnectTarget()) SendConnectStatus(ConnectStatus::Connecting);
}

void CKestrelView::SetAutoReconnect(bool on) {
    m_settings.m_nAutoConnect = on ? 1 : 0;
    // Switched off while waiting: the wait ends as the user's stop would.
    if (!on) StopWaiting();
}

void CKestrelView::AddSeparator(unsigned id, CClockTime time, const std::string& more) {
    const std::string text = FormatText(m_resources.LoadString(id), {FormatTimeOfDay(time.wallMs), more});
    HideCaret();
    RepaintAfterOutput(m_buffer.AddSeparator(text, CLineTime{time.wallMs, time.monoMs}));
    PlaceCaret();
    ShowCaret();
}

void CKestrelView::RefuseInput() {
    m_platform.MessageBoxes().MessageBeep(MB_ICONWARNING);
    ShowMessage(m_resources.LoadString(IDS_KEY_REFUSED));
}

void CKestrelView::ShowMessage(const std::string& text) {
    if (m_pFrame) m_pFrame->ShowMessage(text);
}

void CKestrelView::SendConnectStatus(ConnectStatus status) { OnConnectStatus(static_cast<UINT>(status), 0); }

int CKestrelView::OnConnectStatus(UINT code, long /*lParam*/) {
    // Any other code leaves the pane as it is.
    if (code >= kConnectStatusCount || !m_pFrame) return 0;
    auto status = static_cast<ConnectStatus>(code);
    // While waiting for the board, each attempt is part of the wait.
    if (status == ConnectStatus::Connecting && m_reconnect.IsWaiting()) status = ConnectStatus::WaitConnect;
    m_pFrame->ShowConnectStatus(status, m_pSocket.get());
    return 0;
}
