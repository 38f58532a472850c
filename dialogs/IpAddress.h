// Dotted address text as the 32-bit value an address control holds, first part in the
// high byte.
#pragma once

#include <string>

#include "platform/Types.h"

DWORD ParseIPAddress(const char* text);
// The value as "%d.%d.%d.%d", highest byte first.
std::string FormatIPAddress(DWORD address);
