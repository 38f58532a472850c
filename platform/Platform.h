// The services of the windowing system that the program's classes reach outside their
// own windows. A backend (Qt, or the headless recording backend) implements all of them.
#pragma once

#include "platform/EventLoop.h"
#include "platform/Font.h"
#include "platform/MessageBoxes.h"

class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual IEventLoop& EventLoop() = 0;
    virtual IMessageBoxes& MessageBoxes() = 0;
    virtual IFontSystem& Fonts() = 0;
};
