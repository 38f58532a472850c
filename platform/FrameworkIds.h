// The framework's own command and string ids, the same in every program built on it:
// standard commands the menus, toolbar and accelerators use, and the status bar's idle text.
#pragma once

#include "platform/Types.h"

constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;

// The text of status pane 0 while no command is pointed at ("Ready").
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
