// The styles of a line's bytes as runs: each run starts at a byte offset and lasts up to
// the next run (the last one to the end of the line); bytes before the first run have the
// default style. A line that never had a colour holds no run and costs nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "terminal/CellStyle.h"

struct CStyleRun {
    size_t begin;
    CCellStyle style;
};

class CStyleRuns {
public:
    bool Empty() const { return m_runs.empty(); }
    const std::vector<CStyleRun>& Runs() const { return m_runs; }
    void Clear() { m_runs.clear(); }
    void Swap(CStyleRuns& other) { m_runs.swap(other.m_runs); }

    // The style of the byte at `offset`.
    const CCellStyle& At(size_t offset) const;
    // Gives the bytes [begin, end) of a line of `size` bytes the style.
    void Set(size_t begin, size_t end, size_t size, const CCellStyle& style) {
        // Plain text, or text appended in the style of the line's end: nothing to note.
        if (m_runs.empty() ? style.IsDefault() : end >= size && begin >= m_runs.back().begin && m_runs.back().style == style)
            return;
        if (end >= size && (m_runs.empty() || begin >= m_runs.back().begin))
            Append(begin, style);
        else
            Split(begin, end, size, style);
    }
    // `count` bytes were inserted before the byte at `at`: they take the style of the byte
    // before them.
    void Insert(size_t at, size_t count) {
        if (!m_runs.empty()) Shift(at, count);
    }
    // The bytes [at, at + count) were removed.
    void Erase(size_t at, size_t count) {
        if (!m_runs.empty()) Remove(at, count);
    }

private:
    void Shift(size_t at, size_t count);
    void Remove(size_t at, size_t count);
    // The bytes from `begin` to the line's end, none of them before the last run.
    void Append(size_t begin, const CCellStyle& style);
    void Split(size_t begin, size_t end, size_t size, const CCellStyle& style);
    // Drops runs that start where the next one does or repeat the style before them.
    void Normalize();

    std::vector<CStyleRun> m_runs;  // ordered by `begin`
};
