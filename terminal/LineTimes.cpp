/*
 * Formats the time of buffer lines for the gutter, the log and the copy with times. FormatInterval
 * turns a signed millisecond interval into text of at most 12 characters. TimeOf chooses the time
 * of day or an interval by mode, reading wallMs for the time of day and monoMs for both intervals.
 * Text right-aligns one line's time, fetching the line before it for the delta. TextWithTimes
 * walks a range line by line, putting each line's text after its time.
 */
#include "terminal/LineTimes.h"

#include <cstdio>

#include "platform/Clock.h"

std::string FormatInterval(long long ms) {
    char text[48];
    const char sign = ms < 0 ? '-' : '+';
    // The magnitude as unsigned: the most negative interval has no positive twin.
    const unsigned long long magnitude = ms < 0 ? 0ULL - static_cast<unsigned long long>(ms) : static_cast<unsigned long long>(ms);
    // Below 10^7 s the text is seconds and milliseconds: 5204 ms gives "+5.204", and the longest,
    // "+9999999.999", is exactly 12 characters.
    constexpr unsigned long long kSecondsShown = 10'000'000;
    constexpr unsigned long long kMostDays = 99'999;
    if (magnitude < kSecondsShown * 1000) {
        std::snprintf(text, sizeof text, "%c%llu.%03llu", sign, magnitude / 1000, magnitude % 1000);
        return text;
    }
    const unsigned long long minutes = magnitude / 60'000;
    const unsigned long long days = minutes / (24 * 60);
    // More days than 99,999 would widen "+99999d23:59" past 12 characters, so only the capped day
    // count is shown.
    if (days > kMostDays)
        std::snprintf(text, sizeof text, "%c%llud", sign, kMostDays);
    else
        std::snprintf(text, sizeof text, "%c%llud%02llu:%02llu", sign, days, minutes / 60 % 24, minutes % 60);
    return text;
}

std::string CLineTimes::TimeOf(TimeView mode, CLineTime time, CLineTime before) const {
    if (!time.IsSet()) return {};
    switch (mode) {
    case TimeView::Off: break;
    case TimeView::Absolute: return FormatTimeOfDay(time.wallMs);
    case TimeView::Relative: return FormatInterval(MonoInterval(m_mark, time.monoMs));
    case TimeView::Delta:
        // A delta needs both times; when the line before has none, the switch falls through to the
        // empty result.
        if (before.IsSet()) return FormatInterval(MonoInterval(before.monoMs, time.monoMs));
        break;
    }
    return {};
}

std::string CLineTimes::Text(TimeView mode, const CScreenBuffer& buffer, int index) const {
    const CLineTime before = index > 0 ? buffer.LineAt(index - 1).Time() : CLineTime{};
    std::string text = TimeOf(mode, buffer.LineAt(index).Time(), before);
    // "+5.204" gets six spaces in front; an empty time becomes twelve spaces, so the text after it
    // keeps its column.
    if (text.size() < kTextCells) text.insert(0, kTextCells - text.size(), ' ');
    return text;
}

std::string CLineTimes::TextWithTimes(const CScreenBuffer& buffer, CPoint a, CPoint b) const {
    CPoint start;
    CPoint end;
    // When OrderedRange returns false, the copy is empty.
    if (!buffer.OrderedRange(a, b, start, end)) return {};
    // With the gutter off, the copy still carries times, as times of day.
    const TimeView mode = m_mode == TimeView::Off ? TimeView::Absolute : m_mode;
    std::string text;
    for (int i = start.y; i <= end.y; ++i) {
        const CPoint from{i == start.y ? start.x : 0, i};
        // Only the last line stops at end.x; every line before it runs to its end.
        const CPoint to{i == end.y ? end.x : static_cast<int>(buffer.Line(i).size()), i};
        text += Text(mode, buffer, i) + " " + buffer.Text(from, to);
        if (i != end.y) text += "\r\n";
    }
    return text;
}
