#include "terminal/FindBar.h"

#include "platform/Format.h"
#include "res/ResourceIds.h"

CFindBar::CFindBar(const CScreenBuffer& buffer, IEventLoop& loop, const IResourceSource& resources)
    : m_search(buffer), m_resources(resources), m_timers(loop) {}

std::optional<CFindMatch> CFindBar::SetPattern(const std::string& text, CMatchOptions options, CPoint from) {
    CPatternError error;
    m_error.reset();
    if (!m_search.SetPattern(text, options, &error)) m_error = error;
    StartCount();
    return m_search.Find(from, EFindDirection::Forward);
}

std::optional<CFindMatch> CFindBar::Step(EFindDirection direction, CPoint from) { return m_search.Step(direction, from); }

void CFindBar::Close() {
    m_search.SetPattern(std::string_view(), CMatchOptions{});
    m_error.reset();
    StartCount();
}

void CFindBar::OnWrite(const CDamage& damage) {
    if (!Active()) return;
    m_search.OnWrite(damage);
    StartCount();
}

void CFindBar::OnClear() {
    if (!Active()) return;
    m_search.OnClear();
    StartCount();
    if (m_statusListener) m_statusListener();  // nothing left to count: no slice will say so
}

void CFindBar::StartCount() {
    if (m_search.CountComplete()) {
        m_timers.Cancel(m_nCountTimer);
        m_nCountTimer = 0;
        return;
    }
    if (!m_timers.IsPending(m_nCountTimer)) m_nCountTimer = m_timers.Repeat(1, [this] { CountSlice(); });
}

void CFindBar::CountSlice() {
    if (m_search.CountStep(kCountSlice)) {
        m_timers.Cancel(m_nCountTimer);
        m_nCountTimer = 0;
    }
    if (m_statusListener) m_statusListener();
}

std::string CFindBar::StatusText() {
    if (m_error) return FormatText(m_resources.LoadString(IDS_FIND_REGEX_ERROR), {static_cast<int>(m_error->offset), m_error->message});
    if (!Active()) return std::string();
    const bool complete = m_search.CountComplete();
    if (complete && m_search.Count() == 0) return m_resources.LoadString(IDS_FIND_NONE);
    const long long ordinal = m_search.Ordinal();
    const std::string place = ordinal > 0 ? std::to_string(ordinal) : std::string("-");
    return FormatText(m_resources.LoadString(complete ? IDS_FIND_COUNT : IDS_FIND_COUNTING),
                      {place, std::to_string(m_search.Count())});
}
