// The window system's common dialogs: font, colour, open-file and folder browser.
// Texts and paths are code page 932.
#pragma once

#include <string>

#include "platform/Font.h"
#include "platform/Types.h"

class ICommonDialogs {
public:
    virtual ~ICommonDialogs() = default;

    // The font dialog, starting from lf and the colour; sizes offered from minPoints to
    // maxPoints. On OK, lf describes the choice (face, character set, height for the
    // chosen size at the screen's resolution, weight, italic, underline, strike-out),
    // pointSizeTenths is the chosen size in tenths of a point and colour the text colour.
    virtual bool ChooseFont(LOGFONTA& lf, int& pointSizeTenths, COLORREF& colour, int minPoints, int maxPoints) = 0;
    // The colour dialog, starting at colour; on OK colour is the choice.
    virtual bool ChooseColor(COLORREF& colour) = 0;
    // The open-file dialog. filter: "description|patterns|description|patterns||".
    virtual bool GetOpenFileName(const std::string& defaultExtension, const std::string& filter,
                                 std::string& path) = 0;
    // The folder browser with its title, opening at start; on OK folder is the choice.
    virtual bool BrowseForFolder(const std::string& title, const std::string& start, std::string& folder) = 0;
};
