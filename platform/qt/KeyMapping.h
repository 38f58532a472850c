// Keys as the view's handlers see them: Qt key codes to virtual-key codes, and the
// character bytes (code page 932) that a key press types.
#pragma once

#include <QString>
#include <string>

#include "platform/Types.h"

// The virtual-key code of a Qt key, or 0 when it has none.
UINT VirtualKeyFromQt(int qtKey);
// The bytes a key press types: control codes derived from the key and its modifiers
// (Ctrl+C gives 0x03 even though Qt's text says "c"), else the text in code page 932.
std::string CharsFromKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
