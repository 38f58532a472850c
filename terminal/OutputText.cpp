// The screen buffer's output interpreter: carriage return, line feed, backspace and tab,
// Shift_JIS double-byte characters kept whole, the line limit, the log of completed lines
// and the repaint of exactly the area that changed.
#include <algorithm>
#include <climits>
#include <cstring>

#include "frame/MainFrame.h"
#include "platform/Cp932.h"
#include "terminal/KestrelView.h"

namespace {

// The bytes the interpreter acts on; every other byte is stored as it is.
bool IsControl(unsigned char b) { return b == '\r' || b == '\n' || b == '\b' || b == '\t'; }

// Column modulo the tab width, never negative (the column can be driven below zero by
// backspaces after a line feed without carriage return).
int ColumnInTab(int column, int tabWidth) { return ((column % tabWidth) + tabWidth) % tabWidth; }

int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

int CKestrelView::ComputeColumn(const std::string& line, int count) const {
    int sum = 0;
    const size_t n = std::min(line.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) {
        if (line[i] == '\t')
            sum += m_nTabWidth - ColumnInTab(sum, m_nTabWidth);
        else
            ++sum;
    }
    return sum;
}

void CKestrelView::WriteLogLine(const std::string& line) {
    if (m_pFrame) m_pFrame->WriteLogLine(line);
}

void CKestrelView::OutputText(const char* text, int length) {
    if (length == 0 || text[0] == '\0') return;
    const int n = length < 0 ? 0 : static_cast<int>(::strnlen(text, static_cast<size_t>(length)));

    const int h = std::max(m_tm.tmHeight, 1);
    const CRect client = GetClientRect();
    const int startLine = m_nCurLine;
    int minX = m_nCurCol;
    int maxX = m_nCurCol;
    int nLF = 0;
    const bool hadPending = m_szPendingLead[0] != '\0';
    const int visible = client.Height() / h;
    const int rem = client.Height() % h;
    const int scrollY0 = m_ptPos.y;
    // Set when bytes after the cursor moved (an insertion or deletion inside the line):
    // the rest of the line is then repainted too.
    bool restShifted = false;

    if (hadPending) {
        if (m_bBufferEmpty) {
            // The held byte starts the current line like any stored byte: discarding it
            // would lose the first character of a session or of the text after a clear.
            m_bBufferEmpty = 0;
            m_lines.Add(m_szPendingLead, 1);
        } else {
            std::string& line = m_lines.ElementAt(m_nCurLine);
            const size_t at = std::min(line.size(), static_cast<size_t>(m_nCurPos));
            restShifted = at < line.size();
            line.insert(at, 1, m_szPendingLead[0]);
        }
        ++m_nCurPos;
        ++m_nCurCol;
        maxX = std::max(maxX, m_nCurCol);
        m_szPendingLead[0] = '\0';
    }

    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b == '\r') {
            m_nCurPos = 0;
            m_nCurCol = 0;
            minX = 0;
            ++i;
            continue;
        }
        if (b == '\n') {
            m_lines.AddEmpty();
            if (!m_bBufferEmpty && m_pFrame && m_pFrame->m_bLogging == 1) WriteLogLine(m_lines.GetAt(m_nCurLine));
            ++m_nCurLine;
            const int maxLines = std::max(m_nMaxLines, 1);
            if (m_nCurLine > maxLines - 1) {
                m_lines.RemoveFirst();
                m_nCurLine = maxLines - 1;
            }
            ++nLF;
            ++i;
            continue;
        }
        if (b == '\b') {
            ++i;
            if (m_nCurPos <= 0 || m_bBufferEmpty) continue;
            std::string& line = m_lines.ElementAt(m_nCurLine);
            const bool wasTab = !line.empty() && line.back() == '\t';
            --m_nCurPos;
            if (wasTab)
                m_nCurCol = ComputeColumn(line, m_nCurPos);
            else
                --m_nCurCol;
            const auto at = static_cast<size_t>(m_nCurPos);
            if (at < line.size()) {
                line.erase(at, 1);
                restShifted = restShifted || at < line.size();
            }
            minX = std::min(minX, m_nCurCol);
            continue;
        }
        if (b == '\t') {
            const int nextStop = m_nCurCol + m_nTabWidth - ColumnInTab(m_nCurCol, m_nTabWidth);
            if (!m_bBufferEmpty) {
                const std::string& line = m_lines.GetAt(m_nCurLine);
                if (static_cast<size_t>(m_nCurPos) < line.size()) {
                    // Inside the line the tab only moves the cursor (one byte per cell assumed).
                    m_nCurCol = m_nCurPos = nextStop;
                    if (line.size() < static_cast<size_t>(nextStop))
                        m_nCurCol = m_nCurPos = static_cast<int>(line.size());
                    ++i;
                    continue;
                }
            }
            // Stored like any other byte, which adds the last column.
            m_nCurCol = nextStop - 1;
        }

