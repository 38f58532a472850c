// The find bar's work without its window: the search the bar's text and options ask for,
// the find and the count of all matches run a slice at a time from a repeating timer
// (typing in the bar, keys to the board and output keep flowing while a large buffer or a
// costly pattern is searched), and the text the bar shows: "3 of 12", the count so far while
// counting, "No matches", why a regular expression does not compile, or that it is too
// complex (on some line it needed more steps than a line may take: see CPcre2Pattern),
// which ends the search as a pattern that does not compile does.
#pragma once

#include <chrono>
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
    // Bytes looked at per slice of the find or the count: about a millisecond of plain text.
    static constexpr size_t kCountSlice = 512 * 1024;
    // A slice also ends once it took this long (a costly pattern): the work's own time.
    static constexpr std::chrono::milliseconds kSliceTime{10};

    CFindBar(const CScreenBuffer& buffer, IEventLoop& loop, const IResourceSource& resources);

    // Runs after the status text changed outside a call into this object (a slice).
    void SetStatusListener(std::function<void()> listener) { m_statusListener = std::move(listener); }
    // Runs when a find that needed more than its first slice ended, with its match or none.
    void SetFoundListener(std::function<void(const std::optional<CFindMatch>&)> listener) {
        m_foundListener = std::move(listener);
    }

    // A new text or options: the first match at or after `from` (the top of the view)
    // becomes the current one, and the count starts again. The first slice of the find runs
    // at once: its match, if that found it; else the found listener tells.
    std::optional<CFindMatch> SetPattern(const std::string& text, CMatchOptions options, CPoint from);
    // The match after or before the current one; from `from` while there is none. As above.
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
    // Runs the first slice of a find just begun and leaves the rest to the timer.
    std::optional<CFindMatch> FirstSlice();
    void StartWork();
    // One slice: of the find while one goes on, else of the count. False once both are done.
    bool Slice();
    void OnTimer();
    // A pattern that gave up on a line ends the search.
    bool EndIfTooComplex();

    CBufferSearch m_search;
    const IResourceSource& m_resources;
    CTimerSet m_timers;
    int m_nTimer = 0;
    std::optional<CPatternError> m_error;
    bool m_bTooComplex = false;
    std::function<void()> m_statusListener;
    std::function<void(const std::optional<CFindMatch>&)> m_foundListener;
};
