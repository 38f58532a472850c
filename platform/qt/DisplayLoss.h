// When the X11 connection breaks (the server ends, xkill), Qt ends the process at once with
// exit(), from inside its event processing: no event loop returns and no destructor of the
// program's objects runs. The watcher runs a callback at such an exit, so that the program
// can keep what it has to. An end of the program by any other way, after the watcher is
// gone, does not run it.
#pragma once

#include <functional>

class CDisplayLossWatcher {
public:
    explicit CDisplayLossWatcher(std::function<void()> onLoss);
    ~CDisplayLossWatcher();

    CDisplayLossWatcher(const CDisplayLossWatcher&) = delete;
    CDisplayLossWatcher& operator=(const CDisplayLossWatcher&) = delete;

private:
    struct Hook;
    // Owned by the exit handler, which runs at every exit of the process and frees it;
    // null when the handler could not be registered.
    Hook* m_pHook;
};
