// Time as the program records it: the wall-clock time, which the user reads, and a
// monotonic time, which measures intervals whatever happens to the wall clock.
#pragma once

#include <string>

struct CClockTime {
    long long wallMs = 0;  // milliseconds since the epoch (UTC)
    long long monoMs = 0;  // milliseconds on a clock that never goes back
};

// The system's two clocks now.
CClockTime ReadSystemClock();
// "HH:MM:SS.mmm" of a wall-clock time, in the local time zone.
std::string FormatTimeOfDay(long long wallMs);
// "YYYY-MM-DD HH:MM:SS" of a wall-clock time, in the local time zone.
std::string FormatDateTime(long long wallMs);
