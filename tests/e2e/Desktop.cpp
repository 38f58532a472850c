/*
 * Wraps one X11 connection so end-to-end tests can inspect and drive top-level windows. Desktop
 * opens the display once and shares it through a shared_ptr with every DesktopWindow it returns,
 * so a window keeps the connection alive even after the Desktop is replaced. Window state comes
 * from EWMH properties read by Property, and pixels come from the root window's image, converted
 * by Rgb. Requests to the window manager go out as client messages to the root window. Mouse and
 * keyboard input runs through xdotool child processes, each given ten seconds, with mouse
 * positions relative to the window's id.
 */
#include "e2e/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "ChildProcess.h"
#include "platform/qt/X11Windows.h"

namespace {

// Takes the arguments by value so it can put the program name in front. Success is an exit status
// of 0 within ten seconds; any other result from ChildProcess::Run gives false.
bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return ChildProcess::Run(std::move(arguments), std::chrono::seconds(10)) == 0;
}

// The values of a property of 32-bit items (windows, atoms, cardinals).
std::vector<unsigned long> Property(Display* d, Window w, const char* name, Atom type) {
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for at most 1024 32-bit items without deleting the property. A missing property, a
    // failed call or a format other than 32 leaves the result empty.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data && format == 32) {
        // Xlib hands format-32 property data back as an array of C longs, even where long is 64
        // bits, so reading it as unsigned long matches its layout.
        const auto* list = reinterpret_cast<const unsigned long*>(data);
        values.assign(list, list + items);
    }
    // Freed whenever Xlib returned data, even when its format was not the one wanted.
    if (data) XFree(data);
    return values;
}

// The colour of a pixel as 0xRRGGBB, whatever the masks of the image's visual.
uint32_t Rgb(const XImage* image, unsigned long pixel) {
    // Finds the mask's lowest set bit, then scales the field to 0..255. For a 5-bit red mask
    // 0xF800, shift is 11 and max is 31, so a field of 31 gives 255 and a field of 16 gives
    // 16*255/31 = 131.
    auto channel = [&](unsigned long mask) -> uint32_t {
        // A zero mask would make the shift loop run forever, so that channel reads as 0.
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
    };
    return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
}

std::string Number(int value) { return std::to_string(value); }

}  // namespace

// XGetWindowAttributes returns zero for a window that has gone. The error handler set in Desktop's
// constructor keeps the resulting BadWindow from ending the test program.
bool DesktopWindow::Exists() const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_display.get(), m_id, &attributes) != 0;
}

