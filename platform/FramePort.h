// The services of a main frame window: title, status bar panes, placement and closing.
#pragma once

#include <string>

#include "platform/Types.h"

class IFramePort {
public:
    virtual ~IFramePort() = default;
    // Texts are code page 932.
    virtual void SetWindowText(const std::string& text) = 0;
    virtual std::string GetWindowText() const = 0;
    // Sets a status bar pane's text and repaints the pane at once.
    virtual void SetPaneText(int pane, const std::string& text) = 0;
    virtual std::string GetPaneText(int pane) const = 0;
    // The frame's outer rectangle in screen pixels, including its border, title, menu,
    // toolbar and status bar.
    virtual CRect GetWindowRect() const = 0;
    // Places the frame's outer rectangle; flags are SWP_* values.
    virtual void SetWindowPos(int x, int y, int cx, int cy, UINT flags) = 0;
    // Destroys the frame window and the view in it; the program's run then ends.
    virtual void DestroyWindow() = 0;
};
