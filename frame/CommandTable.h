// The program's commands, one row each: what the command does, and when the menu and the
// toolbar show it enabled and checked. A command without a row has no handler: the
// framework shows it disabled and its keys reach the view as typed.
#pragma once

#include "platform/Types.h"

class CMainFrame;
class CKestrelView;

struct CCommand {
    using FrameHandler = void (*)(CMainFrame& frame);
    using ViewHandler = void (*)(CMainFrame& frame, CKestrelView& view);
    // `view` is the frame's view, null while there is none.
    using Rule = bool (*)(const CMainFrame& frame, const CKestrelView* view);

    UINT id = 0;
    // One of the two: a command of the frame, or one that needs the view (and does nothing
    // without it).
    FrameHandler onFrame = nullptr;
    ViewHandler onView = nullptr;
    // Null: always enabled, never checked.
    Rule enabled = nullptr;
    Rule checked = nullptr;
};

// The row of command `id`, or null.
const CCommand* FindCommand(UINT id);
