/*
 * Walks code page 932 bytes left to right, calling place once per character with its left edge,
 * cell count and UTF-16 unit.
 */
#include "platform/CellLayout.h"

#include "platform/Cp932.h"

long long LayOutCells(int x, const char* text, int length, int cellWidth, int tabStop, int tabOrigin,
                      const std::function<void(const CCellPlacement&)>& place) {
    long long cx = x;
    for (int i = 0; i < length;) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\t') {
            const long long step = tabStop > 0 ? tabStop : cellWidth;
            // The next stop is always past cx: with step 32, origin 0 and cx 40 it is 64, and at
            // 64 it is 96. A step of zero leaves cx where it is.
            const long long next = step > 0 ? tabOrigin + ((cx - tabOrigin) / step + 1) * step : cx;
            place(CCellPlacement{cx, 0, u'\t'});
            cx = next;
            ++i;
            continue;
        }
        CCellPlacement cell{cx, 1, u'\0'};
        // A lead byte with no trail byte after it takes the one-cell path and decodes as U+FFFD.
        if (Cp932CharLength(std::string_view(text, static_cast<size_t>(length)), static_cast<size_t>(i)) == 2) {
            cell.character = Cp932CharToUtf16(b, static_cast<unsigned char>(text[i + 1]));
            cell.cells = 2;
            i += 2;
        } else {
            cell.character = Cp932CharToUtf16(b, -1);
            ++i;
        }
        place(cell);
        cx += static_cast<long long>(cell.cells) * cellWidth;
    }
    return cx;
}
