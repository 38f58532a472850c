// A main frame window as the system's classes see it; the backend attaches its port.
#pragma once

#include "platform/FramePort.h"

class CFrameWnd {
public:
    virtual ~CFrameWnd() = default;

    void AttachPort(IFramePort* port) { m_pPort = port; }
    IFramePort* GetPort() const { return m_pPort; }

    void SetWindowText(const std::string& text) {
        if (m_pPort) m_pPort->SetWindowText(text);
    }
    std::string GetWindowText() const { return m_pPort ? m_pPort->GetWindowText() : std::string(); }
    CRect GetWindowRect() const { return m_pPort ? m_pPort->GetWindowRect() : CRect{}; }
    void SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
        if (m_pPort) m_pPort->SetWindowPos(x, y, cx, cy, flags);
    }

    // WM_EXITSIZEMOVE: the user has ended moving or resizing the window.
    virtual void OnExitSizeMove() {}

    // WM_CLOSE: by default the window is destroyed.
    virtual void OnClose() {
        if (m_pPort) m_pPort->DestroyWindow();
    }

private:
    IFramePort* m_pPort = nullptr;
};
