// Receives each line of the screen buffer as it is completed by a line feed (the log),
// separators included, with its time and kind.
#pragma once

#include "terminal/BufferLine.h"

class ILineSink {
public:
    virtual void OnLineCompleted(const CBufferLine& line) = 0;

protected:
    ~ILineSink() = default;
};
