// An asynchronous serial port on the user-interface thread, with the notifications and
// the lifetime rule of the asynchronous socket (see CAsyncStream): OnReceive, OnSend and
// OnClose arrive through the event loop. Error numbers are errno values. A device that
// goes away (unplugged, or the other side of a pseudo-terminal closed) ends in OnClose
// with EIO.
#pragma once

#include <memory>
#include <string>

#include "platform/AsyncStream.h"
#include "platform/SerialSettings.h"

class CSerialBreak;

class CSerialPort : public CAsyncStream {
public:
    explicit CSerialPort(IEventLoop& loop);
    ~CSerialPort() override;

    // Opens the device at `path` (code page 932) non-blocking and in raw mode (no echo, no
    // line discipline, no CR/LF translation), for this program alone, with the line
    // settings and then the modem lines as given. False with GetLastError() on failure:
    // the open's own errno (ENOENT, EACCES, EBUSY ...), EBUSY too when another program
    // holds the port's lock, ENOTTY when the path is no terminal, EINVAL when the driver
    // does not take the settings (a rate it cannot make within 3 %, a character format
    // it lacks). A device without modem lines (a pseudo-terminal) opens all the same.
    bool Open(const char* path, const SerialSettings& settings);
    // As the socket's: -1 with GetLastError() EAGAIN when nothing is waiting.
    int Receive(void* buffer, int length);
    // A short count, or -1 with GetLastError() EAGAIN, means the port had no room for the
    // rest; OnSend follows when it has.
    int Send(const void* buffer, int length);
    void Close() override;

    // Holds the line at space for 250 ms (a Break) without waiting for it to end.
    bool SendBreak();
    bool IsSendingBreak() const;
    // The modem lines; false with GetLastError() ENOTTY where the device has none.
    bool SetDTR(bool on);
    bool SetRTS(bool on);
    // As last set, at open or since.
    bool GetDTR() const { return m_bDtr; }
    bool GetRTS() const { return m_bRts; }

    // The device and settings of the last successful Open.
    const std::string& GetPath() const { return m_path; }
    const SerialSettings& GetSettings() const { return m_settings; }

protected:
    int ErrorFromErrno(int error) const override { return error; }

private:
    bool SetModemLine(int line, bool on, bool& state);
    // Sets the last error; false.
    bool Failed(int error);

    std::string m_path;
    SerialSettings m_settings;
    bool m_bDtr = false;
    bool m_bRts = false;
    std::unique_ptr<CSerialBreak> m_break;
};
