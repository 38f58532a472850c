// The window the terminal view lives in, as the view sees it: the frame it sizes, the status
// panes, the log of what it shows, the message boxes, and the keeping of its settings at its
// end. The main frame implements it; the view knows no frame or application class.
#pragma once

#include <string>

#include "net/SessionEvents.h"
#include "platform/FrameWnd.h"

struct CSettingsRecord;

class IViewHost : public ISessionHost {
public:
    // The main window: its placement, and its port (the find bar).
    virtual CFrameWnd& Frame() = 0;
    // Pane `pane` of the status bar.
    virtual void SetPaneText(int pane, const std::string& text) = 0;
    // The log: while it is written, each completed line (the plain-text log), or every byte
    // received (the raw log, LOGRAW).
    virtual bool IsLogging() const = 0;
    virtual void WriteLogLine(const std::string& line) = 0;
    virtual void WriteLogBytes(const char* bytes, int length) = 0;
    // The view's settings as it ends, for the next start.
    virtual void KeepSettings(const CSettingsRecord& settings) = 0;

protected:
    ~IViewHost() = default;
};
