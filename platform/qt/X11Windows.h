// Top-level windows of an X11 display, by title (UTF-8), and client messages to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct _XDisplay;

namespace x11windows {

// The name of the client message type that carries a window message.
constexpr const char* kMessageAtom = "_KESTREL2_MESSAGE";

// The top-level window whose title is exactly `title`; nothing when the display cannot
// be opened or no window has it.
std::optional<unsigned long> FindTopLevel(const std::string& title);
// A window's title (UTF-8); empty when it has none.
std::string WindowTitle(_XDisplay* display, unsigned long window);
// Sends the three values to the window as a client message; false on failure.
bool SendMessage(unsigned long window, long message, long wParam, long lParam);

}  // namespace x11windows
