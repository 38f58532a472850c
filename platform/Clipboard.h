// The clipboard as plain text in code page 932 with CR LF between lines. The window
// system may hold Unicode: the backend converts both ways.
#pragma once

#include <string>

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False when the clipboard cannot be opened.
    virtual bool SetText(const std::string& text) = 0;
    // False when the clipboard holds no text. Characters code page 932 cannot hold come
    // back as "?", counted in *unmappable.
    virtual bool GetText(std::string& text, int* unmappable) = 0;
};
