/*
 * Holds the main frame's keyboard shortcuts in one static table, built on the first call and then
 * returned by reference. Each row is a key, whether Ctrl, Shift and Alt are down, and the command
 * it triggers. Several commands have two chords, such as copy on Ctrl+C and Ctrl+Insert, and paste
 * on Ctrl+V and Shift+Insert.
 */
#include "res/ToolBar.h"

#include "res/ResourceIds.h"

const std::vector<CAccelerator>& Accelerators() {
    // key, Ctrl, Shift, Alt, command
    static const std::vector<CAccelerator> table = {
        {'C', true, false, false, ID_EDIT_COPY},       {VK_INSERT, true, false, false, ID_EDIT_COPY},
        {'V', true, false, false, ID_EDIT_PASTE},       {VK_INSERT, false, true, false, ID_EDIT_PASTE},
        {'P', true, false, false, ID_FILE_PRINT},       {'N', true, false, false, ID_FILE_NEW},
        {'O', true, false, false, ID_FILE_OPEN},       {'S', true, false, false, ID_FILE_SAVE},
        {'Z', true, false, false, ID_EDIT_UNDO},       {VK_BACK, false, false, true, ID_EDIT_UNDO},
        {'X', true, false, false, ID_EDIT_CUT},       {VK_DELETE, false, true, false, ID_EDIT_CUT},
        {VK_F6, false, false, false, ID_NEXT_PANE},    {VK_F6, false, true, false, ID_PREV_PANE},
        {VK_F8, false, false, false, ID_SET_MARK},     {'C', true, true, false, ID_COPY_WITH_TIMES},
        // Chords that reach no board as a character: Ctrl+Shift+F would be 0x06 without it.
        {'F', true, true, false, ID_FIND},
        {VK_PRIOR, false, true, false, ID_SCROLL_PAGE_UP},  {VK_NEXT, false, true, false, ID_SCROLL_PAGE_DOWN},
        {VK_HOME, false, true, false, ID_SCROLL_OLDEST},    {VK_END, false, true, false, ID_SCROLL_CURRENT},
    };
    // The table lives for the whole run, so callers may keep the reference.
    return table;
}
