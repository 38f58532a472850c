// A main frame window as the system's classes see it; the backend attaches its port.
#pragma once

#include "platform/FramePort.h"

// The state a command shows in the menu and the toolbar.
struct CCmdUI {
    UINT id = 0;
    bool enabled = true;
    bool checked = false;
    void Enable(bool enable) { enabled = enable; }
    void SetCheck(int check) { checked = check != 0; }
};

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
    bool IsRestored() const { return !m_pPort || m_pPort->IsRestored(); }
    void SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
        if (m_pPort) m_pPort->SetWindowPos(x, y, cx, cy, flags);
    }
    void ShowWindow() {
        if (m_pPort) m_pPort->ShowWindow();
    }

    // WM_CREATE: 0, or -1 when the window cannot be made.
    virtual int OnCreate() { return 0; }
    // WM_EXITSIZEMOVE: the user has ended moving or resizing the window.
    virtual void OnExitSizeMove() {}
    // A menu item, toolbar button or accelerator.
    virtual void OnCommand(UINT /*id*/) {}
    // An accelerator's keys were pressed: runs its command and returns true, or returns
    // false when the command has no handler or is disabled, and the keys then reach the
    // window with the focus as typed.
    virtual bool TranslateAccelerator(UINT id) {
        CCmdUI ui;
        ui.id = id;
        if (!OnUpdateCommand(ui) || !ui.enabled) return false;
        OnCommand(id);
        return true;
    }
    // Asked before a menu shows and at idle time for the toolbar; false: the frame has no
    // handler for the command, which is then shown disabled.
    virtual bool OnUpdateCommand(CCmdUI& /*ui*/) { return false; }
    // The command's prompt and tooltip ("prompt\ntooltip"), and the idle text for
    // AFX_IDS_IDLEMESSAGE; code page 932.
    virtual std::string GetMessageString(UINT /*id*/) const { return std::string(); }

    // WM_CLOSE: by default the window is destroyed.
    virtual void OnClose() {
        if (m_pPort) m_pPort->DestroyWindow();
    }

private:
    IFramePort* m_pPort = nullptr;
};
