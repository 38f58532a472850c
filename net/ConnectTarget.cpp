// The view's side of the connection: opening and closing it, what it reports (the connect
// result, received bytes, the close with its reconnect prompt) and the status codes that
// travel to the status bar.
#include "frame/MainFrame.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "terminal/KestrelView.h"

int CKestrelView::ConnectTarget() {
    if (!m_buffer.IsEmpty()) {
        // The new connection's text starts on a fresh line.
        HideCaret();
        OutputText("\r\n", 2);
        PlaceCaret();
        ShowCaret();
    }
    m_bConnected = 0;
    if (m_pSocket) {
        HideCaret();
        m_pSocket.reset();
    }
    m_pSocket = MakeConnection(m_platform.EventLoop(), *this, m_settings);
    if (const unsigned message = m_pSocket->Open(m_settings); message != 0) {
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
    if (error != 0) {
        m_bConnected = 0;
        MessageBox(FormatString(IDS_CONNECT_ERROR, error), MB_ICONWARNING | MB_OK);
        SendConnectStatus(ConnectStatus::Disconnected);
        HideCaret();
        return;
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

void CKestrelView::SendConnectStatus(ConnectStatus status) { OnConnectStatus(static_cast<UINT>(status), 0); }

int CKestrelView::OnConnectStatus(UINT code, long /*lParam*/) {
    // Any other code leaves the pane as it is.
    if (code >= kConnectStatusCount || !m_pFrame) return 0;
    const auto status = static_cast<ConnectStatus>(code);
    m_pFrame->ShowConnectStatus(m_pSocket ? m_pSocket->StatusText(status) : ConnectStatusText(status));
    return 0;
}
