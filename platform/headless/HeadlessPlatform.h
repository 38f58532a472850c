// The headless backend's services in one object, with their concrete types for tests.
#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/headless/HeadlessCommonDialogs.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessEventLoop.h"
#include "platform/headless/HeadlessFrame.h"
#include "platform/headless/HeadlessFonts.h"
#include "platform/headless/HeadlessMessageBoxes.h"
#include "platform/headless/HeadlessShell.h"

// Owns one of each headless service plus the main frame; the interface accessors and the concrete
// accessors below return the same members.
class CHeadlessPlatform : public IPlatform {
public:
    // Replaces any earlier frame, uses the default 648 by 570 size, and never fails.
    bool CreateMainWindow(CFrameWnd& frame, CWnd& view) override {
        m_frame = std::make_unique<CHeadlessFrame>(frame, view);
        return true;
    }
    // Pumps until the main window is gone.
    void Run() override {
        while (m_frame && !m_frame->IsDestroyed()) m_loop.Pump(20);
    }
    // Once the frame is gone, Run's loop ends and MainWindow returns null.
    void DestroyMainWindow() override { m_frame.reset(); }
    void CancelModalWindows() override { m_dialogs.CancelRunning(); }
    // The main window made by CreateMainWindow, or null.
    CHeadlessFrame* MainWindow() { return m_frame.get(); }

    IEventLoop& EventLoop() override { return m_loop; }
    IMessageBoxes& MessageBoxes() override { return m_boxes; }
    IFontSystem& Fonts() override { return m_fonts; }
    IDialogFactory& Dialogs() override { return m_dialogs; }
    ICommonDialogs& CommonDialogs() override { return m_common; }
    IClipboard& Clipboard() override { return m_clipboard; }
    IShell& Shell() override { return m_shell; }

    CHeadlessEventLoop& Loop() { return m_loop; }
    CHeadlessMessageBoxes& Boxes() { return m_boxes; }
    CHeadlessFontSystem& FontSystem() { return m_fonts; }
    CHeadlessDialogs& DialogBoxes() { return m_dialogs; }
    CHeadlessCommonDialogs& Common() { return m_common; }
    CHeadlessClipboard& ClipboardText() { return m_clipboard; }
    CHeadlessShell& Desktop() { return m_shell; }

private:
    // One loop serves both the IEventLoop interface and the Loop accessor, so posts and timers
    // from either side share one queue and one clock.
    CHeadlessEventLoop m_loop;
    CHeadlessMessageBoxes m_boxes;
    CHeadlessFontSystem m_fonts;
    CHeadlessDialogs m_dialogs;
    CHeadlessCommonDialogs m_common;
    CHeadlessClipboard m_clipboard;
    CHeadlessShell m_shell;
    // It is declared last, so it is destroyed before the services above.
    std::unique_ptr<CHeadlessFrame> m_frame;
};
