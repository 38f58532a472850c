// The Qt backend's services in one object. A QApplication must exist first.
#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtCommonDialogs.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtFrameWindow.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtPaintScheduler.h"
#include "platform/qt/QtShell.h"

// Owns one instance of each backend service and hands out references to them; only the main window
// is made later, by CreateMainWindow.
class CQtPlatform : public IPlatform {
public:
    CQtPlatform();
    ~CQtPlatform() override;

    // Makes the frame window from the frame and view, and makes it the parent of the message
    // boxes, dialogs and common dialogs; returns true.
    bool CreateMainWindow(CFrameWnd& frame, CWnd& view) override;
    void Run() override;
    void DestroyMainWindow() override { m_window.reset(); }
    void CancelModalWindows() override;
    IEventLoop& EventLoop() override { return m_loop; }
    IMessageBoxes& MessageBoxes() override { return m_boxes; }
    IFontSystem& Fonts() override { return m_fonts; }
    IDialogFactory& Dialogs() override { return m_dialogs; }
    ICommonDialogs& CommonDialogs() override { return m_common; }
    IClipboard& Clipboard() override { return m_clipboard; }
    IShell& Shell() override { return m_shell; }

    // Null before CreateMainWindow and after DestroyMainWindow.
    CQtFrameWindow* MainWindow() const { return m_window.get(); }

private:
    CQtPaintScheduler m_paints;
    CQtEventLoop m_loop;
    CQtMessageBoxes m_boxes;
    CQtFontSystem m_fonts;
    CQtDialogFactory m_dialogs;
    CQtCommonDialogs m_common;
    CQtClipboard m_clipboard;
    CQtShell m_shell;
    // Declared last, so it is destroyed before the paint scheduler it was built with.
    std::unique_ptr<CQtFrameWindow> m_window;
};
