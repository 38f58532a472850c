// Message boxes: an icon, buttons and a text, answered by the user with IDOK, IDYES, ...
// Texts are code page 932. The box runs a nested event loop: socket notifications and
// posted tasks go on while it is open.
#pragma once

#include <string>

#include "platform/Types.h"

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    virtual int MessageBox(const std::string& text, const std::string& caption, UINT type) = 0;
    // The warning sound of a box of this type, without a box.
    virtual void MessageBeep(UINT type) = 0;
};
