// The board tools' commands: the download dialog, the remote-terminal connect and the
// network-disk launcher.
#include <cstdio>
#include <cstring>

#include "board/DownloadDlg.h"
#include "board/StowageDlg.h"
#include "board/TConnectDlg.h"
#include "frame/MainFrame.h"
#include "platform/Format.h"
#include "terminal/KestrelView.h"

namespace {

constexpr int kToolStartMs = 1000;

// The tool's file: its folder and name joined with this platform's separator.
std::string ToolPath(const char* folder, const char* exe) { return FormatText("%s/%s", {folder, exe}); }

}  // namespace

void CMainFrame::ShowDownloadDialog() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    // Made when first asked for; its window lives on, hidden, once made.
    if (!m_pDownloadDlg)
        m_pDownloadDlg = std::make_unique<CDownloadDlg>(CDownloadContext{m_app.Platform(), m_app.Resources(), m_app.Board(),
                                                                         m_app.m_nBoardNo, m_app.m_settings.m_nLoad,
                                                                         view->Session(), *this, *view});
    if (!m_pDownloadDlg->HasWindow() && !m_pDownloadDlg->Create()) return;
    m_pDownloadDlg->Port()->ShowWindow(true);
    m_pDownloadDlg->Port()->SetFocus();
}

void CMainFrame::OnCmdTConnect() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    CSettingsRecord& settings = view->Settings();
    CTConnectDlg dlg(m_app.Platform().Dialogs(), m_app.Resources());
    const size_t length = std::strlen(settings.m_szTcIPAddress);
    if (length >= 1 && length <= 63) std::memcpy(dlg.m_szAddress, settings.m_szTcIPAddress, sizeof dlg.m_szAddress);
    if (settings.m_nTcChannel >= 0) dlg.m_nChannel = settings.m_nTcChannel;
    if (settings.m_nTcPort >= 0) dlg.m_nPortNumber = settings.m_nTcPort;
    if (dlg.DoModal() == IDOK) {
        std::memcpy(settings.m_szTcIPAddress, dlg.m_szAddress, sizeof settings.m_szTcIPAddress);
        settings.m_nTcChannel = dlg.m_nChannel;
        settings.m_nTcPort = dlg.m_nPortNumber;
        m_app.Platform().Shell().Execute(ToolPath(m_app.m_szLatticePath, m_app.m_szLatticeExe), {});
        // The tool needs a moment to listen before the board connects to it: the command
        // follows a second later, while the terminal goes on.
        const std::string command =
            FormatText("tconnect %d %s %d\n", {settings.m_nTcChannel, settings.m_szTcIPAddress, settings.m_nTcPort});
        m_timers.Once(kToolStartMs, [this, command] {
            if (CKestrelView* terminal = GetActiveView())
                terminal->Session().SendString(command.data(), static_cast<int>(command.size()));
        });
    }
    UpdateTitle();
}

void CMainFrame::OnCmdStowage() {
    IPlatform& platform = m_app.Platform();
    CStowageDlg dlg(platform.Dialogs(), m_app.Resources(), platform.CommonDialogs());
    const size_t length = std::strlen(m_app.m_szStowageRoot);
    if (length >= 1 && length <= 254) std::memcpy(dlg.m_szRoot, m_app.m_szStowageRoot, sizeof dlg.m_szRoot);
    if (dlg.DoModal() != IDOK || platform.Shell().FindWindow("Stowage")) return;
    std::memcpy(m_app.m_szStowageRoot, dlg.m_szRoot, sizeof m_app.m_szStowageRoot);
    // The root reaches the tool as one argument, blanks and all, never through a shell; an
    // empty root as no argument, as an empty parameter text gives none.
    std::vector<std::string> arguments;
    if (m_app.m_szStowageRoot[0] != '\0') arguments.emplace_back(m_app.m_szStowageRoot);
    platform.Shell().Execute(ToolPath(m_app.m_szStowagePath, m_app.m_szStowageExe), arguments);
}
