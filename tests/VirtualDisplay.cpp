#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include "ReadFile.h"
#include "WaitUntil.h"

std::string VirtualDisplay::Start(const std::string& screen, bool windowManager) {
    // -displayfd: the server takes the first free number itself, under its own lock, and
    // writes it once it accepts connections. -noreset: without it the server resets each
    // time its last client leaves, and a client connecting meanwhile is turned away.
    ChildProcess::Options server;
    server.outputFile = m_dir.Path() + "/xvfb.log";
    const std::string number = m_server.StartAndReadLine(
        {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, server, std::chrono::seconds(20));
    if (number.empty()) return "Xvfb named no display (the test command installs it): " + Output();
    m_name = ":" + number;
    if (!windowManager) return "";

    // The manager keeps its own files out of the user's home.
    ChildProcess::Options wm;
    wm.outputFile = m_dir.Path() + "/wm.log";
    wm.environment = {{"DISPLAY", m_name},          {"HOME", m_dir.Path()},
                      {"XDG_CONFIG_HOME", m_dir.Path()}, {"XDG_CACHE_HOME", m_dir.Path()},
                      {"XDG_DATA_HOME", m_dir.Path()},   {"SESSION_MANAGER", std::nullopt}};
    if (!m_windowManager.Start({"openbox", "--sm-disable"}, wm)) return "openbox did not start (the test command installs it)";
    if (!WaitUntil([&] { return WindowManagerRunning() || !m_windowManager.Running(); }) || !WindowManagerRunning())
        return "openbox did not take over the display " + m_name + ": " + Output();
    return "";
}

std::string VirtualDisplay::Output() const {
    return "\n--- Xvfb:\n" + ReadFile(m_dir.Path() + "/xvfb.log") + "--- window manager:\n" +
           ReadFile(m_dir.Path() + "/wm.log");
}

// A manager announces itself with a window named on the root (the EWMH check window).
bool VirtualDisplay::WindowManagerRunning() const {
    Display* display = XOpenDisplay(m_name.c_str());
    if (!display) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data) == Success &&
                       items == 1;
    if (data) XFree(data);
    XCloseDisplay(display);
    return found;
}
