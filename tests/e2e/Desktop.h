// The virtual desktop as a person at it sees and uses it: windows found by title, their
// place, size, state and pixels, requests to the window manager (activate, close, maximize),
// the keyboard and the mouse (xdotool, which types through the X server like a keyboard).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/WindowImage.h"

struct _XDisplay;

// A top-level window (or, from Desktop::Screen, the whole screen). Mouse positions are in
// the window's own pixels; a window that has gone answers with empty values and false.
class DesktopWindow {
public:
    DesktopWindow(std::shared_ptr<_XDisplay> display, unsigned long id) : m_display(std::move(display)), m_id(id) {}

    unsigned long Id() const { return m_id; }
    bool Exists() const;
    // The client area on the screen, without the window manager's frame.
    Rect Geometry() const;
    // With the frame (title bar and borders).
    Rect FrameGeometry() const;
    // The window manager's state names ("_NET_WM_STATE_MAXIMIZED_VERT", ..._FULLSCREEN).
    std::vector<std::string> States() const;
    bool Maximized() const;
    // The window manager's active window, holding the keyboard focus.
    bool Active() const;
    // What the screen shows of the window; parts outside the screen are kOffScreen.
    WindowImage Capture() const;

    // Requests to the window manager, as its title bar buttons and a task bar make them;
    // they return once sent: wait for their effect.
    bool Activate() const;
    bool Close() const;
    bool Maximize(bool on) const;
    // Breaks the X connection of the program that made the window, as xkill does.
    bool KillClient() const;

    bool Click(int x, int y, int button = 1) const;
    bool Press(int x, int y, int button = 1) const;
    bool MoveTo(int x, int y) const;
    bool Release(int button = 1) const;
    // Press at the start, move through the middle to the end, release.
    bool Drag(int x0, int y0, int x1, int y1, int button = 1) const;
    // Wheel notches at a point: positive turns towards the user (down), negative away (up).
    bool Wheel(int x, int y, int notches) const;

private:
    bool SendToManager(const char* message, long a, long b, long c, long d) const;

    std::shared_ptr<_XDisplay> m_display;
    unsigned long m_id;
};

class Desktop {
public:
    // Connects to $DISPLAY.
    Desktop();
    bool Connected() const { return m_display != nullptr; }
    // The window titled exactly so among those the window manager shows.
    std::optional<DesktopWindow> Find(const std::string& title) const;
    std::optional<DesktopWindow> ActiveWindow() const;
    DesktopWindow Screen() const;

    // Keys go to the window holding the focus. `text` is typed character by character;
    // `keys` are xdotool key names, space separated ("Return", "ctrl+c", "shift+Tab F5").
    bool Type(const std::string& text) const;
    bool Key(const std::string& keys) const;

private:
    std::shared_ptr<_XDisplay> m_display;
};
