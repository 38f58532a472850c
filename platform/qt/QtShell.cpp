/*
 * Finds and messages other top-level windows only on the xcb platform; titles pass through
 * Utf8FromCp932 before the X11 lookup, and on any other platform both calls report failure.
 */
#include "platform/qt/QtShell.h"

#include <QGuiApplication>

#include "platform/Cp932.h"
#include "platform/qt/X11Windows.h"

namespace {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

bool CQtShell::FindWindow(const std::string& title) {
    return OnX11() && x11windows::FindTopLevel(Utf8FromCp932(title)).has_value();
}

bool CQtShell::PostMessage(const std::string& title, UINT message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!OnX11()) return false;
    const auto window = x11windows::FindTopLevel(Utf8FromCp932(title));
    return window && x11windows::SendMessage(*window, static_cast<long>(message), static_cast<long>(wParam),
                                             static_cast<long>(lParam));
}
