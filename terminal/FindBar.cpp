/*
 * Turns the find bar's requests into work on a CBufferSearch and runs that work in slices from a
 * repeating timer. SetPattern and Step begin a find and run its first slice at once. Each timer
 * tick then runs one slice of the find while one goes on, else of the count, and the timer stops
 * once both are done. The search, the timer id, the compile error and the too-complex flag are
 * shared state, and StatusText reads them.
 */
#include "terminal/FindBar.h"

#include "platform/Format.h"
#include "res/ResourceIds.h"

CFindBar::CFindBar(const CScreenBuffer& buffer, IEventLoop& loop, const IResourceSource& resources)
    : m_search(buffer), m_resources(resources), m_timers(loop) {}

std::optional<CFindMatch> CFindBar::SetPattern(const std::string& text, CMatchOptions options, CPoint from) {
    CPatternError error;
    m_error.reset();
    m_bTooComplex = false;
    // A pattern that does not compile keeps its error for StatusText, and the find still begins
    // below.
    if (!m_search.SetPattern(text, options, &error)) m_error = error;
    m_search.BeginFind(from, EFindDirection::Forward);
    return FirstSlice();
}

std::optional<CFindMatch> CFindBar::Step(EFindDirection direction, CPoint from) {
    m_search.BeginStep(direction, from);
    return FirstSlice();
}

std::optional<CFindMatch> CFindBar::FirstSlice() {
    Slice();
    StartWork();
    // While the find goes on after this slice, nullopt is returned and OnTimer reports the match
    // later through the found listener.
    return m_search.Finding() ? std::nullopt : m_search.Current();
}

void CFindBar::Close() {
    m_search.SetPattern(std::string_view(), CMatchOptions{});
    m_error.reset();
    m_bTooComplex = false;
    StartWork();
}

void CFindBar::OnWrite(const CDamage& damage) {
    if (!Active()) return;
    m_search.OnWrite(damage);
    StartWork();
}

void CFindBar::OnClear() {
    if (!Active()) return;
    m_search.OnClear();
    StartWork();
    if (m_statusListener) m_statusListener();  // nothing left to count: no slice will say so
}

void CFindBar::StartWork() {
    // With no find going and the count done, the timer stops; otherwise a timer starts only when
    // none is pending, so repeated calls do not stack timers.
    if (!m_search.Finding() && m_search.CountComplete()) {
        m_timers.Cancel(m_nTimer);
        m_nTimer = 0;
        return;
    }
    if (!m_timers.IsPending(m_nTimer)) m_nTimer = m_timers.Repeat(1, [this] { OnTimer(); });
}

bool CFindBar::Slice() {
    const auto end = std::chrono::steady_clock::now() + kSliceTime;
    const auto timeUp = [end] { return std::chrono::steady_clock::now() >= end; };
    if (m_search.Finding())
        m_search.FindStep(kCountSlice, timeUp);
    else
        m_search.CountStep(kCountSlice, timeUp);
    // A pattern that gave up clears the search, so false here stops the timer.
    if (EndIfTooComplex()) return false;
    return m_search.Finding() || !m_search.CountComplete();
}

void CFindBar::OnTimer() {
    // This is read before the slice so that the found listener runs only on the tick where a find
    // ends.
    const bool finding = m_search.Finding();
    if (!Slice()) {
        m_timers.Cancel(m_nTimer);
        m_nTimer = 0;
    }
    if (finding && !m_search.Finding() && m_foundListener) m_foundListener(m_search.Current());
    if (m_statusListener) m_statusListener();
}

bool CFindBar::EndIfTooComplex() {
    if (!m_search.GaveUp()) return false;
    m_bTooComplex = true;
    m_search.SetPattern(std::string_view(), CMatchOptions{});
    return true;
}

std::string CFindBar::StatusText() {
    if (m_error) return FormatText(m_resources.LoadString(IDS_FIND_REGEX_ERROR), {static_cast<int>(m_error->offset), m_error->message});
    if (m_bTooComplex) return m_resources.LoadString(IDS_FIND_TOO_COMPLEX);
    if (!Active()) return std::string();
    const bool complete = m_search.CountComplete();
    if (complete && m_search.Count() == 0) return m_resources.LoadString(IDS_FIND_NONE);
    const long long ordinal = m_search.Ordinal();
    // An ordinal of zero or less shows "-" in place of the current match's place.
    const std::string place = ordinal > 0 ? std::to_string(ordinal) : std::string("-");
    return FormatText(m_resources.LoadString(complete ? IDS_FIND_COUNT : IDS_FIND_COUNTING),
                      {place, std::to_string(m_search.Count())});
}
