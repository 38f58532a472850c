// Timers that end with their holder: whatever is still waiting is cancelled when the set
// is destroyed, so that no task reaches an object that is gone.
#pragma once

#include <functional>
#include <set>

#include "platform/EventLoop.h"

class CTimerSet {
public:
    explicit CTimerSet(IEventLoop& loop) : m_loop(loop) {}
    ~CTimerSet() { CancelAll(); }
    CTimerSet(const CTimerSet&) = delete;
    CTimerSet& operator=(const CTimerSet&) = delete;

    // A one-shot timer, forgotten once its task has started; returns its id.
    int Once(int delayMs, std::function<void()> task);
    // A repeating timer; returns its id.
    int Repeat(int periodMs, std::function<void()> task);
    void Cancel(int id);
    void CancelAll();
    bool IsPending(int id) const { return m_ids.count(id) != 0; }

private:
    IEventLoop& m_loop;
    std::set<int> m_ids;
};
