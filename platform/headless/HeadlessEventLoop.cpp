/*
 * Runs a loop whose timers follow the test's own clock m_now, which moves only through
 * AdvanceClock or a timer falling due. Pump runs the due timers, then Deliver runs the posted
 * tasks and polls the watched sockets, then every idle handler runs; PumpUntil and PumpIdle repeat
 * Pump against the real steady clock.
 */
#include "platform/headless/HeadlessEventLoop.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <vector>

void CHeadlessEventLoop::WatchSocket(int fd, ISocketHandler* handler, bool read, bool write) {
    if (!read && !write) {
        UnwatchSocket(fd);
        return;
    }
    auto it = m_watches.find(fd);
    // The same handler keeps its watch id. A new handler gets a fresh id, so Deliver drops a
    // notification that was polled for the earlier watch of this descriptor.
    if (it != m_watches.end() && it->second.handler == handler) {
        it->second.read = read;
        it->second.write = write;
        return;
    }
    m_watches[fd] = Watch{handler, read, write, m_nextId++};
}

void CHeadlessEventLoop::UnwatchSocket(int fd) { m_watches.erase(fd); }

void CHeadlessEventLoop::Post(std::function<void()> task) { m_posted.push_back(std::move(task)); }

int CHeadlessEventLoop::RunPosted() {
    int count = 0;
    // Tasks posted while these run wait for the next round.
    std::deque<std::function<void()>> tasks;
    tasks.swap(m_posted);
    for (auto& task : tasks) {
        task();
        ++count;
    }
    return count;
}

int CHeadlessEventLoop::AddIdleHandler(std::function<void()> handler) {
    m_idle[m_nextIdle] = std::move(handler);
    return m_nextIdle++;
}

int CHeadlessEventLoop::StartTimer(int delayMs, bool repeating, std::function<void()> task) {
    const int id = m_nextTimer++;
    const int delay = delayMs < 0 ? 0 : delayMs;
    // Negative delays count as 0. A repeating timer with no delay gets period 1, so its due time
    // moves forward and AdvanceClock's loop can end.
    m_timers[id] = Timer{m_now + delay, repeating ? (delay > 0 ? delay : 1) : 0, std::move(task)};
    return id;
}

bool CHeadlessEventLoop::RunNextTimer(long long until) {
    auto next = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        if (it->second.due <= until && (next == m_timers.end() || it->second.due < next->second.due)) next = it;
    if (next == m_timers.end()) return false;
    m_now = std::max(m_now, next->second.due);
    // The task is copied before the timer is erased or rescheduled, so it stays alive even if it
    // cancels or restarts its own timer.
    std::function<void()> task = next->second.task;
    if (next->second.period > 0)
        next->second.due += next->second.period;
    else
        m_timers.erase(next);
    task();
    return true;
}

int CHeadlessEventLoop::AdvanceClock(long long ms) {
    // Example: a timer with period 10, due at 10, advanced by 35 from clock 0, runs at 10, 20 and
    // 30, leaves the clock at 35 and returns 3.
    const long long until = m_now + ms;
    int count = 0;
    while (RunNextTimer(until)) ++count;
    m_now = until;
    return count;
}

int CHeadlessEventLoop::Pump(int timeoutMs) {
    int delivered = 0;
    while (RunNextTimer(m_now)) ++delivered;
    delivered += Deliver(delivered > 0 ? 0 : timeoutMs);
    for (auto& [id, handler] : m_idle) handler();
    return delivered;
}

int CHeadlessEventLoop::Deliver(int timeoutMs) {
    int delivered = RunPosted();
    if (m_watches.empty()) return delivered;

    std::vector<pollfd> fds;
    std::vector<unsigned long> ids;
    for (const auto& [fd, w] : m_watches) {
        short events = 0;
        if (w.read) events |= POLLIN;
        if (w.write) events |= POLLOUT;
        fds.push_back(pollfd{fd, events, 0});
        ids.push_back(w.id);
    }
    int wait = delivered > 0 || !m_posted.empty() ? 0 : timeoutMs;
    if (::poll(fds.data(), fds.size(), wait) <= 0) return delivered;

    for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        auto it = m_watches.find(fds[i].fd);
        // Skip descriptors unwatched or reused by an earlier notification of this round.
        if (it == m_watches.end() || it->second.id != ids[i]) continue;
        // Hang-up and error count as both readable and writable. Each direction is masked by the
        // watch's interest at delivery time, which an earlier handler in this round may have
        // changed.
        bool readable = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        bool writable = (fds[i].revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
        it->second.handler->OnSocketReady(readable && it->second.read, writable && it->second.write);
        ++delivered;
    }
    return delivered;
}

bool CHeadlessEventLoop::PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return condition();
        // Waits in slices of at most 20 ms so the condition is checked often; the deadline is real
        // time, not the test clock.
        Pump(static_cast<int>(left < 20 ? left : 20));
    }
    return true;
}

bool CHeadlessEventLoop::PumpIdle(int quietMs, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Stops at the first round that delivers nothing; the deadline is checked only after a busy
    // round.
    while (Pump(quietMs) > 0)
        if (std::chrono::steady_clock::now() >= deadline) return false;
    return true;
}
