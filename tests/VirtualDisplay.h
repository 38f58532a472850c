// A virtual X server (Xvfb) for tests, on a display number the server picks itself, so that
// test programs running side by side never collide; with a window manager (openbox) when
// asked. Both stop when the object goes.
#pragma once

#include <string>

#include "ChildProcess.h"
#include "ScratchDir.h"

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // `screen` as Xvfb takes it ("1280x1024x24"). Empty on success, else what went wrong.
    std::string Start(const std::string& screen, bool windowManager);
    // ":N" once started.
    const std::string& Name() const { return m_name; }
    // What the server and the window manager wrote, for failure messages.
    std::string Output() const;

private:
    bool WindowManagerRunning() const;

    // Members end in reverse order: the manager before the server, the folder last.
    ScratchDir m_dir;
    ChildProcess m_server;
    ChildProcess m_windowManager;
    std::string m_name;
};
