// The services of a main frame window: title, status bar panes, placement and closing.
#pragma once

#include <string>
#include <vector>

#include "platform/FindBarPort.h"
#include "platform/Menu.h"
#include "platform/Types.h"

// A key combination that runs a command.
struct CAccelerator {
    UINT key;  // virtual-key code
    bool ctrl;
    bool shift;
    bool alt;
    UINT command;
};

// The toolbar's pictures: one strip of 16 by 16 images, one per button in order, as
// rows of palette letters.
struct CToolBarImage {
    int width;
    int height;
    const char* const* palette;  // "c #RRGGBB" per letter c; '.' is transparent
    const char* const* rows;
};

class IFramePort {
public:
    virtual ~IFramePort() = default;
    // Texts are code page 932.
    virtual void SetWindowText(const std::string& text) = 0;
    virtual std::string GetWindowText() const = 0;
    // Sets a status bar pane's text and repaints the pane at once.
    virtual void SetPaneText(int pane, const std::string& text) = 0;
    virtual std::string GetPaneText(int pane) const = 0;
    // Widens a pane of fixed width so that each of these texts shows whole in the status
    // bar's font.
    virtual void FitPaneToTexts(int pane, const std::vector<std::string>& texts) = 0;
    // The frame's outer rectangle in screen pixels, including its border, title, menu,
    // toolbar and status bar.
    virtual CRect GetWindowRect() const = 0;
    // Neither maximized, full screen nor minimized: the window has the size it was given.
    virtual bool IsRestored() const = 0;
    // Places the frame's outer rectangle; flags are SWP_* values.
    virtual void SetWindowPos(int x, int y, int cx, int cy, UINT flags) = 0;
    // Shows the menu in the menu bar (again, after the frame changed it).
    virtual void SetMenu(const CMenu& menu) = 0;
    // The toolbar's buttons in order, 0 for a separator.
    virtual void SetToolBar(const std::vector<UINT>& buttons, const CToolBarImage& image) = 0;
    virtual void SetAccelerators(const std::vector<CAccelerator>& accelerators) = 0;
    virtual void ShowWindow() = 0;
    // Shows the find bar with the focus in its text field (its text selected), reporting to
    // `events` until it is hidden; shown already, it only takes the focus.
    virtual void ShowFindBar(IFindBarEvents& events, const CFindBarTexts& texts) = 0;
    // Hides the bar (no OnFindClosed) and gives the focus back to the view.
    virtual void HideFindBar() = 0;
    virtual void SetFindStatus(const std::string& text) = 0;
    // Destroys the frame window and the view in it; the program's run then ends.
    virtual void DestroyWindow() = 0;
};
