// The services of the windowing system that the program's classes reach outside their
// own windows. A backend (Qt, or the headless recording backend) implements all of them.
#pragma once

#include "platform/Clipboard.h"
#include "platform/CommonDialogs.h"
#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/Font.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"

class CFrameWnd;
class CWnd;

class IPlatform {
public:
    virtual ~IPlatform() = default;
    // Makes the main window with the view inside, hidden; attaches their ports.
    virtual bool CreateMainWindow(CFrameWnd& frame, CWnd& view) = 0;
    // Runs the event loop until the main window is destroyed.
    virtual void Run() = 0;
    // Lets go of the main window's native objects; the frame and view objects they serve
    // are about to be deleted.
    virtual void DestroyMainWindow() = 0;
    // Ends every open modal dialog and message box as its Cancel (or Escape) would; each
    // returns to its caller when the event loop next runs.
    virtual void CancelModalWindows() = 0;
    virtual IEventLoop& EventLoop() = 0;
    virtual IMessageBoxes& MessageBoxes() = 0;
    virtual IFontSystem& Fonts() = 0;
    virtual IDialogFactory& Dialogs() = 0;
    virtual ICommonDialogs& CommonDialogs() = 0;
    virtual IClipboard& Clipboard() = 0;
    virtual IShell& Shell() = 0;
};
