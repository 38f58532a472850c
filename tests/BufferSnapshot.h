// The screen buffer as text, for tests: each line in brackets, then the cursor, the empty
// flag and a held lead byte; and a write's damage record.
#pragma once

#include <cstdio>
#include <string>

#include "terminal/ScreenBuffer.h"

inline std::string BufferSnapshot(const CScreenBuffer& b) {
    std::string s;
    for (int i = 0; i < b.LineCount(); ++i) s += "[" + b.Line(i) + "]";
    s += " line=" + std::to_string(b.CurLine()) + " pos=" + std::to_string(b.CurPos()) +
         " col=" + std::to_string(b.CurCol()) + " empty=" + std::to_string(b.IsEmpty() ? 1 : 0);
    if (b.HeldLead() != 0) {
        char held[16];
        std::snprintf(held, sizeof held, " held=%02X", static_cast<unsigned char>(b.HeldLead()));
        s += held;
    }
    return s;
}

inline std::string DamageText(const CDamage& d) {
    return "first=" + std::to_string(d.firstLine) + " lf=" + std::to_string(d.lineFeeds) +
           " dropped=" + std::to_string(d.linesDropped) + " cells=" + std::to_string(d.minColumn) + ".." +
           std::to_string(d.maxColumn) + (d.restShifted ? " shifted" : "");
}
