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

// A style as text: "-" for the default, else its parts: "fg=P1" (palette), "bg=#RRGGBB",
// "b" bold, "f" faint, "i" italic, "u" underline, "r" inverse.
inline std::string StyleText(const CCellStyle& s) {
    if (s.IsDefault()) return "-";
    auto colour = [](const char* name, std::uint32_t c) -> std::string {
        if (c == CellColour::kDefault) return {};
        char text[24];
        if ((c & 0xFF000000u) == CellColour::kPalette)
            std::snprintf(text, sizeof text, "%s=P%u,", name, c & 0xFFu);
        else
            std::snprintf(text, sizeof text, "%s=#%06X,", name, c & 0xFFFFFFu);
        return text;
    };
    std::string t = colour("fg", s.fg) + colour("bg", s.bg);
    const char* const letters = "bfiur";
    for (int bit = 0; bit < 5; ++bit)
        if (s.flags & (1u << bit)) t += letters[bit];
    if (!t.empty() && t.back() == ',') t.pop_back();
    return t;
}

// The style runs of every line that has any: "LINE{BEGIN:STYLE BEGIN:STYLE}".
inline std::string StylesSnapshot(const CScreenBuffer& b) {
    std::string s;
    for (int i = 0; i < b.LineCount(); ++i) {
        const CStyleRuns& runs = b.Styles(i);
        if (runs.Empty()) continue;
        s += std::to_string(i) + "{";
        for (const CStyleRun& run : runs.Runs()) s += std::to_string(run.begin) + ":" + StyleText(run.style) + " ";
        s.back() = '}';
    }
    return s;
}