        // A run of stored bytes: up to the next control byte, a tab alone.
        int end = i + 1;
        if (b != '\t')
            while (end < n && !IsControl(p[end])) ++end;
        // A lead byte that ends the chunk waits for its trail byte in the next chunk.
        bool holdLast = end == n && IsLeadByte(p[n - 1]) && !hadPending;
        if (holdLast) --end;

        if (i < end && m_bBufferEmpty) {
            m_bBufferEmpty = 0;
            m_lines.Add(text + i, 1);
            ++m_nCurPos;
            ++m_nCurCol;
            ++i;
        }
        if (i < end) {
            std::string& line = m_lines.ElementAt(m_nCurLine);
            while (i < end) {
                if (static_cast<size_t>(m_nCurPos) >= line.size()) {
                    // At or beyond the end: the rest of the run is appended in one step.
                    const int count = end - i;
                    line.append(text + i, static_cast<size_t>(count));
                    m_nCurPos += count;
                    m_nCurCol += count;
                    i = end;
                    break;
                }
                const auto at = static_cast<size_t>(m_nCurPos);
                const auto c = static_cast<unsigned char>(line[at]);
                const char stored = static_cast<char>(p[i]);
                if (IsLeadByte(c)) {
                    // The space keeps the second cell of the overwritten character filled.
                    line.erase(at, 2);
                    line.insert(at, {stored, ' '});
                } else if (c == '\t') {
                    const int spaces = m_nTabWidth - ColumnInTab(m_nCurCol, m_nTabWidth) - 1;
                    line.erase(at, 1);
                    line.insert(at, 1 + static_cast<size_t>(spaces), ' ');
                    line[at] = stored;
                    restShifted = true;
                } else {
                    line[at] = stored;
                }
                ++m_nCurPos;
                ++m_nCurCol;
                ++i;
            }
        }
        maxX = std::max(maxX, m_nCurCol);
        if (holdLast) {
            m_szPendingLead[0] = text[n - 1];
            m_szPendingLead[1] = '\0';
            break;
        }
    }

    RepaintAfterOutput(startLine, minX, restShifted ? INT_MAX : maxX, nLF, visible, rem, scrollY0);
}

void CKestrelView::InvalidateDocRect(long long left, long long top, long long right, long long bottom) {
    CRect rect{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
    InvalidateRect(&rect, TRUE);
}

void CKestrelView::RepaintAfterOutput(int startLine, int minX, int maxX, int nLF, int visible, int rem,
                                      int scrollY0) {
    const long long h = std::max(m_tm.tmHeight, 1);
    const long long w = m_tm.tmAveCharWidth;
    const long long sx = m_ptPos.x;
    // maxX is INT_MAX when the rest of the line has to be repainted: up to the right edge.
    const long long right = maxX == INT_MAX ? GetClientRect().right : w * maxX - sx;
    const long long top = scrollY0 / h;

    if (nLF == 0 && top <= m_nCurLine && m_nCurLine <= top + visible) {
        const long long y = h * m_nCurLine - scrollY0;
        InvalidateDocRect(w * minX - sx, y, right, y + h);
        return;
    }

    long long target = (static_cast<long long>(m_nCurLine) - visible + 1) * h - rem;
    target = std::max<long long>(std::min<long long>(target, m_sizeTotal.cy), 0);
    const long long delta = target - m_ptPos.y;
    if (delta != 0) {
        m_ptPos.y = static_cast<int>(target);
        ScrollWindow(0, ClampToInt(-delta));
        SetScrollPos(SB_VERT, m_ptPos.y, TRUE);
    }
    const int d = m_nCurLine - startLine;
    const long long y0 = m_ptPos.y;
    if (d >= 1) {
        if (d == nLF)
            InvalidateDocRect(0, h * startLine - y0, right, h * startLine - y0 + (d + 1) * h);
        else
            Invalidate(TRUE);  // lines were dropped from the top as well
    } else if (d == 0 && delta != 0 && nLF == 0) {
        InvalidateDocRect(0, h * (startLine - 1) - y0, right, h * startLine - y0);
    } else if (d == 0 && delta == 0) {
        if (nLF > 0) {
            ScrollWindow(0, ClampToInt(-nLF * h));
            SetScrollPos(SB_VERT, static_cast<int>(y0), TRUE);
        }
        const long long y = std::max<long long>(0, h * (startLine - nLF) - y0);
        InvalidateDocRect(0, y, right, y + (nLF + 1) * h);
    } else {
        // Scrolled back to the end while a full buffer dropped lines: every visible
        // line changed.
        Invalidate(TRUE);
    }
}

void CKestrelView::ClearBuffer() {
    m_lines.RemoveAll();
    m_nCurPos = m_nCurLine = m_nCurCol = 0;
    m_bBufferEmpty = 1;
    const int old = m_ptPos.y;
    m_ptPos.y = 0;
    if (old != 0) {
        ScrollWindow(0, old);
        SetScrollPos(SB_VERT, 0, TRUE);
    }
    PlaceCaret();
    Invalidate(TRUE);
}
