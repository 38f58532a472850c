/*
 * Each public call opens its own display connection from DISPLAY, and DisplayPtr closes it on
 * every return path. FindTopLevel compares each candidate's title against the wanted one, and
 * SendMessage sends one ClientMessage of the kMessageAtom type carrying three longs.
 */
#include "platform/qt/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace x11windows {
namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr OpenDisplay() {
    // Without DISPLAY, XOpenDisplay is never called, and callers report nothing or false.
    if (!std::getenv("DISPLAY")) return nullptr;
    return DisplayPtr(XOpenDisplay(nullptr));
}

// The client windows the window manager lists, else the windows up to two levels below
// the root (a manager without that list puts each client into a frame of its own).
std::vector<Window> Candidates(Display* d) {
    std::vector<Window> windows;
    Window root = DefaultRootWindow(d);
    // Passing True makes the lookup return None when no client has created the atom, rather than
    // creating it.
    Atom clientList = XInternAtom(d, "_NET_CLIENT_LIST", True);
    if (clientList != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so up to 65536 windows are read from the root's
        // list.
        if (XGetWindowProperty(d, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            const auto* list = reinterpret_cast<const Window*>(data);
            windows.assign(list, list + items);
            XFree(data);
        }
    }
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The tree walk runs whether or not the list was read, so listed clients come first and root
    // children and grandchildren follow; a window can appear more than once.
    if (XQueryTree(d, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            windows.push_back(children[i]);
            Window* grand = nullptr;
            unsigned grandCount = 0;
            if (XQueryTree(d, children[i], &rootReturn, &parent, &grand, &grandCount)) {
                windows.insert(windows.end(), grand, grand + grandCount);
                if (grand) XFree(grand);
            }
        }
        if (children) XFree(children);
    }
    return windows;
}

}  // namespace

std::string WindowTitle(Display* d, Window w) {
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for UTF8_STRING; 1024 32-bit units allows titles up to 4096 bytes.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data) {
        std::string title(reinterpret_cast<char*>(data), items);
        XFree(data);
        // A _NET_WM_NAME of another type is dropped, and the plain WM_NAME is tried next.
        if (type == utf8) return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        std::string title(name);
        XFree(name);
        return title;
    }
    return std::string();
}

std::optional<unsigned long> FindTopLevel(const std::string& title) {
    DisplayPtr d = OpenDisplay();
    if (!d) return std::nullopt;
    for (Window w : Candidates(d.get()))
        if (WindowTitle(d.get(), w) == title) return w;
    return std::nullopt;
}

bool SendMessage(unsigned long window, long message, long wParam, long lParam) {
    DisplayPtr d = OpenDisplay();
    if (!d) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d.get(), kMessageAtom, False);
    // Format 32 makes data.l carry the three values as longs.
    event.xclient.format = 32;
    event.xclient.data.l[0] = message;
    event.xclient.data.l[1] = wParam;
    event.xclient.data.l[2] = lParam;
    // With an empty event mask, the event goes to the client that created the window.
    const Status sent = XSendEvent(d.get(), window, False, NoEventMask, &event);
    XFlush(d.get());
    // A nonzero status only means the event was sent, not that the receiver acted on it.
    return sent != 0;
}

}  // namespace x11windows
