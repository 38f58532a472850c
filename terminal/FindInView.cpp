// The find bar's wiring in the view: the bar's text and keys reach the search, a match
// found is scrolled into view and the highlights repainted, and the bar shows the count.
#include <algorithm>
#include <climits>

#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "terminal/KestrelView.h"

void CKestrelView::OnCmdFind() {
    // Without a host or a frame port there is no bar to show, so the command does nothing.
    IFramePort* port = m_pHost ? m_pHost->Frame().GetPort() : nullptr;
    if (!port) return;
    auto text = [this](unsigned id) { return m_resources.LoadString(id); };
    port->ShowFindBar(*this, CFindBarTexts{text(IDS_FIND_LABEL), text(IDS_FIND_REGEX), text(IDS_FIND_MATCH_CASE),
                                           text(IDS_FIND_PREVIOUS), text(IDS_FIND_NEXT), text(IDS_FIND_CLOSE)});
    UpdateFindStatus();
}

void CKestrelView::OnFindChanged(const std::string& text, bool regex, bool matchCase) {
    // Each change of text or options restarts the search from the top row in view.
    ShowFindResult(m_find.SetPattern(text, CMatchOptions{regex, matchCase}, TopOfView()));
}

void CKestrelView::OnFindStep(bool backward) {
    ShowFindResult(m_find.Step(backward ? EFindDirection::Backward : EFindDirection::Forward, TopOfView()));
}

void CKestrelView::OnFindClosed() {
    m_find.Close();
    // This repaints the whole view so the cleared highlights go away, then gives the keyboard back
    // to the view.
    Invalidate(TRUE);
    SetFocus();
}

void CKestrelView::ShowFindResult(const std::optional<CFindMatch>& match) {
    // The view scrolls only when the match's line is not wholly visible.
    if (match && !IsLineWhollyInView(match->line)) CentreLine(match->line);
    Invalidate(TRUE);
    UpdateFindStatus();
}

void CKestrelView::UpdateFindStatus() {
    if (IFramePort* port = m_pHost ? m_pHost->Frame().GetPort() : nullptr) port->SetFindStatus(m_find.StatusText());
}

// The max with 1 keeps a zero line height from dividing by zero.
CPoint CKestrelView::TopOfView() const { return CPoint{0, m_ptPos.y / std::max(m_tm.tmHeight, 1)}; }

void CKestrelView::CentreLine(int line) {
    const long long h = std::max(m_tm.tmHeight, 1);
    const long long rows = GetClientRect().Height() / h;
    const long long y = (static_cast<long long>(line) - rows / 2) * h;
    ScrollToY(static_cast<int>(std::clamp<long long>(y, 0, INT_MAX)));
}
