// The program icon, 32 by 32: a terminal screen with a prompt.
#include "res/AppIcon.h"

namespace {

// Each entry is a one-letter key and its colour; the null entry ends the list, and '.' in the rows
// has no entry here.
const char* const kPalette[] = {
    "k #000000",
    "b #404040",
    "g #A0A0A0",
    "d #102018",
    "e #40E070",
    nullptr,
};

// 32 strings of 32 characters each, one per pixel row from the top, with each character a palette
// key.
const char* const kRows[] = {
    "................................",
    "................................",
    "................................",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    ".kggggggggggggggggggggggggggggk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kgddeddddddedddeddeeeeedddddgk.",
    ".kgdddedddddeddedddddddedddddgk.",
    ".kgddddeddddededdddddddedddddgk.",
    ".kgdddddedddeedddddddddedddddgk.",
    ".kgddddeddddeedddddeeeeedddddgk.",
    ".kgdddedddddededdddedddddddddgk.",
    ".kgddeddddddeddedddedddddddddgk.",
    ".kgdddddddddedddeddeeeeedddddgk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kgddeeeeeeedddddddddddddddddgk.",
    ".kgddeeeeeeedddddddddddddddddgk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kgddddddddddddddddddddddddddgk.",
    ".kggggggggggggggggggggggggggggk.",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "............kkkkkkkk............",
    "............kggggggk............",
    "............kkkkkkkk............",
    ".......kkkkkkkkkkkkkkkkkk.......",
    ".......kkkkkkkkkkkkkkkkkk.......",
    "................................",
    "................................",
};

}  // namespace

// The width and height must match the row count and row length; both arrays are static, so the
// returned pointers stay valid.
CToolBarImage AppIconImage() { return CToolBarImage{32, 32, kPalette, kRows}; }
