// A window of the headless backend. It records every repaint request, content scroll and
// scroll-bar change as a line of text, so tests compare them with the exact expected
// values, and keeps the caret, capture and composition point as state. Showing or hiding
// a scroll bar changes the client area and sends the size event at once, as a native
// window does.
#pragma once

#include <string>
#include <vector>

#include "platform/Wnd.h"

struct CHeadlessCaret {
    bool exists = false;
    bool visible = false;
    CPoint pos;
    int width = 0;
    int height = 0;
};

class CHeadlessWindow : public IWindowPort {
public:
    static constexpr int kScrollBarSize = 16;

    explicit CHeadlessWindow(CWnd& wnd, int width = 640, int height = 480);

    // The window's size with any scroll bars; sends the size event.
    void SetOuterSize(int width, int height);

    // The recorded operations since the last call, e.g. "Invalidate(0,16,24,32)",
    // "Invalidate(all)", "Scroll(0,-16)", "ScrollRange(V,0,120)", "ScrollPos(V,16)".
    std::vector<std::string> TakeOps();
    // Off: repaint requests, scrolls and scroll-bar changes still change the window's state
    // but are not recorded, so a benchmark measures the program rather than the recording.
    void SetRecording(bool on) { m_bRecording = on; }
    const CHeadlessCaret& Caret() const { return m_caret; }
    bool HasCapture() const { return m_bCapture; }
    CPoint CompositionPoint() const { return m_composition; }
    bool IsBarShown(int bar) const { return m_barMax[bar] > 0; }
    // What a scroll-bar drag reports as the thumb's tracking position.
    void SetTrackPos(int bar, int pos) { m_track[bar] = pos; }

    CRect GetClientRect() const override;
    void InvalidateRect(const CRect* rect, BOOL erase) override;
    void ScrollWindow(int dx, int dy) override;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) override;
    void GetScrollRange(int bar, int* minPos, int* maxPos) const override;
    int SetScrollPos(int bar, int pos, BOOL redraw) override;
    int GetScrollTrackPos(int bar) const override { return m_track[bar]; }
    void CreateSolidCaret(int width, int height) override;
    void SetCaretPos(CPoint pt) override { m_caret.pos = pt; }
    void ShowCaret() override { m_caret.visible = m_caret.exists; }
    void HideCaret() override { m_caret.visible = false; }
    void DestroyCaret() override { m_caret = CHeadlessCaret{}; }
    void SetCapture() override { m_bCapture = true; }
    void ReleaseCapture() override { m_bCapture = false; }
    void SetFocus() override { m_bFocus = true; }
    void SetCompositionWindow(CPoint pt, const LOGFONTA&) override { m_composition = pt; }
    int GetSystemMetrics(int index) const override;

private:
    void Record(std::string op);

    CWnd& m_wnd;
    CSize m_outer;
    int m_barMax[2] = {0, 0};
    int m_pos[2] = {0, 0};
    int m_track[2] = {0, 0};
    CHeadlessCaret m_caret;
    bool m_bCapture = false;
    bool m_bFocus = false;
    CPoint m_composition;
    std::vector<std::string> m_ops;
    bool m_bRecording = true;
};
