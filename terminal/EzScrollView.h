// The scrolling base of the terminal view. It keeps the scroll position in document
// pixels, chooses the scroll bars by its own size rule and scrolls on scroll-bar
// requests, the wheel and, while a selection is dragged, when the pointer leaves the
// window. It knows nothing of text: the derived view gives the document extent and steps.
#pragma once

#include "platform/Wnd.h"

class CEzScrollView : public CView {
public:
    CEzScrollView() = default;

    // Reads the scroll bars' thickness from the window system.
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos) override;
    void OnVScroll(UINT code, UINT pos) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    // Auto-scroll while the pointer is outside the client area (only reached while the
    // derived view holds the mouse capture).
    void OnMouseMove(UINT flags, CPoint pt) override;

    // Sets the vertical position to y kept within 0 and m_sizeTotal.cy, moves the window
    // contents and the thumb (no repaint) and returns the signed change.
    int ScrollToY(int y);

    // The document's extent and its page and line steps, in pixels; the size rule applies
    // them at the next OnSize.
    void SetScrollSizes(CSize total, CSize page, CSize line);
    CPoint GetScrollPosition() const { return m_ptPos; }
    CSize GetTotalSize() const { return m_sizeTotal; }
    CSize GetPageSize() const { return m_sizePage; }
    CSize GetLineSize() const { return m_sizeLine; }
    // The largest position of each bar (0 while the bar is hidden).
    CSize GetMaxPosition() const { return m_sizeMax; }

protected:
    // After a scroll request, the wheel or ScrollToY moved the contents.
    virtual void OnScrolled() {}

private:
    bool IsBarShown(int bar) const;
    // Moves the contents by the change of one axis, sets its thumb and repaints all.
    void ApplyScroll(int bar, int oldPos, int newPos);
    void ScrollHorz(UINT code);
    void ScrollVert(UINT code);

protected:
    int m_bInSize = 0;
    CSize m_sizeScrollBar;
    CSize m_sizeTotal;
    CSize m_sizeMax;
    CSize m_sizePage;
    CSize m_sizeLine;
    // Document point (x, y) is shown at client point (x - m_ptPos.x, y - m_ptPos.y).
    CPoint m_ptPos;
};
