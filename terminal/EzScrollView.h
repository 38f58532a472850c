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

    int m_bInSize = 0;
    CSize m_sizeScrollBar;
    CSize m_sizeTotal;
    CSize m_sizeMax;
    CSize m_sizePage;
    CSize m_sizeLine;
    CPoint m_ptPos;

protected:
    // After a scroll request, the wheel or ScrollToY moved the contents.
    virtual void OnScrolled() {}

private:
    bool IsBarShown(int bar) const;
    // Moves the contents by the change of one axis, sets its thumb and repaints all.
    void ApplyScroll(int bar, int oldPos, int newPos);
    void ScrollHorz(UINT code);
    void ScrollVert(UINT code);
};
