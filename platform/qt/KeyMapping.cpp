/*
 * Translates Qt key events in two ways that do not depend on each other. VirtualKeyFromQt maps a
 * Qt key code to a Windows virtual-key code. CharsFromKey decides which bytes a key press types:
 * Enter, Backspace, Tab and Escape first, then Ctrl combinations that make control codes, and
 * otherwise Qt's text converted to code page 932.
 */
#include "platform/qt/KeyMapping.h"

#include "platform/Cp932.h"

UINT VirtualKeyFromQt(int key) {
    // Qt's F1 to F24 are consecutive, as are the virtual keys, so F5 gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    // Qt codes for A to Z and 0 to 9 are the ASCII capital letters and digits, which the
    // virtual-key codes also use.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<UINT>(key);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Space: return 0x20;
    default: return 0;
    }
}

std::string CharsFromKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    switch (key) {
    case Qt::Key_Return:
    // Enter types CR, and Ctrl+Enter types LF.
    case Qt::Key_Enter: return ctrl ? "\n" : "\r";
    // Backspace types BS, and Ctrl+Backspace types DEL.
    case Qt::Key_Backspace: return ctrl ? "\x7f" : "\b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return "\t";  // Shift+Tab too
    case Qt::Key_Escape: return "\x1b";
    case Qt::Key_Delete: return std::string();  // no character, as on the native platform
    default: break;
    }
    if (ctrl) {
        // Ctrl plus a letter gives that letter's position: Ctrl+A is 1 and Ctrl+Z is 26.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, static_cast<char>(key - Qt::Key_A + 1));
        switch (key) {
        case Qt::Key_Space:
        case Qt::Key_2:
        case Qt::Key_At: return std::string(1, '\0');
        case Qt::Key_BracketLeft: return "\x1b";
        case Qt::Key_Backslash: return "\x1c";
        case Qt::Key_BracketRight: return "\x1d";
        case Qt::Key_AsciiCircum: return "\x1e";
        case Qt::Key_Underscore: return "\x1f";
        // Any other Ctrl combination types nothing, even when Qt's text holds a character.
        default: return std::string();
        }
    }
    if (text.isEmpty()) return std::string();
    const QChar first = text.at(0);
    // Control characters in the text are dropped; the keys that should type them were handled
    // above.
    if (first.unicode() < 0x20 || first.unicode() == 0x7F) return std::string();
    // The whole text is converted, so text with more than one character, for example from an input
    // method, comes through in full.
    return Cp932FromUtf8(text.toStdString());
}
