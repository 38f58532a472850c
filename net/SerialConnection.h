// The serial connection: the device SERDEV names, opened with the line settings of BAUD,
// SERFMT, FLOW and DTRRTS, reporting to the events it was made for as the TCP connection
// does. A device that goes away (unplugged) is a close like the board's; opening again
// looks the device up by its name anew, so an adapter plugged in again under its
// /dev/serial/by-id name is found.
#pragma once

#include <string>

#include "net/StreamConnection.h"
#include "platform/SerialPort.h"

class CSerialConnection : public CStreamConnection<CSerialPort>, private ISerialLines {
public:
    using CStreamConnection::CStreamConnection;

    // Opens the device (letting go of the one held before). Always 0: the result, 0 or
    // the errno, follows as OnConnectionOpened, as a TCP connect's does, so that a device
    // missing at this moment is reported and retried as a board that does not answer.
    unsigned Open(const CSettingsRecord& settings) override;
    // Nothing of a live line follows the settings the keep-alive command changes.
    int ApplySettings(const CSettingsRecord& /*settings*/) override { return 0; }
    // The code's text, then the device and its line: "Connected /dev/ttyUSB0 115200 8N1".
    std::string StatusText(ConnectStatus status) const override;
    // What went wrong with the device and what to do about it.
    std::string OpenFailureText(const IResourceSource& strings, int error) const override;
    ISerialLines* SerialLines() override { return GetState() == State::Open ? this : nullptr; }

private:
    bool SendBreak() override { return CSerialPort::SendBreak(); }
    bool SetDTR(bool on) override { return CSerialPort::SetDTR(on); }
    bool SetRTS(bool on) override { return CSerialPort::SetRTS(on); }
    bool GetDTR() const override { return CSerialPort::GetDTR(); }
    bool GetRTS() const override { return CSerialPort::GetRTS(); }
    const std::string& Device() const override { return m_device; }

    std::string m_device;
    SerialSettings m_line;
};
