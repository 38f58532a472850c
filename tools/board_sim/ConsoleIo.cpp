/*
 * Each call does at most one read of up to 4096 bytes, while a flush loops over writes, telling
 * the session after each how much went so that it can queue more. The loop stops when the queue is
 * empty, the descriptor would block, or 4 MiB have gone in this turn.
 */
#include "tools/board_sim/ConsoleIo.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr std::size_t kReadSize = 4096;
constexpr std::size_t kSendPerTurn = 4 * 1024 * 1024;

// EINTR counts as would-block on a read: the caller polls again and reads later.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

ReadOutcome ReadIntoSession(int fd, ConsoleSession& session) {
    char buffer[kReadSize];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        session.Receive(std::string_view(buffer, static_cast<std::size_t>(got)));
        return ReadOutcome::Data;
    }
    if (got == 0) return ReadOutcome::End;
    return WouldBlock(errno) ? ReadOutcome::WouldBlock : ReadOutcome::Failed;
}

std::chrono::steady_clock::time_point WakeTime(const ConsoleSession* session, std::chrono::steady_clock::time_point next) {
    if (!session) return next;
    const std::optional<SlowInput::Clock::time_point> due = session->NextDue();
    return due ? std::min(next, *due) : next;
}

bool FlushSession(int fd, ConsoleSession& session) {
    std::size_t total = 0;
    while (total < kSendPerTurn) {
        std::string_view out = session.PendingOutput();
        if (out.empty()) break;
        // SIGPIPE is ignored: a closed connection fails with EPIPE.
        const ssize_t sent = ::write(fd, out.data(), out.size());
        if (sent < 0) {
            if (errno == EINTR) continue;
            // A full descriptor leaves the rest queued for the next POLLOUT and counts as success;
            // any other error is a failed descriptor.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        session.Sent(static_cast<std::size_t>(sent));
        total += static_cast<std::size_t>(sent);
    }
    return true;
}
