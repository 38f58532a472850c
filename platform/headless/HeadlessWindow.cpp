/*
 * Stands in for a view window. While recording is on, invalidations, scrolls and scroll-bar
 * changes are kept as strings that TakeOps hands over and clears. The client area is the outer
 * size minus a scroll bar for each bar shown. A change of outer size, or of whether a bar is
 * shown, reports the new client size to the window through OnSize.
 */
#include "platform/headless/HeadlessWindow.h"

#include <algorithm>

namespace {

const char* BarName(int bar) { return bar == SB_HORZ ? "H" : "V"; }

// Formats as left,top,right,bottom, for example "0,0,10,20" inside Invalidate(...).
std::string RectText(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

CHeadlessWindow::CHeadlessWindow(CWnd& wnd, int width, int height) : m_wnd(wnd), m_outer{width, height} {}

void CHeadlessWindow::SetOuterSize(int width, int height) {
    m_outer = CSize{width, height};
    const CRect client = GetClientRect();
    m_wnd.OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

std::vector<std::string> CHeadlessWindow::TakeOps() {
    std::vector<std::string> ops;
    ops.swap(m_ops);
    return ops;
}

void CHeadlessWindow::Record(std::string op) { m_ops.push_back(std::move(op)); }

CRect CHeadlessWindow::GetClientRect() const {
    const int cx = m_outer.cx - (IsBarShown(SB_VERT) ? kScrollBarSize : 0);
    const int cy = m_outer.cy - (IsBarShown(SB_HORZ) ? kScrollBarSize : 0);
    return CRect{0, 0, std::max(cx, 0), std::max(cy, 0)};
}

void CHeadlessWindow::InvalidateRect(const CRect* rect, BOOL erase) {
    if (!m_bRecording) return;
    std::string op = "Invalidate(" + (rect ? RectText(*rect) : std::string("all")) + ")";
    // A no-erase invalidation reads like "Invalidate(all)noerase".
    if (!erase) op += "noerase";
    Record(op);
}

void CHeadlessWindow::ScrollWindow(int dx, int dy) {
    if (!m_bRecording) return;
    Record("Scroll(" + std::to_string(dx) + "," + std::to_string(dy) + ")");
}

void CHeadlessWindow::SetScrollRange(int bar, int minPos, int maxPos, BOOL /*redraw*/) {
    const bool wasShown = IsBarShown(bar);
    // The maximum never falls below the minimum; a bar that stays hidden has its position reset to
    // 0.
    m_barMax[bar] = std::max(maxPos, minPos);
    if (!IsBarShown(bar)) m_pos[bar] = 0;
    if (m_bRecording)
        Record(std::string("ScrollRange(") + BarName(bar) + "," + std::to_string(minPos) + "," +
               std::to_string(maxPos) + ")");
    // Showing or hiding a bar changes the client area, so the window is told its new size.
    if (wasShown != IsBarShown(bar)) {
        const CRect client = GetClientRect();
        m_wnd.OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
}

// The minimum always reads back as 0, whatever SetScrollRange was given.
void CHeadlessWindow::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    *minPos = 0;
    *maxPos = m_barMax[bar];
}

int CHeadlessWindow::SetScrollPos(int bar, int pos, BOOL /*redraw*/) {
    const int old = m_pos[bar];
    m_pos[bar] = pos;
    if (m_bRecording) Record(std::string("ScrollPos(") + BarName(bar) + "," + std::to_string(pos) + ")");
    return old;
}

void CHeadlessWindow::CreateSolidCaret(int width, int height) {
    m_caret = CHeadlessCaret{true, false, CPoint{}, width, height};
}

int CHeadlessWindow::GetSystemMetrics(int index) const {
    // Every other index reads as 0.
    return index == SM_CXVSCROLL || index == SM_CYHSCROLL ? kScrollBarSize : 0;
}
