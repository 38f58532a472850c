// What a session tells the others: the terminal view gets what it shows (received bytes,
// separator lines, what happened to the connection); the host, the window around the view,
// shows the status and the boxes; programs that use the line watch or take its bytes.
#pragma once

#include <string>

#include "net/Connection.h"
#include "platform/Clock.h"
#include "platform/Types.h"

// What happened to the session, for the view.
enum class ESessionEvent {
    Starting,    // a connect without waiting for the board: the new text starts on a line of its own
    Began,       // connected, or the board was reset: relative times count from now
    Connected,   // typed input goes to the board now
    Lost,        // the connection went or failed: nothing typed reaches the board
    PasteEnded,  // a paced paste is over: what was typed meanwhile goes now
};

class ISessionEvents {
public:
    // Bytes the board sent, to be shown.
    virtual void OnSessionData(const char* data, int length) = 0;
    // A line of the session's own between the board's lines (closed, connected, reset).
    virtual void OnSessionSeparator(const std::string& text, CClockTime time) = 0;
    virtual void OnSessionEvent(ESessionEvent event, CClockTime now) = 0;

protected:
    ~ISessionEvents() = default;
};

// The window the session shows itself in.
class ISessionHost {
public:
    // A message box with the program's caption; the box runs a nested event loop.
    virtual int MessageBox(const std::string& text, UINT type) = 0;
    // Pane 0 of the status bar.
    virtual void ShowMessage(const std::string& text) = 0;
    // Pane 1: the connection's text for a status code (the plain one without a connection).
    virtual void ShowConnectStatus(ConnectStatus status, const IConnection* connection) = 0;
    // Ends the program once the current event has returned (the reconnect prompt's No).
    virtual void PostClose() = 0;

protected:
    ~ISessionHost() = default;
};

// Received bytes for a program that uses the line besides the user: a script that watches
// the board, or a file transfer that takes the line over while it runs.
class IReceivedData {
public:
    virtual void OnReceived(const char* data, int length) = 0;

protected:
    ~IReceivedData() = default;
};
