// A message box of this program: its caption is the program's name in every language.
#pragma once

#include <string>

#include "platform/MessageBoxes.h"

inline int ProgramMessageBox(IMessageBoxes& boxes, const std::string& text, UINT type) {
    return boxes.MessageBox(text, "Kestrel2", type);
}
