/*
 * Answers the common dialogs and the clipboard from values a test has set. Each dialog first
 * appends a line naming what it was started with to m_shown. It then either writes the scripted
 * answer and returns true, or returns false as if cancelled. Answers are kept, not used up, so one
 * answer serves every later call. The clipboard holds UTF-8 text in two slots and converts to and
 * from code page 932 at each call.
 */
#include "platform/headless/HeadlessCommonDialogs.h"

#include "platform/Cp932.h"

bool CHeadlessCommonDialogs::ChooseFont(LOGFONTA& lf, int& pointSizeTenths, COLORREF& colour, int minPoints,
                                        int maxPoints) {
    // The face name is converted to UTF-8 for the record, giving e.g. "Font(Terminal,6..24)".
    m_shown.push_back("Font(" + Utf8FromCp932(lf.lfFaceName) + "," + std::to_string(minPoints) + ".." +
                      std::to_string(maxPoints) + ")");
    if (!m_font) return false;
    lf = m_font->font;
    pointSizeTenths = m_font->pointSizeTenths;
    colour = m_font->colour;
    return true;
}

bool CHeadlessCommonDialogs::ChooseColor(COLORREF& colour) {
    // The colour is recorded in decimal, so RGB(255, 0, 0) appears as "Color(255)".
    m_shown.push_back("Color(" + std::to_string(colour) + ")");
    if (!m_colour) return false;
    colour = *m_colour;
    return true;
}

bool CHeadlessCommonDialogs::GetOpenFileName(const std::string& defaultExtension, const std::string& filter,
                                             std::string& path) {
    // The extension and filter are recorded as given, with no conversion, unlike the other
    // dialogs.
    m_shown.push_back("OpenFile(" + defaultExtension + "," + filter + ")");
    if (!m_file) return false;
    // Scripted paths are UTF-8; the caller receives code page 932.
    path = Cp932FromUtf8(*m_file);
    return true;
}

bool CHeadlessCommonDialogs::BrowseForFolder(const std::string& title, const std::string& start,
                                             std::string& folder) {
    m_shown.push_back("Folder(" + Utf8FromCp932(title) + "," + Utf8FromCp932(start) + ")");
    if (!m_folder) return false;
    folder = Cp932FromUtf8(*m_folder);
    return true;
}

bool CHeadlessClipboard::SetText(const std::string& text, EClipboard which) {
    // While unavailable, a set changes nothing and the held text stays.
    if (m_bUnavailable) return false;
    m_text[Index(which)] = Utf8FromCp932(text);
    return true;
}

bool CHeadlessClipboard::GetText(std::string& text, std::vector<char32_t>* unmappable, EClipboard which) {
    const std::optional<std::string>& held = m_text[Index(which)];
    if (m_bUnavailable || !held) return false;
    // Characters that code page 932 cannot hold are reported through `unmappable`.
    text = Cp932FromUtf8(*held, unmappable);
    return true;
}
