// Common dialogs and clipboard of the headless backend: each dialog answers with what
// the test scripted for it (or Cancel) and records that it was shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/CommonDialogs.h"

struct CFontAnswer {
    LOGFONTA font;
    int pointSizeTenths;
    COLORREF colour;
};

class CHeadlessCommonDialogs : public ICommonDialogs {
public:
    void AnswerFont(std::optional<CFontAnswer> answer) { m_font = std::move(answer); }
    void AnswerColor(std::optional<COLORREF> answer) { m_colour = answer; }
    void AnswerOpenFile(std::optional<std::string> path) { m_file = std::move(path); }
    void AnswerFolder(std::optional<std::string> folder) { m_folder = std::move(folder); }
    // What each dialog was started with, e.g. "Font(Terminal,6..24)", "Folder(title,start)".
    const std::vector<std::string>& Shown() const { return m_shown; }

    bool ChooseFont(LOGFONTA& lf, int& pointSizeTenths, COLORREF& colour, int minPoints, int maxPoints) override;
    bool ChooseColor(COLORREF& colour) override;
    bool GetOpenFileName(const std::string& defaultExtension, const std::string& filter, std::string& path) override;
    bool BrowseForFolder(const std::string& title, const std::string& start, std::string& folder) override;

private:
    std::optional<CFontAnswer> m_font;
    std::optional<COLORREF> m_colour;
    std::optional<std::string> m_file;
    std::optional<std::string> m_folder;
    std::vector<std::string> m_shown;
};

class CHeadlessClipboard : public IClipboard {
public:
    // The clipboard (or the primary selection) as the window system holds it: UTF-8 text,
    // or nothing.
    void SetSystemText(std::optional<std::string> utf8, EClipboard which = EClipboard::Clipboard) {
        m_text[Index(which)] = std::move(utf8);
    }
    const std::optional<std::string>& SystemText(EClipboard which = EClipboard::Clipboard) const { return m_text[Index(which)]; }
    void SetUnavailable(bool unavailable) { m_bUnavailable = unavailable; }

    bool SetText(const std::string& text, EClipboard which = EClipboard::Clipboard) override;
    bool GetText(std::string& text, std::vector<char32_t>* unmappable,
                 EClipboard which = EClipboard::Clipboard) override;

private:
    static size_t Index(EClipboard which) { return which == EClipboard::Clipboard ? 0 : 1; }

    std::optional<std::string> m_text[2];
    bool m_bUnavailable = false;
};
