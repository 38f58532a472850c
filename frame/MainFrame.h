// The main window of an instance: the frame around the terminal view with its status
// bar and title, the command routing to the view, and the state of the terminal log.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/FrameWnd.h"
#include "platform/Platform.h"

class CKestrelView;
class CResources;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame(IPlatform& platform, const CResources& resources);
    ~CMainFrame() override;

    // The document template's wiring of the one view.
    void SetActiveView(CKestrelView* view) { m_pActiveView = view; }
    CKestrelView* GetActiveView() const { return m_pActiveView; }

    const std::string& LoadString(unsigned id) const;

    // Pane 1 of the status bar: 0 Connected, 1 Disconnected, 2 Wait Connect..., 3 Connecting...
    void ShowConnectStatus(int code);
    void OnCmdConnect();
    void OnCmdDisconnect();
    // Posts WM_CLOSE: the frame closes after the current event has returned.
    void PostClose();
    void OnClose() override;

    // A completed line of the terminal, written to the open log with its line end.
    void WriteLogLine(const std::string& line);

    FILE* m_pLogFile = nullptr;
    int m_bLogging = 0;

private:
    IPlatform& m_platform;
    const CResources& m_resources;
    CKestrelView* m_pActiveView = nullptr;
    // Posted messages check it, so none reaches a frame that is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
