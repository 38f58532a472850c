// The screen buffer's invariants, checked by the reliability tests and the fuzz target:
// at most BFYSZ lines, the current line the last one (one past it while empty), no NUL
// stored, no line longer than the length limit, a held byte only a lead byte, style runs in
// order. Empty when they hold.
#pragma once

#include <string>

#include "platform/Cp932.h"
#include "terminal/ScreenBuffer.h"

inline std::string BrokenInvariant(const CScreenBuffer& buffer) {
    const int size = buffer.LineCount();
    if (size > buffer.MaxLines()) return "more lines than BFYSZ: " + std::to_string(size);
    if (buffer.CurLine() != (buffer.IsEmpty() ? size : size - 1))
        return "current line " + std::to_string(buffer.CurLine()) + " of " + std::to_string(size);
    if (buffer.CurPos() < 0) return "cursor " + std::to_string(buffer.CurPos());
    for (int i = 0; i < size; ++i) {
        if (buffer.Line(i).find('\0') != std::string::npos) return "NUL in line " + std::to_string(i);
        if (buffer.Line(i).size() > CScreenBuffer::kMaxLineBytes) return "line " + std::to_string(i) + " too long";
        // Style runs in order, none past the line's end, none repeating the style before it.
        CCellStyle before;
        size_t begin = 0;
        for (const CStyleRun& run : buffer.Styles(i).Runs()) {
            if ((run.begin <= begin && run.begin != 0) || run.begin > buffer.Line(i).size() || run.style == before)
                return "style runs of line " + std::to_string(i);
            before = run.style;
            begin = run.begin;
        }
    }
    const auto held = static_cast<unsigned char>(buffer.HeldLead());
    if (held != 0 && !IsLeadByte(held)) return "held byte is no lead byte";
    return {};
}
