// A serial line's settings in the kernel's own termios2 record, which carries any rate
// (through BOTHER) where the C library's termios knows only the Bxxx constants. Only the
// serial port and its test include this: <asm/termbits.h> cannot stand beside <termios.h>.
#pragma once

#include <asm/termbits.h>

#include "platform/SerialSettings.h"

// Puts the settings into a record read from the device, in raw mode (as cfmakeraw, with
// no input checks and no flow control but what is asked): the receiver on, the modem's
// carrier ignored, reads that return as soon as a byte has come.
void PutLineSettings(termios2& record, const SerialSettings& settings);

// Whether a driver took the settings asked for: drivers round a rate to what their clock
// makes (within 3 % is taken) and drop a character format they lack without a word. A
// pseudo-terminal always makes its line 8 bits without parity (bytes pass whole), so
// for one those two are not compared.
bool LineSettingsTaken(const termios2& asked, const termios2& taken, bool pseudoTerminal);
