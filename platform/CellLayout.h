// Where each character of a line of code page 932 text goes on the cell grid: a single
// byte takes one cell, a lead and trail byte two, and a tab reaches the next multiple of
// the tab stop counted from the tab origin. Every backend draws by this one rule.
#pragma once

#include <functional>

struct CCellPlacement {
    long long x;        // left edge in pixels
    int cells;          // 1 or 2; 0 for a tab
    char16_t character; // UTF-16 code unit, U+FFFD for bytes that are no character
};

// Calls `place` for each character; returns the right edge of the last cell.
long long LayOutCells(int x, const char* text, int length, int cellWidth, int tabStop, int tabOrigin,
                      const std::function<void(const CCellPlacement&)>& place);
