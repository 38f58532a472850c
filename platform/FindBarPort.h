// The find bar of a main frame: a strip under the view with a text field, two options
// (regular expression, match case), the result text ("3 of 12", an error) and buttons
// for the previous and next match. Texts are code page 932.
#pragma once

#include <string>

// What the user does in the bar.
class IFindBarEvents {
public:
    virtual ~IFindBarEvents() = default;
    // The text or an option changed.
    virtual void OnFindChanged(const std::string& text, bool regex, bool matchCase) = 0;
    // Enter (next) or Shift+Enter (previous), or their buttons.
    virtual void OnFindStep(bool backward) = 0;
    // Escape or the close button: the bar has hidden itself.
    virtual void OnFindClosed() = 0;
};

// The bar's fixed texts, in the user-interface language.
struct CFindBarTexts {
    std::string label;
    std::string regex;
    std::string matchCase;
    std::string previous;
    std::string next;
    std::string close;
};
