// SIGTERM, SIGINT and SIGHUP close the program the way its window's close does, so that
// the log, the slot and the settings are handled as at any other end.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

// Call first in main, before any thread exists: threads inherit the blocked signals, so
// that they arrive only through the watcher below.
void BlockTerminationSignals();

class CTerminationWatcher {
public:
    explicit CTerminationWatcher(std::function<void()> onSignal);
    ~CTerminationWatcher();

private:
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onSignal;
};
