// The view's side of the connection: creating, configuring and connecting the socket,
// closing it, and the status codes that travel to the status bar.
#include "frame/MainFrame.h"
#include "net/SockClient.h"
#include "platform/SocketErrors.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

int CKestrelView::ApplyKeepAliveOptions() {
    const int on = m_settings.m_bKeepAlive;
    if (m_pSocket->SetSockOpt(TCP_NODELAY, &on, sizeof on, IPPROTO_TCP) == SOCKET_ERROR)
        return m_pSocket->GetLastError();
    if (m_pSocket->SetSockOpt(SO_REUSEADDR, &on, sizeof on, SOL_SOCKET) == SOCKET_ERROR)
        return m_pSocket->GetLastError();
    tcp_keepalive values;
    values.onoff = static_cast<DWORD>(m_settings.m_bKeepAlive);
    values.keepalivetime = static_cast<DWORD>(m_settings.m_nKeepAliveInterval);
    values.keepaliveinterval = static_cast<DWORD>(m_settings.m_nKeepAliveInterval);
    if (m_pSocket->SetKeepAliveVals(values) != 0) return m_pSocket->GetLastError();
    return 0;
}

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
    m_pSocket.reset(new CSockClient(m_platform.EventLoop(), *m_pFrame));

    unsigned message = 0;
    int error = 0;
    if (!m_pSocket->Create()) {
        message = IDS_SOCKET_CREATE_ERROR;
        error = m_pSocket->GetLastError();
    } else if ((error = ApplyKeepAliveOptions()) != 0) {
        message = IDS_SOCKET_CREATE_ERROR;
    } else if (!m_pSocket->Connect(m_settings.m_szIPAddress, static_cast<UINT>(m_settings.m_nPort)) &&
               m_pSocket->GetLastError() != WSAEWOULDBLOCK) {
        message = IDS_CONNECT_ERROR_QUIT;
        error = m_pSocket->GetLastError();
    }
    if (message != 0) {
        MessageBox(FormatString(message, error), MB_ICONERROR | MB_OK);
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

int CKestrelView::OnConnectStatus(UINT code, long /*lParam*/) {
    if (m_pFrame) m_pFrame->ShowConnectStatus(static_cast<int>(code));
    return 0;
}
