/*
 * A line's style runs are kept ordered by start, with none repeating the style before it. Edits
 * either append at the line's end or split a span out of the middle.
 */
#include "terminal/StyleRuns.h"

#include <algorithm>

namespace {

const CCellStyle kDefaultStyle{};

}  // namespace

const CCellStyle& CStyleRuns::At(size_t offset) const {
    // Finds the first run that starts after the offset, so the run just before it holds. With runs
    // at 0 and 5, offset 5 gives run 5 and offset 3 gives run 0.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                                        [](size_t at, const CStyleRun& run) { return at < run.begin; });
    return after == m_runs.begin() ? kDefaultStyle : (after - 1)->style;
}

void CStyleRuns::Append(size_t begin, const CCellStyle& style) {
    // The last run's bytes all written again: it goes.
    if (!m_runs.empty() && m_runs.back().begin == begin) m_runs.pop_back();
    const CCellStyle& before = m_runs.empty() ? kDefaultStyle : m_runs.back().style;
    if (before != style) m_runs.push_back(CStyleRun{begin, style});
}

void CStyleRuns::Split(size_t begin, size_t end, size_t size, const CCellStyle& style) {
    if (begin >= end) return;
    // The style at `end` is read before the runs are erased, so the bytes after the span keep it.
    const CCellStyle after = At(end);
    auto by = [](const CStyleRun& run, size_t at) { return run.begin < at; };
    const auto first = std::lower_bound(m_runs.begin(), m_runs.end(), begin, by);
    auto last = first;
    while (last != m_runs.end() && last->begin <= end) ++last;
    auto at = m_runs.erase(first, last);
    const CCellStyle& before = at == m_runs.begin() ? kDefaultStyle : (at - 1)->style;
    if (before != style) at = m_runs.insert(at, CStyleRun{begin, style}) + 1;
    if (end < size && after != style) m_runs.insert(at, CStyleRun{end, after});
}

void CStyleRuns::Shift(size_t at, size_t count) {
    for (CStyleRun& run : m_runs)
        if (run.begin >= at) run.begin += count;
}

void CStyleRuns::Remove(size_t at, size_t count) {
    for (CStyleRun& run : m_runs) {
        // Runs inside the removed bytes move to `at`. For Remove(2, 3), runs at 4 and 5 go to 2
        // and a run at 7 goes to 4. Normalize then keeps the last of any runs that now share a
        // start.
        if (run.begin > at + count)
            run.begin -= count;
        else if (run.begin > at)
            run.begin = at;
    }
    Normalize();
}

void CStyleRuns::Normalize() {
    std::vector<CStyleRun> kept;
    for (const CStyleRun& run : m_runs) {
        // Of runs that start at one byte, the last holds.
        if (!kept.empty() && kept.back().begin == run.begin) kept.pop_back();
        const CCellStyle& before = kept.empty() ? kDefaultStyle : kept.back().style;
        if (run.style != before) kept.push_back(run);
    }
    m_runs.swap(kept);
}
