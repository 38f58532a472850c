/*
 * Reads the leading unsigned number from at most 63 characters with sscanf, and stores it as an
 * int only when sscanf read one.
 */
#include "dialogs/FieldNumber.h"

#include <cstdio>

void ReadUnsignedField(const std::string& text, int& value) {
    unsigned number = 0;
    if (std::sscanf(text.substr(0, 63).c_str(), "%u", &number) == 1) value = static_cast<int>(number);
}
