// The toolbar's ten button pictures, 16 by 16 each, in button order: start and stop
// logging, clear log, clear buffer, refresh, IP address, buffer, font, background colour,
// and the line times.
#include "res/ToolBar.h"

#include "res/ResourceIds.h"

namespace {

// Ten colours, each a one-letter key; the null entry ends the list, and '.' in the rows has no
// entry here.
const char* const kPalette[] = {
    "k #000000",
    "w #FFFFFF",
    "g #808080",
    "r #FF0000",
    "b #000080",
    "n #008080",
    "y #FFFF00",
    "p #FF00FF",
    "e #008000",
    "s #C0C0C0",
    nullptr,
};

// 16 rows of 160 characters hold the ten 16-pixel pictures side by side. Picture n takes columns
// 16n to 16n+15 of every row: the third, clear log, is columns 32 to 47, and the last, the line
// times, is columns 144 to 159.
const char* const kRows[] = {
    "................................................................................................kkkkkkkkkkkkkkkk................kkkkkkkkkkkkkkkk................",
    "..kkkkkkkkkk......kkkkkkkkkk......kkkkkkkkkk....kkkkkkkkkkkkkkkk................................kwwwwwwwwwwwkkkk.......kkk......krrrrrrkkeeeeeek.....kkkkkk.....",
    "..kwwwwwwwwk......kwwwwwwwwk......kwwwwwwwwk....knnnnnnnnnnnnnnk.....eeeeee.....kkkkkkk.........kwbbbbbbbbbwkskk.......kkk......krrrrrrkkeeeeeek...kkwwwwwwkk...",
    "..kwwwwwwwwk......kwwwwwwwwk......kwwwwwwwwk....knyyyyyyyynnnnnk....eeeeeeee.e..knnnnnk.........kwwwwwwwwwwwkskk......kk.kk.....krrrrrrkkeeeeeek..kwwwwwkwwwwk..",
    "..kwggggggwk......kwggggggwk......kwggggggwk....knnnnnnnnnnnnnnk...eee....eeeee.knnnnnkkkkkkk...kwbbbbbbbbbwkkkk......kk.kk.....krrrrrrkkeeeeeek..kwwwwwkwwwwk..",
    "..kwwwwwwwwk......kwwwwwwwwk......kwwwwwwwwk....knyyyyyyykkkkkkk..eee......eeeeeknnnnnk.....k...kwwwwwwwwwwwkkkk.....kk...kk....krrrrrrkkeeeeeek.kwwwwwwkwwwwwk.",
    "..kwggggggwk......kwggggggwk......kwggggggwk....knnnnnnnnkppppkk..ee........ee..knnnnnk.....k...kwbbbbbbbbbwkkkk.....kk...kk....krrrrrrkkeeeeeek.kwwwwwwkwwwwwk.",
    "..kwwwwwwwwk......kwwwwwwwwk......kwwwwwwwwk....knyyyyyyykppppkk..ee........ee..kkkkkkk.....k...kwwwwwwwwwwwkkkk.....kk...kk....kkkkkkkkkkkkkkkk.kwwwwwwkkkkwwk.",
    "..kwggggggwr......kwggggkkkkkkk...kwggggrrwk..rrknnnnnnnnkppppkk..ee........ee.....k.....kkkkkkkkwbbbbbbbbbwkkkk....kk.....kk...kkkkkkkkkkkkkkkk.kwwwwwwwwwwwwk.",
    "..kwwwwwwrrrrr....kwwwwwkbbbbbk...kwwwwwwrrk.rr.knnnnnnnnkppppkk..ee...............k.....knnnnnkkwwwwwwwwwwwkskk....kkkkkkkkk...kyyyyyykkbbbbbbk.kwwwwwwwwwwwwk.",
    "..kwgggggrrrrr....kwggggkbbbbbk...kwggggggrrrr..knnnnnnnnkkkkkkk..eee..............k.....knnnnnkkwbbbbbbbbbwkskk....kkkkkkkkk...kyyyyyykkbbbbbbk..kwwwwwwwwwwk..",
    "..kwwwwwrrrrrrr...kwwwwwkbbbbbk...kwwwwwwwwrr...kkkkkkkkkkkkkkkk...eee.............kkkkkkknnnnnkkwwwwwwwwwwwkskk...kk.......kk..kyyyyyykkbbbbbbk..kwwwwwwwwwwk..",
    "..kwwwwwwrrrrr....kwwwwwkbbbbbk...kwwwwwwwrrrr........kkkk..........eeeeee...............knnnnnkkwbbbbbbbbbwkskk...kk.......kk..kyyyyyykkbbbbbbk...kkwwwwwwkk...",
    "..kwwwwwwrrrrr....kwwwwwkbbbbbk...kwwwwwwrrk.rr.....kkkkkkkk.........eeeeee..............kkkkkkkkwwwwwwwwwwwkskk..kk.........kk.kyyyyyykkbbbbbbk.....kkkkkk.....",
    "..kkkkkkkkkr......kkkkkkkkkkkkk...kkkkkkrrkk..rr................................................kwwwwwwwwwwwkkkk..kk.........kk.kyyyyyykkbbbbbbk................",
    "................................................................................................kkkkkkkkkkkkkkkk................kkkkkkkkkkkkkkkk................",
};

}  // namespace

// Zeros are separators. The ten non-zero commands match the ten pictures in count, so adding a
// button means adding a picture and widening the image by 16.
const std::vector<UINT>& ToolBarButtons() {
    static const std::vector<UINT> buttons = {ID_LOG_START, ID_LOG_STOP, ID_LOG_CLEAR, 0, ID_CLEAR_BUFFER, ID_REFRESH,
                                              0, ID_ADDRESS, ID_BUFFER, ID_FONT, ID_BACK_COLOR, 0, ID_TIMES_NEXT};
    return buttons;
}

// 160 is ten pictures of 16 pixels each; the static arrays keep the pointers valid after return.
CToolBarImage ToolBarImage() { return CToolBarImage{160, 16, kPalette, kRows}; }
