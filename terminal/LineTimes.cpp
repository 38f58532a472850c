#include "terminal/LineTimes.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"

std::string FormatInterval(long long ms) {
    char text[32];
    const long long magnitude = std::llabs(ms);
    std::snprintf(text, sizeof text, "%c%lld.%03lld", ms < 0 ? '-' : '+', magnitude / 1000, magnitude % 1000);
    return text;
}

std::string CLineTimes::TimeOf(TimeView mode, CLineTime time, CLineTime before) const {
    if (!time.IsSet()) return {};
    switch (mode) {
    case TimeView::Off: break;
    case TimeView::Absolute: return FormatTimeOfDay(time.wallMs);
    case TimeView::Relative: return FormatInterval(MonoInterval(m_mark, time.monoMs));
    case TimeView::Delta:
        if (before.IsSet()) return FormatInterval(MonoInterval(before.monoMs, time.monoMs));
        break;
    }
    return {};
}

std::string CLineTimes::Text(TimeView mode, const CScreenBuffer& buffer, int index) const {
    const CLineTime before = index > 0 ? buffer.LineAt(index - 1).Time() : CLineTime{};
    std::string text = TimeOf(mode, buffer.LineAt(index).Time(), before);
    if (text.size() < kTextCells) text.insert(0, kTextCells - text.size(), ' ');
    return text;
}

std::string CLineTimes::TextWithTimes(const CScreenBuffer& buffer, CPoint a, CPoint b) const {
    CPoint start;
    CPoint end;
    if (!buffer.OrderedRange(a, b, start, end)) return {};
    const TimeView mode = m_mode == TimeView::Off ? TimeView::Absolute : m_mode;
    std::string text;
    for (int i = start.y; i <= end.y; ++i) {
        const CPoint from{i == start.y ? start.x : 0, i};
        const CPoint to{i == end.y ? end.x : static_cast<int>(buffer.Line(i).size()), i};
        text += Text(mode, buffer, i) + " " + buffer.Text(from, to);
        if (i != end.y) text += "\r\n";
    }
    return text;
}
