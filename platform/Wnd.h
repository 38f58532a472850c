// Windows as the system's classes see them: a CWnd forwards the window services to the
// backend's IWindowPort and receives the window's events through its virtual handlers.
// Before a backend attaches a port, the services do nothing and report an empty window.
#pragma once

#include "platform/DC.h"
#include "platform/WindowPort.h"

class CWnd {
public:
    virtual ~CWnd() = default;

    void AttachPort(IWindowPort* port) { m_pPort = port; }
    IWindowPort* GetPort() const { return m_pPort; }

    CRect GetClientRect() const { return m_pPort ? m_pPort->GetClientRect() : CRect{}; }
    void InvalidateRect(const CRect* rect, BOOL erase = TRUE) {
        if (m_pPort) m_pPort->InvalidateRect(rect, erase);
    }
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    void ScrollWindow(int dx, int dy) {
        if (m_pPort) m_pPort->ScrollWindow(dx, dy);
    }
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE) {
        if (m_pPort) m_pPort->SetScrollRange(bar, minPos, maxPos, redraw);
    }
    void GetScrollRange(int bar, int* minPos, int* maxPos) const {
        *minPos = *maxPos = 0;
        if (m_pPort) m_pPort->GetScrollRange(bar, minPos, maxPos);
    }
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) {
        return m_pPort ? m_pPort->SetScrollPos(bar, pos, redraw) : 0;
    }
    int GetScrollTrackPos(int bar) const { return m_pPort ? m_pPort->GetScrollTrackPos(bar) : 0; }
    void CreateSolidCaret(int width, int height) {
        if (m_pPort) m_pPort->CreateSolidCaret(width, height);
    }
    void SetCaretPos(CPoint pt) {
        if (m_pPort) m_pPort->SetCaretPos(pt);
    }
    void ShowCaret() {
        if (m_pPort) m_pPort->ShowCaret();
    }
    void HideCaret() {
        if (m_pPort) m_pPort->HideCaret();
    }
    void DestroyCaret() {
        if (m_pPort) m_pPort->DestroyCaret();
    }
    void SetCapture() {
        if (m_pPort) m_pPort->SetCapture();
    }
    void ReleaseCapture() {
        if (m_pPort) m_pPort->ReleaseCapture();
    }
    void SetFocus() {
        if (m_pPort) m_pPort->SetFocus();
    }
    int GetSystemMetrics(int index) const { return m_pPort ? m_pPort->GetSystemMetrics(index) : 0; }

    // Event handlers, called by the backend on the user-interface thread.
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}
    virtual void OnHScroll(UINT /*code*/, UINT /*pos*/) {}
    virtual void OnVScroll(UINT /*code*/, UINT /*pos*/) {}
    virtual BOOL OnMouseWheel(UINT /*flags*/, short /*delta*/, CPoint /*pt*/) { return FALSE; }
    virtual void OnMouseMove(UINT /*flags*/, CPoint /*pt*/) {}
    virtual void OnLButtonDown(UINT /*flags*/, CPoint /*pt*/) {}
    virtual void OnLButtonUp(UINT /*flags*/, CPoint /*pt*/) {}
    virtual void OnMButtonDown(UINT /*flags*/, CPoint /*pt*/) {}
    // One byte of code page 932 text per call; a double-byte character arrives as its
    // lead byte, then its trail byte.
    virtual void OnChar(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}
    virtual void OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    // Every paint is preceded by the erase on the same device context.
    virtual BOOL OnEraseBkgnd(CDC& /*dc*/) { return FALSE; }
    virtual void OnPaint(CDC& /*dc*/) {}

private:
    IWindowPort* m_pPort = nullptr;
};

class CView : public CWnd {
public:
    // Runs once after the frame and the view exist; the base invalidates the view.
    virtual void OnInitialUpdate() { Invalidate(); }
};
