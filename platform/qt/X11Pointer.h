// The pointer's buttons as the X server sees them, also while another client holds the
// pointer (the window manager while the user drags a window's frame), which Qt's own
// button state does not see.
#pragma once

#include <optional>

namespace x11pointer {

// Whether any mouse button is held down; nothing when the program does not run on X11.
std::optional<bool> ButtonHeld();

}  // namespace x11pointer
