/*
 * Chooses which scroll bars to show from the window size and the document extent, and moves the
 * contents on scroll requests. OnSize adds back the thickness of any bar now shown to get the
 * window's size without bars, compares it with m_sizeTotal from SetScrollSizes and stores each
 * bar's largest position in m_sizeMax. The scroll handlers keep m_ptPos between 0 and m_sizeMax
 * and move the contents by the change through ApplyScroll. SetScrollSizes only stores sizes, so
 * OnSize must run after it for the bars to follow.
 */
#include "terminal/EzScrollView.h"

#include <algorithm>

namespace {

enum class Bars { None, Vertical, Horizontal, Both };

// One bar alone is chosen only when the other direction has at least this much to spare.
constexpr int kSingleBarMargin = 20;

// dx and dy are the room to spare on each axis, negative when the document is larger. With dx 30
// and dy -50 the vertical bar alone fits; with dx 10 the vertical bar could take the spare width,
// so both are shown.
Bars ChooseBars(int dx, int dy) {
    if (dx >= 0 && dy >= 0) return Bars::None;
    if (dy < 0 && dx >= kSingleBarMargin) return Bars::Vertical;
    if (dx < 0 && dy >= kSingleBarMargin) return Bars::Horizontal;
    return Bars::Both;
}

}  // namespace

int CEzScrollView::OnCreate() {
    m_sizeScrollBar = CSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
    return 0;
}

// A hidden bar has its range set to 0..0 by OnSize, so a maximum above 0 means shown.
bool CEzScrollView::IsBarShown(int bar) const {
    int minPos = 0;
    int maxPos = 0;
    GetScrollRange(bar, &minPos, &maxPos);
    return maxPos > 0;
}

void CEzScrollView::OnSize(UINT type, int cx, int cy) {
    // The flag is cleared again on the minimized path, or every later size event would be ignored.
    if (m_bInSize) return;  // size events caused by showing or hiding a bar below
    m_bInSize = 1;
    if (type == SIZE_MINIMIZED) {
        m_bInSize = 0;
        return;
    }
    // The size without bars: a 600-pixel client with a shown 17-pixel vertical bar gives W = 617.
    const int W = cx + (IsBarShown(SB_VERT) ? m_sizeScrollBar.cx : 0);
    const int H = cy + (IsBarShown(SB_HORZ) ? m_sizeScrollBar.cy : 0);
    const Bars bars = ChooseBars(W - m_sizeTotal.cx, H - m_sizeTotal.cy);

    // A hidden axis also has its position reset, so the document shows from its start on that
    // axis.
    auto hide = [this](int bar) {
        if (bar == SB_HORZ) {
            m_sizeMax.cx = 0;
            m_ptPos.x = 0;
        } else {
            m_sizeMax.cy = 0;
            m_ptPos.y = 0;
        }
        SetScrollRange(bar, 0, 0, FALSE);
    };
    switch (bars) {
    case Bars::None:
        hide(SB_HORZ);
        hide(SB_VERT);
        break;
    case Bars::Vertical:
        hide(SB_HORZ);
        // Full height H is available, as no horizontal bar is shown: a total of 1600 and H of 417
        // give a maximum of 1183.
        m_sizeMax.cy = m_sizeTotal.cy - H;
        SetScrollRange(SB_VERT, 0, m_sizeMax.cy, TRUE);
        break;
    case Bars::Horizontal:
        m_sizeMax.cx = m_sizeTotal.cx - W;
        SetScrollRange(SB_HORZ, 0, m_sizeMax.cx, TRUE);
        hide(SB_VERT);
        break;
    case Bars::Both:
        // Each axis loses the thickness of the bar that runs along the other.
        m_sizeMax.cx = m_sizeTotal.cx - (W - m_sizeScrollBar.cx);
        SetScrollRange(SB_HORZ, 0, m_sizeMax.cx, TRUE);
        m_sizeMax.cy = m_sizeTotal.cy - (H - m_sizeScrollBar.cy);
        SetScrollRange(SB_VERT, 0, m_sizeMax.cy, TRUE);
        break;
    }
    m_bInSize = 0;
}