Rect DesktopWindow::Geometry() const {
    Display* d = m_display.get();
    XWindowAttributes attributes;
    // A window that has gone yields an empty Rect.
    if (!XGetWindowAttributes(d, m_id, &attributes)) return {};
    int x = 0;
    int y = 0;
    Window child = None;
    // The attributes' x and y are relative to the parent, which under a reparenting window manager
    // is the frame. Translating the origin to the root gives the screen position instead.
    XTranslateCoordinates(d, m_id, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Rect DesktopWindow::FrameGeometry() const {
    const Rect client = Geometry();
    // left, right, top, bottom
    const std::vector<unsigned long> e = Property(m_display.get(), m_id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // Without _NET_FRAME_EXTENTS, for example when no window manager has set it, the frame is
    // taken to be the client area.
    if (e.size() != 4) return client;
    // The extents are ordered left, right, top, bottom, so entries 0 and 2 move the origin. A
    // client at (100,80), 640x480, with extents 2,2,30,2 gives a frame at (98,50), 644x512.
    const int left = static_cast<int>(e[0]);
    const int top = static_cast<int>(e[2]);
    return {client.x - left, client.y - top, client.width + left + static_cast<int>(e[1]),
            client.height + top + static_cast<int>(e[3])};
}

std::vector<std::string> DesktopWindow::States() const {
    std::vector<std::string> names;
    for (unsigned long atom : Property(m_display.get(), m_id, "_NET_WM_STATE", XA_ATOM)) {
        // Atoms that XGetAtomName cannot name are skipped.
        if (char* name = XGetAtomName(m_display.get(), atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

bool DesktopWindow::Maximized() const {
    const std::vector<std::string> states = States();
    auto has = [&](const char* name) { return std::find(states.begin(), states.end(), name) != states.end(); };
    // Both states are needed: a window maximized only vertically counts as not maximized.
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool DesktopWindow::Active() const {
    Display* d = m_display.get();
    const std::vector<unsigned long> active = Property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // The window manager's active window and the server's input focus must both name this window.
    // Focus on a child of this window does not count.
    return active.size() == 1 && active[0] == m_id && focus == m_id;
}

WindowImage DesktopWindow::Capture() const {
    Display* d = m_display.get();
    const Rect window = Geometry();
    // The image has the client area's size. Pixels that are never set keep the WindowImage's
    // initial value.
    WindowImage image(window.width, window.height);
    // The screen's pixels (the root window's), so that whatever covers the window shows.
    const int left = std::max(window.x, 0);
    const int top = std::max(window.y, 0);
    const int right = std::min(window.x + window.width, DisplayWidth(d, DefaultScreen(d)));
    const int bottom = std::min(window.y + window.height, DisplayHeight(d, DefaultScreen(d)));
    // A window entirely off the screen returns the untouched image without asking the server.
    if (right <= left || bottom <= top) return image;
    XImage* shot = XGetImage(d, DefaultRootWindow(d), left, top, static_cast<unsigned>(right - left),
                             static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!shot) return image;
    // Shot coordinates start at (left, top) and image coordinates at the window's origin; each
    // pixel is moved from one to the other.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            image.SetPixel(x - window.x, y - window.y, Rgb(shot, XGetPixel(shot, x - left, y - top)));
    XDestroyImage(shot);
    return image;
}

// Sends an EWMH client message to the root window with the substructure masks, which is where a
// window manager receives such requests. The result only says whether XSendEvent succeeded, not
// whether the manager acted.
bool DesktopWindow::SendToManager(const char* message, long a, long b, long c, long d) const {
    Display* display = m_display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_id;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushes so the request reaches the server at once, even if no further X call follows.
    XFlush(display);
    return sent != 0;
}

// Source 2: the request comes from the user's own tools (a pager or task bar), which the
// window manager obeys without focus-stealing rules.
bool DesktopWindow::Activate() const { return SendToManager("_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0); }

// For _NET_CLOSE_WINDOW the timestamp comes first and the source indication (2) second, the
// reverse of _NET_ACTIVE_WINDOW.
bool DesktopWindow::Close() const { return SendToManager("_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0); }

// The _NET_WM_STATE action is 1 to add or 0 to remove. Both maximized states change in one
// request, with source indication 2.
bool DesktopWindow::Maximize(bool on) const {
    Display* d = m_display.get();
    return SendToManager("_NET_WM_STATE", on ? 1 : 0, XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                         XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False), 2);
}

// XSync waits until the server has handled the kill; its status is the result.
bool DesktopWindow::KillClient() const {
    XKillClient(m_display.get(), m_id);
    return XSync(m_display.get(), False) != 0;
}

// xdotool's --window makes x and y relative to this window before the click.
bool DesktopWindow::Click(int x, int y, int button) const {
    return Xdotool({"mousemove", "--window", std::to_string(m_id), Number(x), Number(y), "click", Number(button)});
}

bool DesktopWindow::Press(int x, int y, int button) const {
    return Xdotool({"mousemove", "--window", std::to_string(m_id), Number(x), Number(y), "mousedown", Number(button)});
}

bool DesktopWindow::MoveTo(int x, int y) const {
    return Xdotool({"mousemove", "--window", std::to_string(m_id), Number(x), Number(y)});
}

// Releases wherever the pointer is now, normally after Press or MoveTo.
bool DesktopWindow::Release(int button) const { return Xdotool({"mouseup", Number(button)}); }

// The pointer passes through the midpoint, rounded toward zero: from (10,10) to (31,20) it passes
// (20,15).
bool DesktopWindow::Drag(int x0, int y0, int x1, int y1, int button) const {
    const std::string id = std::to_string(m_id);
    return Xdotool({"mousemove", "--window", id, Number(x0), Number(y0), "mousedown", Number(button),
                    "mousemove", "--window", id, Number((x0 + x1) / 2), Number((y0 + y1) / 2),
                    "mousemove", "--window", id, Number(x1), Number(y1), "mouseup", Number(button)});
}

// Zero notches only moves the pointer. Otherwise X buttons 5 (down) and 4 (up) are clicked once
// per notch, 20 ms apart, so -3 clicks button 4 three times.
bool DesktopWindow::Wheel(int x, int y, int notches) const {
    if (notches == 0) return MoveTo(x, y);
    return Xdotool({"mousemove", "--window", std::to_string(m_id), Number(x), Number(y), "click", "--repeat",
                    Number(std::abs(notches)), "--delay", "20", notches > 0 ? "5" : "4"});
}

Desktop::Desktop() {
    // A window may go between being found and being asked: that error must not end the
    // test program, as Xlib's default handler would.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // XOpenDisplay gives null when it cannot connect. m_display then holds null, Connected() is
    // false, and the deleter skips the close.
    m_display.reset(XOpenDisplay(nullptr), [](Display* d) {
        if (d) XCloseDisplay(d);
    });
}

std::optional<DesktopWindow> Desktop::Find(const std::string& title) const {
    if (!m_display) return std::nullopt;
    // The windows the window manager shows: Qt's own hidden windows may bear the title too.
    Display* d = m_display.get();
    // Walks the manager's client list in order and returns the first window whose title matches
    // exactly.
    for (unsigned long id : Property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW))
        if (x11windows::WindowTitle(d, id) == title) return DesktopWindow(m_display, id);
    return std::nullopt;
}

std::optional<DesktopWindow> Desktop::ActiveWindow() const {
    if (!m_display) return std::nullopt;
    Display* d = m_display.get();
    const std::vector<unsigned long> active = Property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // A missing property or None means no window is active.
    if (active.size() != 1 || active[0] == None) return std::nullopt;
    return DesktopWindow(m_display, active[0]);
}

// The root window: its Geometry is the whole screen, and Capture shows the whole screen.
DesktopWindow Desktop::Screen() const { return DesktopWindow(m_display, DefaultRootWindow(m_display.get())); }

// The "--" stops xdotool from reading text that begins with '-' as an option.
bool Desktop::Type(const std::string& text) const { return Xdotool({"type", "--delay", "20", "--", text}); }

// Splits on whitespace, one xdotool argument per word: "shift+Tab F5" becomes key -- shift+Tab F5.
bool Desktop::Key(const std::string& keys) const {
    std::vector<std::string> arguments{"key", "--"};
    std::istringstream words(keys);
    for (std::string key; words >> key;) arguments.push_back(key);
    return Xdotool(std::move(arguments));
}
