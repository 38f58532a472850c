#include "dialogs/IpAddress.h"

#include <cstdio>
#include <cstdlib>

DWORD ParseIPAddress(const char* text) {
    DWORD result = 0;
    if (!text || text[0] == '\0') return 0;
    char part[4] = {};
    size_t length = 0;
    for (const char* p = text;; ++p) {
        if (*p != '.' && *p != '\0') {
            // A part holds at most three characters; more are not collected.
            if (length < 3) part[length++] = *p;
            continue;
        }
        part[length] = '\0';
        unsigned value = 0;
        std::sscanf(part, "%u", &value);  // an empty or non-numeric part reads no number: 0
        result = (result << 8) | value;
        length = 0;
        if (*p == '\0') break;
    }
    return result;
}

std::string FormatIPAddress(DWORD v) {
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                  static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
    return text;
}
