// The window services a view needs from the windowing system: repaint, scrolling of the
// window content, the two standard scroll bars, the caret, mouse capture, focus and the
// input-method composition point. Each backend implements it for one native window.
#pragma once

#include "platform/Font.h"
#include "platform/Types.h"

class IWindowPort {
public:
    virtual ~IWindowPort() = default;

    virtual CRect GetClientRect() const = 0;
    // A null rectangle means the whole client area.
    virtual void InvalidateRect(const CRect* rect, BOOL erase) = 0;
    // Moves the client area's pixels by (dx, dy); the uncovered band is invalidated.
    virtual void ScrollWindow(int dx, int dy) = 0;

    virtual void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) = 0;
    virtual void GetScrollRange(int bar, int* minPos, int* maxPos) const = 0;
    virtual int SetScrollPos(int bar, int pos, BOOL redraw) = 0;
    // The 32-bit position of a thumb being dragged.
    virtual int GetScrollTrackPos(int bar) const = 0;

    virtual void CreateSolidCaret(int width, int height) = 0;
    virtual void SetCaretPos(CPoint pt) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void DestroyCaret() = 0;

    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual void SetFocus() = 0;

    // Where the input method's composition window goes, and in which font.
    virtual void SetCompositionWindow(CPoint pt, const LOGFONTA& font) = 0;

    virtual int GetSystemMetrics(int index) const = 0;
};
