/*
 * Asks the X server for the pointer state over Qt's own xcb connection, queried against the first
 * screen's root window, and tests the masks of buttons 1 to 5.
 */
#include "platform/qt/X11Pointer.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace x11pointer {

std::optional<bool> ButtonHeld() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // No QX11Application (another platform plugin) or no connection gives nothing rather than
    // false.
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply) return std::nullopt;
    constexpr uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3 |
                                  XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
    const bool held = (reply->mask & kButtons) != 0;
    // xcb replies are malloc'd, so free releases them.
    std::free(reply);
    return held;
}

}  // namespace x11pointer
