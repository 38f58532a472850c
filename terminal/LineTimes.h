// The time of each line as the gutter left of the text shows it, the log writes it and the
// copy with times puts it: the time of day, the time from the mark (the last connect, the
// last board reset, or a moment the user chose), or the time from the line before. No window:
// the view draws the texts it gives.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/BufferLine.h"
#include "terminal/ScreenBuffer.h"

// The gutter's modes, as TSVIEW stores them.
enum class TimeView { Off = 0, Absolute = 1, Relative = 2, Delta = 3 };
constexpr int kTimeViewCount = 4;

class CLineTimes {
public:
    // A time takes 12 cells ("HH:MM:SS.mmm"), the gutter one more to set it off the text.
    static constexpr int kTextCells = 12;
    static constexpr int kGutterCells = kTextCells + 1;

    TimeView Mode() const { return m_mode; }
    void SetMode(TimeView mode) { m_mode = mode; }
    // Cells the gutter takes: none while it is off.
    int GutterCells() const { return m_mode == TimeView::Off ? 0 : kGutterCells; }

    long long Mark() const { return m_mark; }
    void SetMark(long long monoMs) { m_mark = monoMs; }

    // A time in `mode` (`before`: the line before's, for the delta), or empty when there is
    // none to show.
    std::string TimeOf(TimeView mode, CLineTime time, CLineTime before) const;
    // Line `index`'s time in `mode`, right-aligned in kTextCells cells; blank when the line
    // has no time (or, for the delta, the line before has none).
    std::string Text(TimeView mode, const CScreenBuffer& buffer, int index) const;
    // The gutter's text of a line in the current mode.
    std::string Text(const CScreenBuffer& buffer, int index) const { return Text(m_mode, buffer, index); }
    // The text between two cells with each line's time before it (the gutter's mode, or the
    // time of day while the gutter is off), CR LF between lines.
    std::string TextWithTimes(const CScreenBuffer& buffer, CPoint a, CPoint b) const;

private:
    TimeView m_mode = TimeView::Off;
    long long m_mark = 0;
};

// An interval as seconds with milliseconds and its sign: "+5.204", "-0.040"; from 10^7 s
// (115 days) on, as days, hours and minutes ("+115d17:46"), so that it never takes more
// than the gutter's 12 cells.
std::string FormatInterval(long long ms);
