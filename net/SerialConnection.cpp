/*
 * Opens the serial device named in the settings and describes it: Open reports its result later
 * through a posted notification, and the status and failure texts use the device and line kept
 * from the last Open.
 */
#include "net/SerialConnection.h"

#include "settings/SerialLine.h"
#include "net/SerialOpenError.h"

unsigned CSerialConnection::Open(const CSettingsRecord& settings) {
    m_device = settings.m_szSerialDevice;
    m_line = SerialLineSettings(settings);
    CSerialPort::Close();
    const int error = CSerialPort::Open(m_device.c_str(), m_line) ? 0 : GetLastError();
    PostNotification([this, error] { Events().OnConnectionOpened(error); });
    return 0;
}

std::string CSerialConnection::StatusText(ConnectStatus status) const {
    // Indexed by the flow setting: none, RTS/CTS, XON/XOFF.
    static const char* const kFlow[] = {"", " RTS/CTS", " XON/XOFF"};
    return std::string(ConnectStatusText(status)) + " " + m_device + " " + std::to_string(m_line.baud) + " " +
           FormatSerialFormat(m_line) + kFlow[static_cast<unsigned>(m_line.flow)];
}

std::string CSerialConnection::OpenFailureText(const IResourceSource& strings, int error) const {
    return SerialOpenErrorText(strings, error, m_device.c_str());
}
