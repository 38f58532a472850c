// One line of the screen buffer. A record rather than a bare string, so that what a line
// will carry besides its bytes (when it began, its kind, colour runs) has its own place.
#pragma once

#include <string>

struct CBufferLine {
    std::string text;  // the bytes as received, code page 932; never a NUL
    // The line goes on from the line before, which reached the length limit without a line end.
    bool continued = false;
};