void CEzScrollView::ApplyScroll(int bar, int oldPos, int newPos) {
    // Content moves opposite to the position: a position growing by 16 moves the pixels up 16,
    // then everything is repainted.
    const int change = newPos - oldPos;
    if (change == 0) return;
    if (bar == SB_HORZ)
        ScrollWindow(-change, 0);
    else
        ScrollWindow(0, -change);
    SetScrollPos(bar, newPos, TRUE);
    Invalidate(TRUE);
    OnScrolled();
}

void CEzScrollView::ScrollHorz(UINT code) {
    // Read before the switch; only the thumb codes use it.
    const int track = GetScrollTrackPos(SB_HORZ);
    const int x = m_ptPos.x;
    int nx = x;
    switch (code) {
    case SB_LINELEFT: nx = std::max(0, x - m_sizeLine.cx); break;
    case SB_LINERIGHT: nx = std::min(m_sizeMax.cx, x + m_sizeLine.cx); break;
    case SB_PAGELEFT: nx = std::max(0, x - m_sizePage.cx); break;
    case SB_PAGERIGHT: nx = std::min(m_sizeMax.cx, x + m_sizePage.cx); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nx = track; break;
    case SB_LEFT: nx = 0; break;
    case SB_RIGHT: nx = m_sizeMax.cx; break;
    default: return;
    }
    m_ptPos.x = nx;
    ApplyScroll(SB_HORZ, x, nx);
}

void CEzScrollView::ScrollVert(UINT code) {
    const int track = GetScrollTrackPos(SB_VERT);
    const int y = m_ptPos.y;
    int ny = y;
    switch (code) {
    case SB_LINEUP: ny = std::max(0, y - m_sizeLine.cy); break;
    case SB_LINEDOWN: ny = std::min(m_sizeMax.cy, y + m_sizeLine.cy); break;
    case SB_PAGEUP: ny = std::max(0, y - m_sizePage.cy); break;
    case SB_PAGEDOWN: ny = std::min(m_sizeMax.cy, y + m_sizePage.cy); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The top line is always drawn whole: a position between two line steps moves
        // on to the next step.
        ny = track;
        // With a line of 16 and a track of 40, 40 % 16 is 8, so the position becomes 48.
        if (m_sizeLine.cy > 0 && track % m_sizeLine.cy != 0)
            ny = (track / m_sizeLine.cy + 1) * m_sizeLine.cy;
        break;
    case SB_TOP: ny = 0; break;
    case SB_BOTTOM: ny = m_sizeMax.cy; break;
    default: return;
    }
    m_ptPos.y = ny;
    ApplyScroll(SB_VERT, y, ny);
}

void CEzScrollView::OnHScroll(UINT code, UINT /*pos*/) { ScrollHorz(code); }

void CEzScrollView::OnVScroll(UINT code, UINT /*pos*/) { ScrollVert(code); }

BOOL CEzScrollView::OnMouseWheel(UINT /*flags*/, short delta, CPoint /*pt*/) {
    const int y = m_ptPos.y;
    // One line step per wheel event whatever the size of delta; a negative delta scrolls down.
    const int ny = delta < 0 ? std::min(m_sizeMax.cy, y + m_sizeLine.cy) : std::max(0, y - m_sizeLine.cy);
    m_ptPos.y = ny;
    ApplyScroll(SB_VERT, y, ny);
    return FALSE;
}

void CEzScrollView::OnMouseMove(UINT /*flags*/, CPoint pt) {
    // Horizontally by a line, vertically by a page per move event.
    const CRect client = GetClientRect();
    if (pt.x < 0) ScrollHorz(SB_LINELEFT);
    if (pt.x > client.right) ScrollHorz(SB_LINERIGHT);
    if (pt.y < 0) ScrollVert(SB_PAGEUP);
    if (pt.y > client.bottom) ScrollVert(SB_PAGEDOWN);
}

void CEzScrollView::SetScrollSizes(CSize total, CSize page, CSize line) {
    m_sizeTotal = total;
    m_sizePage = page;
    m_sizeLine = line;
}

int CEzScrollView::ScrollToY(int y) {
    // The upper bound here is the total extent, not m_sizeMax; the position 100 asked to go to -20
    // becomes 0 and -100 is returned.
    int ny = std::min(y, m_sizeTotal.cy);
    ny = std::max(ny, 0);
    const int old = m_ptPos.y;
    if (ny != old) {
        m_ptPos.y = ny;
        ScrollWindow(0, old - ny);
        SetScrollPos(SB_VERT, ny, TRUE);
        OnScrolled();
    }
    return ny - old;
}
