// One line of the screen buffer: its bytes and the styles the board gave them.
#pragma once

#include <string>

#include "terminal/StyleRuns.h"

struct CBufferLine {
    std::string text;   // the bytes as received without the sequences, code page 932; never a NUL
    CStyleRuns styles;  // colours and attributes; none for plain text
    // The line goes on from the line before, which reached the length limit without a line end.
    bool continued = false;
};
