// Receives each line of the screen buffer as it is completed by a line feed (the log).
#pragma once

#include <string>

class ILineSink {
public:
    virtual void OnLineCompleted(const std::string& line) = 0;

protected:
    ~ILineSink() = default;
};
