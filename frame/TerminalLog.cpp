// The terminal log: every completed line of the terminal in one text file per instance,
// started, stopped and cleared by the user, in a folder the user chooses.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frame/MainFrame.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "platform/OwnFile.h"
#include "platform/Shell.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

namespace {

constexpr int kLogPane = 2;
// Pane 2 while the log is off and on.
const char* const kLogPaneTexts[] = {" -----", "Logging ..."};
constexpr size_t kMaxPath = 255;

// Why a planted name was refused.
unsigned RefusalText(COwnFile::Problem problem) {
    switch (problem) {
    case COwnFile::Problem::NotRegular: return IDS_LOG_NOT_REGULAR;
    case COwnFile::Problem::NotOwned: return IDS_LOG_NOT_OWNED;
    default: return IDS_LOG_LINKED;
    }
}

}  // namespace

std::string CMainFrame::LogFilePath() const {
    char name[64];
    std::snprintf(name, sizeof name, "%s(%s).log", "Kestrel2", m_app.m_strInstanceKey.c_str());
    const std::string folder = m_szLogFolder[0] != '\0' ? m_szLogFolder : CurrentDirectory();
    // The separator of this platform's paths.
    return folder + "/" + name;
}

FILE* CMainFrame::OpenLogFile(bool truncate) {
    const std::string path = LogFilePath();
    std::string reason;
    COwnFile log;
    // Paths are kept to 255 characters in all, as the log folder is.
    if (m_szLogFolder[0] == '\0' || path.size() > kMaxPath)
        reason = LoadString(IDS_PATH_TOO_LONG);
    else if (log = OpenOwnFile(path, truncate); log.problem == COwnFile::Problem::System)
        reason = Cp932FromUtf8(std::strerror(log.error));
    else if (log.problem != COwnFile::Problem::None)
        reason = LoadString(RefusalText(log.problem));
    if (!log.file) m_app.MessageBox(FormatText(LoadString(IDS_LOG_OPEN_ERROR), {path, reason}), MB_ICONERROR | MB_OK);
    return log.file;
}

void CMainFrame::SetLogPane(bool logging) {
    if (IFramePort* port = GetPort()) port->SetPaneText(kLogPane, kLogPaneTexts[logging ? 1 : 0]);
}

void CMainFrame::FitLogPane() {
    if (IFramePort* port = GetPort())
        port->FitPaneToTexts(kLogPane, {LoadString(IDS_LOG_PANE_OFF), kLogPaneTexts[0], kLogPaneTexts[1]});
}

void CMainFrame::WriteLogBytes(const char* bytes, int length) {
    if (!m_pLogFile || length <= 0) return;
    std::fwrite(bytes, 1, static_cast<size_t>(length), m_pLogFile);
}

void CMainFrame::ToggleLogRaw(CKestrelView& view) {
    // Not while logging: the file would change its form in the middle of a line.
    if (m_bLogging == 0) view.Settings().m_bLogRaw = view.Settings().m_bLogRaw == 0 ? 1 : 0;
}

void CMainFrame::WriteLogLine(const std::string& line) {
    if (!m_pLogFile) return;
    // The file's line end is CR LF whatever the platform's text mode does.
    if (std::fwrite(line.data(), 1, line.size(), m_pLogFile) != line.size() ||
        std::fwrite("\r\n", 1, 2, m_pLogFile) != 2)
        OnLogWriteFailed(errno);
}

void CMainFrame::FlushLog() {
    if (m_pLogFile && std::fflush(m_pLogFile) != 0) OnLogWriteFailed(errno);
}

void CMainFrame::OnLogWriteFailed(int error) {
    // A full disk or a failing device: the file keeps what reached it, and the pane no longer
    // claims a log that is not being written. Said once, as logging is off from here on.
    std::fclose(m_pLogFile);
    m_pLogFile = nullptr;
    m_bLogging = 0;
    SetLogPane(false);
    // The box waits for the write under way (inside the buffer's output) to return.
    const std::string text =
        FormatText(LoadString(IDS_LOG_WRITE_ERROR), {LogFilePath(), Cp932FromUtf8(std::strerror(error))});
    std::weak_ptr<int> alive = m_alive;
    m_app.Platform().EventLoop().Post([this, alive, text] {
        if (!alive.expired()) m_app.MessageBox(text, MB_ICONERROR | MB_OK);
    });
}

void CMainFrame::WriteLogHeader() {
    const CKestrelView* view = GetActiveView();
    if (!m_pLogFile || !view || view->Settings().m_nLogHeader != 1) return;
    const CSettingsRecord& settings = view->Settings();
    char address[96];
    std::snprintf(address, sizeof address, "%s:%d", settings.m_szIPAddress, settings.m_nPort);
    WriteLogLine(FormatText("--- Kestrel2 log %s %s %s ---", {FormatDateTime(m_app.Platform().EventLoop().Now().wallMs),
                                                               m_app.m_strInstanceKey, address}));
}

void CMainFrame::OnLogStart() {
    if (!GetActiveView() || m_bLogging == 1) return;
    m_pLogFile = OpenLogFile(false);
    m_bLogging = m_pLogFile ? 1 : 0;
    if (!m_pLogFile) return;
    SetLogPane(true);
    WriteLogHeader();
}

void CMainFrame::OnLogStop() {
    CKestrelView* view = GetActiveView();
    if (!view || m_bLogging == 0) return;
    // The raw bytes are in the file already.
    if (const CScreenBuffer& buffer = view->Buffer(); !buffer.IsEmpty() && view->Settings().m_bLogRaw == 0) {
        const std::string line = view->LogLineText(buffer.LineAt(buffer.CurLine()));
        std::fwrite(line.data(), 1, line.size(), m_pLogFile);
    }
    // Stopping closes the file whether or not this last write succeeds.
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
    m_pLogFile = OpenLogFile(true);
    if (!m_pLogFile) {
        m_bLogging = 0;
        SetLogPane(false);
        return;
    }
    if (m_bLogging == 0) {
        std::fclose(m_pLogFile);
        m_pLogFile = nullptr;
        return;
    }
    // Logging goes on into an empty file, which starts as a new log does.
    WriteLogHeader();
}

void CMainFrame::OnLogFolder() {
    std::string folder;
    if (!m_app.Platform().CommonDialogs().BrowseForFolder(LoadString(IDS_LOG_FOLDER_TITLE), m_szLogFolder, folder)) return;
    // Cut short, the folder would be another one.
    if (folder.size() > kMaxPath) {
        m_app.MessageBox(FormatText(LoadString(IDS_LOG_OPEN_ERROR), {folder, LoadString(IDS_PATH_TOO_LONG)}),
                         MB_ICONERROR | MB_OK);
        return;
    }
    std::snprintf(m_szLogFolder, sizeof m_szLogFolder, "%s", folder.c_str());
}
