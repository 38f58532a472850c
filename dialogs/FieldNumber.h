// Numbers read from a dialog's text fields.
#pragma once

#include <string>

// Reads an unsigned decimal number at the start of the field's text (at most 63
// characters, as a field holds); a text that does not begin with one leaves value as it was.
void ReadUnsignedField(const std::string& text, int& value);
