// The console's line editor: echoes what is typed, erases with backspace and hands over
// complete lines. Text is code page 932, so a lead byte and its trail byte are one
// character, even when they arrive in separate reads.
#pragma once

#include <string>
#include <vector>

class LineEditor {
public:
    // Handles one received byte and appends what the board echoes to `echo`. True when
    // the byte ended a line; the line is then taken with TakeLine().
    bool Feed(unsigned char byte, std::string& echo);
    std::string TakeLine();

private:
    void Erase(std::string& echo);

    std::string m_line;
    std::vector<unsigned char> m_widths;  // byte count of each character in m_line
    bool m_awaitingTrail = false;         // the last character is a lead byte so far
    unsigned char m_lineEnd = 0;          // CR or LF when it was the byte just before
};
