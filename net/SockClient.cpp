#include "net/SockClient.h"

#include <algorithm>

#include "platform/SocketErrors.h"

#include "frame/MainFrame.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

int CSockClient::SendAll(const void* data, int length) {
    if (length <= 0) return Send(data, length, 0);
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    if (PendingBytes() == 0) {
        sent = Send(bytes, length, 0);
        if (sent == SOCKET_ERROR) {
            if (GetLastError() != WSAEWOULDBLOCK) return SOCKET_ERROR;
            sent = 0;
        }
        if (sent == length) return length;
    }
    if (PendingBytes() + static_cast<size_t>(length - sent) > kMaxPending) {
        SetLastError(WSAENOBUFS);
        return SOCKET_ERROR;
    }
    m_pending.append(bytes + sent, static_cast<size_t>(length - sent));
    return length;
}

void CSockClient::OnSend(int /*errorCode*/) {
    while (PendingBytes() > 0) {
        const size_t chunk = std::min<size_t>(PendingBytes(), 1u << 20);
        const int sent = Send(m_pending.data() + m_nPendingOffset, static_cast<int>(chunk), 0);
        if (sent <= 0) break;  // no room (OnSend follows) or the connection failed (OnClose follows)
        m_nPendingOffset += static_cast<size_t>(sent);
    }
    if (PendingBytes() == 0) {
        m_pending.clear();
        m_nPendingOffset = 0;
    }
}

void CSockClient::OnReceive(int /*errorCode*/) {
    CKestrelView* view = m_frame.GetActiveView();
    if (!view) return;
    // Every byte read is handed on by its count; a NUL among them is dropped alone.
    char buffer[256];
    int result = 0;
    if (view->m_pSocket) result = view->m_pSocket->Receive(buffer, sizeof buffer);
    if (result > 0) {
        view->HideCaret();
        view->OutputText(buffer, result);
        view->PlaceCaret();
        view->ShowCaret();
    }
}

void CSockClient::OnConnect(int errorCode) {
    CKestrelView* view = m_frame.GetActiveView();
    if (!view) return;
    if (errorCode != 0) {
        view->m_bConnected = 0;
        view->MessageBox(view->FormatString(IDS_CONNECT_ERROR, errorCode), MB_ICONWARNING | MB_OK);
        view->OnConnectStatus(1, 0);
        view->HideCaret();
        return;
    }
    view->OnConnectStatus(0, 0);
    view->m_bConnected = 1;
    view->ShowCaret();
}

void CSockClient::OnClose(int /*errorCode*/) {
    // A reconnect below replaces this object; its owner's deleter keeps it until this
    // returns, also through the nested loops of the boxes shown meanwhile.
    CKestrelView* view = m_frame.GetActiveView();
    if (!view) return;
    view->OnConnectStatus(1, 0);
    const int answer = view->MessageBox(m_frame.LoadString(IDS_RECONNECT_PROMPT), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES && view->ConnectTarget())
        view->OnConnectStatus(3, 0);
    else
        m_frame.PostClose();
}
