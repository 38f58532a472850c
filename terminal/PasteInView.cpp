// Paste to the board from the clipboard or, with the middle button, the primary selection:
// NULs are dropped, characters code page 932 cannot hold are listed before anything is
// sent, line ends follow the user's rule, and a text of several lines can go a line at a
// time (CPastePacer) with its progress in the status bar.
#include <algorithm>
#include <cstdio>

#include "platform/Format.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "terminal/KestrelView.h"

namespace {

// "U+00E9 U+1F600": each character once, in the order met; the rest as "...".
std::string CodePointList(const std::vector<char32_t>& points) {
    constexpr size_t kShown = 16;
    std::vector<char32_t> distinct;
    for (char32_t c : points)
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    std::string list;
    for (size_t i = 0; i < distinct.size() && i < kShown; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%sU+%04X", i ? " " : "", static_cast<unsigned>(distinct[i]));
        list += code;
    }
    if (distinct.size() > kShown) list += " ...";
    return list;
}

}  // namespace

void CKestrelView::PasteText() { Paste(EClipboard::Clipboard); }

void CKestrelView::OnMButtonDown(UINT /*flags*/, CPoint /*pt*/) { Paste(EClipboard::PrimarySelection); }

void CKestrelView::Paste(EClipboard which) {
    // One paste at a time: a second one while a paced paste runs would be mixed into it.
    if (m_session.IsPasting()) return;
    std::string text;
    std::vector<char32_t> unmappable;
    if (!m_platform.Clipboard().GetText(text, &unmappable, which)) return;
    // NULs are dropped, as received ones are: the rest of the text goes.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (text.empty()) return;
    // All or nothing: a paste the connection cannot take whole is not begun.
    if (const IConnection* connection = m_session.Connection(); connection && text.size() > connection->SendRoom()) {
        MessageBox(FormatText(m_resources.LoadString(IDS_PASTE_TOO_LARGE), {text.size(), connection->SendRoom()}),
                   MB_ICONERROR | MB_OK);
        return;
    }
    if (!unmappable.empty() &&
        MessageBox(FormatText(m_resources.LoadString(IDS_PASTE_UNMAPPABLE_ASK), {CodePointList(unmappable)}),
                   MB_ICONWARNING | MB_OKCANCEL) != IDOK)
        return;
    text = ApplyPasteLineEnds(text, m_settings.m_nPasteLineEnds == 1);
    std::vector<std::string> lines = SplitPasteLines(text);
    bool paced = false;
    if (lines.size() > 1 && m_settings.m_nPastePace == kPastePaceAlways) paced = true;
    if (lines.size() > 1 && m_settings.m_nPastePace == kPastePaceAsk) {
        const int answer = MessageBox(FormatText(m_resources.LoadString(IDS_PASTE_ASK_PACE), {static_cast<int>(lines.size())}),
                                      MB_ICONQUESTION | MB_YESNOCANCEL);
        if (answer == IDCANCEL) return;
        paced = answer == IDYES;
    }
    // Enter records the typed and pasted text as one history entry.
    m_strInputLine += text;
    if (paced)
        m_session.StartPaste(std::move(lines), m_settings.m_nPasteDelay);
    else
        m_session.SendString(text.data(), static_cast<int>(text.size()));
}
