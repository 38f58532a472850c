/*
 * Reads the wall and monotonic clocks in milliseconds and formats wall times as local time.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace {

long long Milliseconds(clockid_t id) {
    timespec ts{};
    ::clock_gettime(id, &ts);
    // The nanoseconds are truncated to whole milliseconds.
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The local calendar time of a wall-clock time and its milliseconds (both floored, so
// that times before the epoch stay in their second).
std::tm LocalTime(long long wallMs, int* ms) {
    long long seconds = wallMs / 1000;
    long long rest = wallMs % 1000;
    // Division truncates toward zero: -1500 gives -1 and -500, which is corrected to second -2 and
    // 500 ms.
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    *ms = static_cast<int>(rest);
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

}  // namespace

CClockTime ReadSystemClock() { return CClockTime{Milliseconds(CLOCK_REALTIME), Milliseconds(CLOCK_MONOTONIC)}; }

std::string FormatTimeOfDay(long long wallMs) {
    int ms = 0;
    const std::tm tm = LocalTime(wallMs, &ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return text;
}

std::string FormatDateTime(long long wallMs) {
    int ms = 0;
    const std::tm tm = LocalTime(wallMs, &ms);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}
