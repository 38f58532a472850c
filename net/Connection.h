// The seam between the terminal view and whatever carries its bytes to the board. The view
// talks to "a connection": it opens it with the instance's settings, sends, closes, and
// receives its events through IConnectionEvents, on the user-interface thread. The TCP socket
// (CSockClient) is one kind, the serial port (CSerialConnection) the other.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/Types.h"

class IEventLoop;
class IResourceSource;
struct CSettingsRecord;

// The status codes the session shows in the status pane (OnConnectStatus).
enum class ConnectStatus : UINT { Connected = 0, Disconnected = 1, WaitConnect = 2, Connecting = 3 };
constexpr UINT kConnectStatusCount = 4;
// The status pane's text of a code, the same in every user-interface language.
const char* ConnectStatusText(ConnectStatus status);

// What a connection reports to its user.
class IConnectionEvents {
public:
    // The attempt to open ended: 0 when the connection is open, otherwise the error number.
    virtual void OnConnectionOpened(int error) = 0;
    // Bytes received: what one read took (at most 64 KiB), one chunk per notification.
    virtual void OnConnectionData(const char* data, int length) = 0;
    // The other side closed the connection, or it failed.
    virtual void OnConnectionClosed(int error) = 0;
    // Everything queued by SendAll has left (paced sending waits for it).
    virtual void OnConnectionWritable() {}

protected:
    ~IConnectionEvents() = default;
};

// What only a serial line has: the Break and the modem lines, for the commands that
// work them. Each returns false with the connection's GetLastError() (an errno value).
class ISerialLines {
public:
    virtual bool SendBreak() = 0;
    virtual bool SetDTR(bool on) = 0;
    virtual bool SetRTS(bool on) = 0;
    // As last set, at open or since.
    virtual bool GetDTR() const = 0;
    virtual bool GetRTS() const = 0;
    // The device as the settings name it (code page 932).
    virtual const std::string& Device() const = 0;

protected:
    ~ISerialLines() = default;
};

class IConnection {
public:
    // The owner's deleter: a connection whose own notification is running (its handler may
    // run a nested event loop in which the owner lets it go) is closed at once and deleted
    // when that notification has returned.
    struct Deleter {
        void operator()(IConnection* connection) const { connection->Release(); }
    };

    // Starts opening with the settings. 0 when under way (OnConnectionOpened follows);
    // otherwise the id of the message that says why it could not start, GetLastError() the
    // error number it shows.
    virtual unsigned Open(const CSettingsRecord& settings) = 0;
    // Applies the settings that concern a live connection (the keep-alive of the socket);
    // 0, or the error number of the first that failed.
    virtual int ApplySettings(const CSettingsRecord& settings) = 0;
    // Sends all the bytes, in order: what cannot leave at once waits and leaves when there is
    // room. Returns length, or -1 with GetLastError() on a send error (or when too much waits).
    virtual int SendAll(const void* data, int length) = 0;
    virtual size_t PendingBytes() const = 0;
    // How many more bytes SendAll takes now, however few the stream takes at once.
    virtual size_t SendRoom() const = 0;
    // After Close no event of this connection is delivered any more.
    virtual void Close() = 0;
    virtual int GetLastError() const = 0;
    // The status pane's text for a code: a connection may name itself in it.
    virtual std::string StatusText(ConnectStatus status) const { return ConnectStatusText(status); }
    // What the box says when OnConnectionOpened reports `error`.
    virtual std::string OpenFailureText(const IResourceSource& strings, int error) const;
    // The Break and modem lines while the connection is an open serial line; null otherwise.
    virtual ISerialLines* SerialLines() { return nullptr; }

protected:
    virtual ~IConnection() = default;
    // Deletes the connection now, or when its running notification has returned.
    virtual void Release() = 0;
};

using ConnectionPtr = std::unique_ptr<IConnection, IConnection::Deleter>;

// The connection the settings ask for, not yet open: the serial device SERDEV names, or
// without one the TCP socket to IPADR:PORT.
ConnectionPtr MakeConnection(IEventLoop& loop, IConnectionEvents& events, const CSettingsRecord& settings);
