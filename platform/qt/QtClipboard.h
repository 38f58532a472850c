// The clipboard of the Qt backend: code page 932 text in, Unicode text on the clipboard.
#pragma once

#include "platform/Clipboard.h"

class CQtClipboard : public IClipboard {
public:
    bool SetText(const std::string& text, EClipboard which = EClipboard::Clipboard) override;
    bool GetText(std::string& text, std::vector<char32_t>* unmappable,
                 EClipboard which = EClipboard::Clipboard) override;
};
