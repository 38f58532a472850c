// The terminal log: every completed line of the terminal in one text file per instance,
// started, stopped and cleared by the user, in a folder the user chooses.
#include <cstdio>
#include <cstring>

#include "app/KestrelApp.h"
#include "frame/MainFrame.h"
#include "platform/Cp932.h"
#include "terminal/KestrelView.h"

namespace {

constexpr int kLogPane = 2;

// Opens the log in append or truncate mode. The name is code page 932; the file system
// takes UTF-8.
FILE* OpenLog(const std::string& path, const char* mode) { return std::fopen(Utf8FromCp932(path).c_str(), mode); }

}  // namespace

std::string CMainFrame::LogFilePath() const {
    char name[64];
    std::snprintf(name, sizeof name, "%s(%s).log", "Kestrel2", m_app.m_strInstanceKey.c_str());
    // The separator of this platform's paths.
    return std::string(m_szLogFolder) + "/" + name;
}

void CMainFrame::SetLogPane(bool logging) {
    if (IFramePort* port = GetPort()) port->SetPaneText(kLogPane, logging ? "Logging ..." : " -----");
}

void CMainFrame::WriteLogLine(const std::string& line) {
    if (!m_pLogFile) return;
    // The file's line end is CR LF whatever the platform's text mode does.
    std::fwrite(line.data(), 1, line.size(), m_pLogFile);
    std::fwrite("\r\n", 1, 2, m_pLogFile);
}

void CMainFrame::OnLogStart() {
    if (!GetActiveView() || m_bLogging == 1) return;
    m_pLogFile = OpenLog(LogFilePath(), "ab");
    m_bLogging = m_pLogFile ? 1 : 0;
    if (m_pLogFile) SetLogPane(true);
}

void CMainFrame::OnLogStop() {
    CKestrelView* view = GetActiveView();
    if (!view || m_bLogging == 0) return;
    if (!view->m_buffer.IsEmpty()) {
        const std::string& line = view->m_buffer.Line(view->m_buffer.CurLine());
        std::fwrite(line.data(), 1, line.size(), m_pLogFile);
    }
    std::fclose(m_pLogFile);
    m_pLogFile = nullptr;
    m_bLogging = 0;
    SetLogPane(false);
}

void CMainFrame::OnLogClear() {
    if (!GetActiveView()) return;
    if (m_bLogging == 1 && m_pLogFile) {
        std::fclose(m_pLogFile);
        m_pLogFile = nullptr;
    }
    m_pLogFile = OpenLog(LogFilePath(), "wb");
    if (!m_pLogFile) {
        m_bLogging = 0;
        SetLogPane(false);
        return;
    }
    if (m_bLogging == 0) {
        std::fclose(m_pLogFile);
        m_pLogFile = nullptr;
    }
}

void CMainFrame::OnLogFolder() {
    std::string folder;
    if (m_app.Platform().CommonDialogs().BrowseForFolder(LoadString(111), m_szLogFolder, folder))
        std::snprintf(m_szLogFolder, sizeof m_szLogFolder, "%s", folder.c_str());
}
