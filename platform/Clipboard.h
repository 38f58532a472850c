// The clipboard and the X primary selection (the text last selected, pasted with the
// middle button) as plain text in code page 932. The window system may hold Unicode: the
// backend converts both ways.
#pragma once

#include <string>
#include <vector>

enum class EClipboard { Clipboard, PrimarySelection };

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False when the clipboard cannot be opened.
    virtual bool SetText(const std::string& text, EClipboard which = EClipboard::Clipboard) = 0;
    // False when it holds no text. Characters code page 932 cannot hold come back as "?",
    // their code points listed in *unmappable.
    virtual bool GetText(std::string& text, std::vector<char32_t>* unmappable, EClipboard which = EClipboard::Clipboard) = 0;
};
