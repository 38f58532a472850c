/*
 * Turns SIGTERM, SIGINT and SIGHUP into an ordinary Qt event. BlockTerminationSignals masks them,
 * a signalfd collects them, and a QSocketNotifier on that descriptor runs the callback from the
 * event loop.
 */
#include "platform/qt/TerminationSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void BlockTerminationSignals() {
    const sigset_t set = TerminationSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CTerminationWatcher::CTerminationWatcher(std::function<void()> onSignal) : m_onSignal(std::move(onSignal)) {
    const sigset_t set = TerminationSet();
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // If signalfd fails, no notifier is made and the callback is never run.
    if (m_fd < 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        signalfd_siginfo info;
        // Drains every queued record, so signals that arrive together end in one callback; the
        // descriptor is non-blocking, so the loop ends once it is empty.
        while (::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        m_onSignal();
    });
}

CTerminationWatcher::~CTerminationWatcher() {
    m_notifier.reset();
    if (m_fd >= 0) ::close(m_fd);
}
