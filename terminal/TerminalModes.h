// The modes a board's program sets that reach beyond the screen: how keys are encoded, whether
// the caret shows, how a paste is framed, which screen is shown. The interpreter keeps them;
// the keyboard, the caret and the paste path read them.
#pragma once

struct CTerminalModes {
    bool applicationCursorKeys = false;  // DECCKM (?1): cursor keys send SS3 instead of CSI
    bool applicationKeypad = false;      // DECKPAM (ESC =) / DECKPNM (ESC >)
    bool cursorVisible = true;           // DECTCEM (?25)
    bool bracketedPaste = false;         // ?2004: a paste is framed by CSI 200~ and CSI 201~
    bool alternateScreen = false;        // ?1049, ?1047, ?47: the alternate screen is shown
};
