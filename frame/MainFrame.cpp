#include "frame/MainFrame.h"

#include "res/Resources.h"
#include "terminal/KestrelView.h"

namespace {

// Status pane texts, the same in every user-interface language.
const char* const kStatusTexts[] = {"Connected", "Disconnected", "Wait Connect...", "Connecting..."};

constexpr int kStatusPane = 1;

}  // namespace

CMainFrame::CMainFrame(IPlatform& platform, const CResources& resources)
    : m_platform(platform), m_resources(resources) {}

CMainFrame::~CMainFrame() {
    if (m_pLogFile) std::fclose(m_pLogFile);
}

const std::string& CMainFrame::LoadString(unsigned id) const { return m_resources.LoadString(id); }

void CMainFrame::ShowConnectStatus(int code) {
    if (code < 0 || code > 3) return;
    if (IFramePort* port = GetPort()) port->SetPaneText(kStatusPane, kStatusTexts[code]);
}

void CMainFrame::OnCmdConnect() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    if (view->ConnectTarget())
        view->OnConnectStatus(3, 0);
    else
        PostClose();
}

void CMainFrame::OnCmdDisconnect() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    view->CloseSocket();
    view->OnConnectStatus(1, 0);
}

void CMainFrame::PostClose() {
    std::weak_ptr<int> alive = m_alive;
    m_platform.EventLoop().Post([this, alive] {
        if (!alive.expired()) OnClose();
    });
}

void CMainFrame::OnClose() { CFrameWnd::OnClose(); }

void CMainFrame::WriteLogLine(const std::string& line) {
    if (!m_pLogFile) return;
    std::fwrite(line.data(), 1, line.size(), m_pLogFile);
    std::fputs("\r\n", m_pLogFile);
}
