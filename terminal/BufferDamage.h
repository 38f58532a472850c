// What one write into the screen buffer changed, in lines and cells, for the view to
// scroll and repaint by.
#pragma once

struct CDamage {
    int firstLine = 0;     // the current line before the write
    int lineFeeds = 0;
    int linesDropped = 0;  // oldest lines removed by the line limit
    // Cells to repaint: the cursor's path and every cell whose character changed. The left
    // edge counts on the current line only (lines completed by a line feed are repainted
    // from column 0); the right edge is one past the last cell, over every line written.
    int minColumn = 0;
    int maxColumn = 0;
    bool restShifted = false;  // bytes after an edit moved: the rest of the line changed too
};
