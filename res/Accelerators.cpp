#include "res/ToolBar.h"

const std::vector<CAccelerator>& Accelerators() {
    // key, Ctrl, Shift, Alt, command
    static const std::vector<CAccelerator> table = {
        {'C', true, false, false, 57634},       {VK_INSERT, true, false, false, 57634},
        {'V', true, false, false, 57637},       {VK_INSERT, false, true, false, 57637},
        {'P', true, false, false, 57607},       {'N', true, false, false, 57600},
        {'O', true, false, false, 57601},       {'S', true, false, false, 57603},
        {'Z', true, false, false, 57643},       {VK_BACK, false, false, true, 57643},
        {'X', true, false, false, 57635},       {VK_DELETE, false, true, false, 57635},
        {VK_F6, false, false, false, 57680},    {VK_F6, false, true, false, 57681},
    };
    return table;
}
