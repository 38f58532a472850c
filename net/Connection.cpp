#include "net/Connection.h"

#include "net/SockClient.h"

const char* ConnectStatusText(ConnectStatus status) {
    static const char* const kTexts[] = {"Connected", "Disconnected", "Wait Connect...", "Connecting..."};
    return kTexts[static_cast<UINT>(status)];
}

ConnectionPtr MakeConnection(IEventLoop& loop, IConnectionEvents& events, const CSettingsRecord& /*settings*/) {
    return ConnectionPtr(new CSockClient(loop, events));
}
