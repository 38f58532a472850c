/*
 * Turns status codes into pane text, gives the default text of a failed open, and picks the
 * connection kind from the settings.
 */
#include "net/Connection.h"

#include "settings/SettingsRecord.h"
#include "net/SerialConnection.h"
#include "net/SockClient.h"
#include "platform/Format.h"
#include "platform/ResourceFormat.h"
#include "res/ResourceIds.h"

const char* ConnectStatusText(ConnectStatus status) {
    static const char* const kTexts[] = {"Connected", "Disconnected", "Wait Connect...", "Connecting..."};
    // Indexed by the enum value, so kTexts must keep the order Connected, Disconnected,
    // WaitConnect, Connecting.
    return kTexts[static_cast<UINT>(status)];
}

std::string IConnection::OpenFailureText(const IResourceSource& strings, int error) const {
    return FormatText(strings.LoadString(IDS_CONNECT_ERROR), {error});
}

ConnectionPtr MakeConnection(IEventLoop& loop, IConnectionEvents& events, const CSettingsRecord& settings) {
    // A non-empty serial device name wins over the TCP address.
    if (settings.m_szSerialDevice[0] != '\0') return ConnectionPtr(new CSerialConnection(loop, events));
    return ConnectionPtr(new CSockClient(loop, events));
}
