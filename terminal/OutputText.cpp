// The output interpreter's entry point: the screen buffer interprets the received bytes,
// the view logs each completed line, scrolls the current line into view and requests the
// repaint of exactly the area that changed.
#include <algorithm>
#include <climits>

#include "terminal/KestrelView.h"

void CKestrelView::OnLineCompleted(const CBufferLine& line) {
    if (m_pHost && m_pHost->IsLogging() && m_settings.m_bLogRaw == 0) m_pHost->WriteLogLine(LogLineText(line));
    if (m_attention.Empty() || line.kind != LineKind::Text) return;
    const int before = m_attention.CountSinceMark();
    m_attention.OnLineCompleted(line.text);
    if (m_attention.CountSinceMark() != before) ShowAttentionCount();
}

std::string CKestrelView::LogLineText(const CBufferLine& line) const {
    // TSLOG 1 and 2 are the gutter's first two modes with a time.
    const int mode = m_settings.m_nTimeLog;
    const std::string time = mode == 0 ? std::string() : m_lineTimes.TimeOf(static_cast<TimeView>(mode), line.Time(), {});
    return time.empty() ? line.text : time + " " + line.text;
}

void CKestrelView::OutputText(const char* text, int length) {
    // The raw log takes every byte, those the screen drops too.
    if (m_pHost && m_pHost->IsLogging() && m_settings.m_bLogRaw != 0) m_pHost->WriteLogBytes(text, length);
    // A chunk without a byte to interpret repaints nothing. (A negative length still
    // repaints the cursor's cell, as every other call does.)
    if (length >= 0 && CScreenBuffer::HoldsNoData(text, length)) return;
    const int line = m_buffer.CurLine();
    const bool hadTime = line < m_buffer.LineCount() && m_buffer.LineAt(line).Time().IsSet();
    const CDamage damage = m_buffer.Write(text, length, LineTimeNow());
    FollowLineCount();
    m_find.OnWrite(damage);
    RepaintAfterOutput(damage);
    // The line that got its first byte shows its time in the gutter now (lines completed
    // by a line feed are repainted whole).
    if (!hadTime && m_lineTimes.GutterCells() > 0 && line == m_buffer.CurLine()) {
        const long long h = std::max(m_tm.tmHeight, 1);
        const long long y = h * line - m_ptPos.y;
        const long long left = -static_cast<long long>(m_ptPos.x);
        InvalidateDocRect(left, y, left + GutterWidth(), y + h);
    }
}

void CKestrelView::InvalidateDocRect(long long left, long long top, long long right, long long bottom) {
    CRect rect{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
    InvalidateRect(&rect, TRUE);
}

bool CKestrelView::IsLineWhollyInView(int line) const {
    const long long h = std::max(m_tm.tmHeight, 1);
    const long long top = h * line - m_ptPos.y;
    return top >= 0 && top + h <= GetClientRect().Height();
}

long long CKestrelView::ScrollCurrentLineToBottom() {
    const int h = std::max(m_tm.tmHeight, 1);
    const int height = GetClientRect().Height();
    long long target = (static_cast<long long>(m_buffer.CurLine()) - height / h + 1) * h - height % h;
    target = std::max<long long>(std::min<long long>(target, m_sizeTotal.cy), 0);
    const long long delta = target - m_ptPos.y;
    if (delta != 0) {
        m_ptPos.y = static_cast<int>(target);
        ScrollWindow(0, ClampToInt(-delta));
        SetScrollPos(SB_VERT, m_ptPos.y, TRUE);
    }
    return delta;
}

void CKestrelView::RepaintAfterOutput(const CDamage& damage) {
    const long long h = std::max(m_tm.tmHeight, 1);
    const long long w = m_tm.tmAveCharWidth;
    const long long sx = TextOriginX();
    const int cur = m_buffer.CurLine();
    // When the rest of the line moved, up to the right edge.
    const long long right = damage.restShifted ? GetClientRect().right : w * damage.maxColumn - sx;

    if (damage.lineFeeds == 0 && IsLineWhollyInView(cur)) {
        const long long y = h * cur - m_ptPos.y;
        InvalidateDocRect(w * damage.minColumn - sx, y, right, y + h);
        return;
    }

    const long long delta = ScrollCurrentLineToBottom();
    const int start = damage.firstLine;
    const int d = cur - start;
    const long long y0 = m_ptPos.y;
    if (d >= 1) {
        if (damage.linesDropped == 0)
            InvalidateDocRect(0, h * start - y0, right, h * (cur + 1) - y0);
        else
            Invalidate(TRUE);  // lines were dropped from the top as well
    } else if (delta != 0 && damage.lineFeeds == 0) {
        // The band the scroll uncovered is repainted by the window system.
        InvalidateDocRect(0, h * (start - 1) - y0, right, h * start - y0);
    } else if (delta == 0) {
        const int nLF = damage.lineFeeds;
        if (nLF > 0) {
            // Line feeds into a full buffer: the contents move up by the lines dropped.
            ScrollWindow(0, ClampToInt(-nLF * h));
            SetScrollPos(SB_VERT, static_cast<int>(y0), TRUE);
        }
        const long long y = std::max<long long>(0, h * (start - nLF) - y0);
        InvalidateDocRect(0, y, right, y + (nLF + 1) * h);
    } else {
        // Scrolled back to the end while a full buffer dropped lines: every visible
        // line changed.
        Invalidate(TRUE);
    }
}

void CKestrelView::ClearBuffer() {
    m_buffer.Clear();
    m_find.OnClear();
    const int old = m_ptPos.y;
    m_ptPos.y = 0;
    if (old != 0) {
        ScrollWindow(0, old);
        SetScrollPos(SB_VERT, 0, TRUE);
    }
    FollowLineCount();
    PlaceCaret();
    Invalidate(TRUE);
}
