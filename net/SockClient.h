// The TCP connection to the board's console service: a socket that opens to IPADR:PORT with
// the keep-alive settings and reports to the events it was made for. It keeps no pointer
// to the view beyond those events.
#pragma once

#include "net/StreamConnection.h"
#include "platform/AsyncSocket.h"

class CSockClient : public CStreamConnection<CAsyncSocket> {
public:
    using CStreamConnection::CStreamConnection;

    // Creates the socket, applies the keep-alive settings and starts connecting: 0, or
    // IDS_SOCKET_CREATE_ERROR / IDS_CONNECT_ERROR_QUIT with GetLastError().
    unsigned Open(const CSettingsRecord& settings) override;
    // TCP_NODELAY and SO_REUSEADDR follow the keep-alive switch, then the keep-alive record
    // with the interval as both times.
    int ApplySettings(const CSettingsRecord& settings) override;

protected:
    // A board that accepted and reset at once (10054 before the connect's result was seen) was
    // reached and lost: it is reported as such, with the reconnect prompt, not as a failed connect.
    void OnConnect(int errorCode) override;
};
