// The user-interface thread's event loop as the system's classes use it: readiness of
// sockets, tasks posted to run later on the same thread, timers, and the time. Nothing on that
// thread sleeps: what has to wait starts a timer.
#pragma once

#include <functional>

#include "platform/Clock.h"

class ISocketHandler {
public:
    virtual ~ISocketHandler() = default;
    // The socket is readable (or has an error or hang-up) and/or writable. Returns true
    // when more received data is probably waiting, so that a backend may deliver the
    // next notification at once.
    virtual bool OnSocketReady(bool readable, bool writable) = 0;
};

class IEventLoop {
public:
    virtual ~IEventLoop() = default;
    // Starts, changes or (with neither interest) stops watching a descriptor.
    virtual void WatchSocket(int fd, ISocketHandler* handler, bool read, bool write) = 0;
    virtual void UnwatchSocket(int fd) = 0;
    // Runs the task on the user-interface thread after the current event has returned.
    virtual void Post(std::function<void()> task) = 0;
    // Runs the handler at the end of every pass of the loop, before it may wait for the
    // next event; returns an id for RemoveIdleHandler.
    virtual int AddIdleHandler(std::function<void()> handler) = 0;
    virtual void RemoveIdleHandler(int id) = 0;
    // Runs the task on the user-interface thread once, delayMs from now, or every delayMs
    // when `repeating`, until CancelTimer. Returns the timer's id (never 0). A one-shot
    // timer's id is spent once its task has started.
    virtual int StartTimer(int delayMs, bool repeating, std::function<void()> task) = 0;
    // Stops the timer; an id that is spent, unknown or 0 is ignored. May be called from the
    // timer's own task.
    virtual void CancelTimer(int id) = 0;
    // The time of the event being handled. The chunks that one wake-up delivers as a burst
    // share the time it woke at.
    virtual CClockTime Now() const = 0;
};
