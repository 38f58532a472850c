/*
 * Opens the TCP connection: Open applies the keep-alive settings and starts an asynchronous
 * connect, and OnConnect turns the connect's result into opened and closed events.
 */
#include "net/SockClient.h"

#include "settings/SettingsRecord.h"
#include "platform/SocketErrors.h"
#include "res/ResourceIds.h"

unsigned CSockClient::Open(const CSettingsRecord& settings) {
    if (!Create()) return IDS_SOCKET_CREATE_ERROR;
    if (ApplySettings(settings) != 0) return IDS_SOCKET_CREATE_ERROR;
    // WSAEWOULDBLOCK means the connect is under way; its result arrives in OnConnect.
    if (!Connect(settings.m_szIPAddress, static_cast<UINT>(settings.m_nPort)) && GetLastError() != WSAEWOULDBLOCK)
        return IDS_CONNECT_ERROR_QUIT;
    return 0;
}

int CSockClient::ApplySettings(const CSettingsRecord& settings) {
    const int on = settings.m_bKeepAlive;
    if (SetSockOpt(TCP_NODELAY, &on, sizeof on, IPPROTO_TCP) == SOCKET_ERROR) return GetLastError();
    if (SetSockOpt(SO_REUSEADDR, &on, sizeof on, SOL_SOCKET) == SOCKET_ERROR) return GetLastError();
    tcp_keepalive values;
    values.onoff = static_cast<DWORD>(settings.m_bKeepAlive);
    values.keepalivetime = static_cast<DWORD>(settings.m_nKeepAliveInterval);
    values.keepaliveinterval = static_cast<DWORD>(settings.m_nKeepAliveInterval);
    if (SetKeepAliveVals(values) != 0) return GetLastError();
    return 0;
}

void CSockClient::OnConnect(int errorCode) {
    // OnConnectionOpened(0) comes first, so the close that follows is handled as the loss of an
    // open connection.
    if (errorCode == WSAECONNRESET) {
        Events().OnConnectionOpened(0);
        Events().OnConnectionClosed(errorCode);
        return;
    }
    Events().OnConnectionOpened(errorCode);
}
