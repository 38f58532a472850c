// The find bar's work without its window: the search the bar's text and options ask for,
// the count of all matches run a slice at a time from a repeating timer (typing in the bar
// and output keep flowing while a large buffer is counted), and the text the bar shows:
// "3 of 12", the count so far while counting, "No matches", or why a regular expression
// does not compile.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/ResourceFormat.h"
#include "platform/TimerSet.h"
#include "terminal/BufferSearch.h"

class CFindBar {
public:
    // Bytes looked at per slice of the count: about a millisecond of plain text.
    static constexpr size_t kCountSlice = 512 * 1024;

    CFindBar(const CScreenBuffer& buffer, IEventLoop& loop, const IResourceSource& resources);

    // Runs after the status text changed outside a call into this object (a count slice).
    void SetStatusListener(std::function<void()> listener) { m_statusListener = std::move(listener); }

    // A new text or options: the first match at or after `from` (the top of the view)
    // becomes the current one, and the count starts again.
    std::optional<CFindMatch> SetPattern(const std::string& text, CMatchOptions options, CPoint from);
    // The match after or before the current one; from `from` while there is none.
    std::optional<CFindMatch> Step(EFindDirection direction, CPoint from);
    // Ends the search: no matches, no count.
    void Close();
    bool Active() const { return m_search.Active(); }
    const std::optional<CFindMatch>& Current() const { return m_search.Current(); }
    std::vector<CFindMatch> MatchesIn(int first, int last) { return m_search.MatchesIn(first, last); }

    // The buffer changed: matches follow it and the lines that changed are counted again.
    void OnWrite(const CDamage& damage);
    void OnClear();

    std::string StatusText();

private:
    void StartCount();
    void CountSlice();

    CBufferSearch m_search;
    const IResourceSource& m_resources;
    CTimerSet m_timers;
    int m_nCountTimer = 0;
    std::optional<CPatternError> m_error;
    std::function<void()> m_statusListener;
};
