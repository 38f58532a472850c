#include "tools/board_sim/PtyServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <utility>

#include "tools/board_sim/ConsoleIo.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStateInterval = std::chrono::milliseconds(50);
// How often a line without a peer is looked at: a master shows no event when its
// slave is opened.
constexpr auto kPeerInterval = std::chrono::milliseconds(10);

}  // namespace

PtyServer::PtyServer(const ConsoleConfig& config, std::string link, int replugAfterMs)
    : m_config(config), m_link(std::move(link)), m_replugAfterMs(replugAfterMs), m_watcher(config.statePath) {
    m_config.lineSettings = [this] { return m_line.Settings(); };
}

PtyServer::~PtyServer() { ::unlink(m_link.c_str()); }

bool PtyServer::Plug(std::string& error) {
    m_replugAt.reset();
    if (!m_line.Open(error) || !PointLink(m_link, m_line.SlavePath(), error)) return false;
    std::printf("kestrel2-board-sim serving %s -> %s\n", m_link.c_str(), m_line.SlavePath().c_str());
    std::fflush(stdout);
    return true;
}

bool PtyServer::Run(int stopFd) {
    CheckBoardState();
    Clock::time_point nextCheck = Clock::now() + kStateInterval;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= nextCheck) {
            CheckBoardState();
            nextCheck = now + kStateInterval;
        }
        if (m_replugAt && now >= *m_replugAt) {
            std::string error;
            if (!Plug(error)) {
                std::fprintf(stderr, "kestrel2-board-sim: %s\n", error.c_str());
                return false;
            }
        }
        if (!m_session && m_line.PeerPresent()) StartSession();

        short events = 0;
        if (m_session) {
            m_session->Tick();
            if (!m_session->PendingOutput().empty()) events |= POLLOUT;
            if (m_session->WantsInput()) events |= POLLIN;
        }
        // A master without a session shows POLLHUP all the time: it is not polled then.
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {m_session ? m_line.Master() : -1, events, 0}};
        const auto untilCheck =
            std::chrono::duration_cast<std::chrono::milliseconds>(WakeTime(m_session.get(), nextCheck) - now);
        const auto wait = std::max(std::chrono::milliseconds(0), std::min(Wait(), untilCheck));
        if (::poll(fds, 2, static_cast<int>(wait.count()) + 1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[0].revents != 0) return true;
        if (fds[1].revents != 0) Serve(fds[1].revents);
    }
}

std::chrono::milliseconds PtyServer::Wait() const {
    if (m_replugAt)
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(*m_replugAt - Clock::now()));
    return m_session || m_line.Master() < 0 ? kStateInterval : kPeerInterval;
}

void PtyServer::CheckBoardState() {
    if (!m_watcher.Changed()) return;
    BoardState state;
    ReadBoardState(m_watcher.path(), state);
    // A reset board starts its console again, banner first, on the same line.
    if (state.resets > m_resets && m_session) StartSession();
    m_resets = state.resets;
}

void PtyServer::StartSession() {
    m_session = std::make_unique<ConsoleSession>(m_config);
    if (!FlushSession(m_line.Master(), *m_session)) EndSession();
}

void PtyServer::EndSession() {
    m_session.reset();
    // A line that cannot be made ready again is replaced by a new device at once.
    if (!m_line.Reset()) m_replugAt = Clock::now();
}

void PtyServer::Serve(short revents) {
    // The terminal closed the line; what it sent last goes with it.
    if ((revents & (POLLHUP | POLLERR)) != 0) {
        EndSession();
        return;
    }
    if ((revents & POLLIN) != 0 && m_session->WantsInput() &&
        ReadIntoSession(m_line.Master(), *m_session) == ReadOutcome::Failed) {
        EndSession();
        return;
    }
    if (!FlushSession(m_line.Master(), *m_session)) {
        EndSession();
        return;
    }
    Settle();
}

// Carries out how the session wants to end, once its output is written. A serial line
// has no connection to drop: `drop` and `abort` restart the console.
void PtyServer::Settle() {
    if (!m_session->PendingOutput().empty()) return;
    switch (m_session->End()) {
    case ConsoleEnd::Drop:
    case ConsoleEnd::Abort:
        StartSession();
        break;
    case ConsoleEnd::Unplug:
        Unplug();
        break;
    case ConsoleEnd::Silent:
    case ConsoleEnd::None:
        break;
    }
}

void PtyServer::Unplug() {
    m_session.reset();
    // The name goes first, so that whoever sees the hang-up and opens it again finds no device.
    ::unlink(m_link.c_str());
    m_line.Close();
    if (m_replugAfterMs >= 0) m_replugAt = Clock::now() + std::chrono::milliseconds(m_replugAfterMs);
}
