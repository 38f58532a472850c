/*
 * Keeps the ids of the timers this set started on the event loop, so that Cancel and CancelAll
 * reach only those. A one-shot removes its own id just before its task runs; a repeating timer
 * stays in the set until it is cancelled.
 */
#include "platform/TimerSet.h"

#include <memory>

int CTimerSet::Once(int delayMs, std::function<void()> task) {
    // The task learns its own id once the loop has given it.
    auto id = std::make_shared<int>(0);
    *id = m_loop.StartTimer(delayMs, false, [this, id, task = std::move(task)] {
        m_ids.erase(*id);
        task();
    });
    m_ids.insert(*id);
    return *id;
}

int CTimerSet::Repeat(int periodMs, std::function<void()> task) {
    const int id = m_loop.StartTimer(periodMs, true, std::move(task));
    m_ids.insert(id);
    return id;
}

void CTimerSet::Cancel(int id) {
    // An id not in the set, such as a one-shot that has already fired, never reaches CancelTimer.
    if (m_ids.erase(id) != 0) m_loop.CancelTimer(id);
}

void CTimerSet::CancelAll() {
    for (int id : m_ids) m_loop.CancelTimer(id);
    m_ids.clear();
}
