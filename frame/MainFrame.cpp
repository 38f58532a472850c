/*
 * Sets up the main frame and serves as the view's host. OnCreate installs the toolbar,
 * accelerators, status panes and menu, switching to the English menu when asked and available, and
 * then prunes menu items. OnCommand and OnUpdateCommand look ids up in the command table and pass
 * the active view, which may be null. PostClose and PostCommand defer work to the event loop
 * behind a weak pointer to m_alive. An idle handler added in the constructor flushes the log until
 * the destructor removes it.
 */
#include "frame/MainFrame.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

#include "board/DownloadDlg.h"
#include "frame/CommandTable.h"
#include "net/Connection.h"
#include "platform/Shell.h"
#include "res/ResourceIds.h"
#include "res/ToolBar.h"
#include "terminal/KestrelView.h"

namespace {

constexpr int kStatusPane = 1;

}  // namespace

CMainFrame::CMainFrame(CAppContext& app) : m_app(app), m_timers(app.Platform().EventLoop()) {
    // A completed line reaches the log file before the program next waits for input, so
    // that no line on screen is lost if the program is killed.
    m_nIdleHandler = app.Platform().EventLoop().AddIdleHandler([this] { FlushLog(); });
}

CMainFrame::~CMainFrame() {
    m_app.Platform().EventLoop().RemoveIdleHandler(m_nIdleHandler);
    if (m_pLogFile) std::fclose(m_pLogFile);
}

const std::string& CMainFrame::LoadString(unsigned id) const { return m_app.Resources().LoadString(id); }

int CMainFrame::OnCreate() {
    IFramePort* port = GetPort();
    if (!port) return -1;
    port->SetToolBar(ToolBarButtons(), ToolBarImage());
    port->SetAccelerators(Accelerators());
    port->SetPaneText(0, LoadString(AFX_IDS_IDLEMESSAGE));
    port->SetPaneText(kStatusPane, LoadString(IDS_STATUS_DISCONNECTED));
    port->SetPaneText(2, LoadString(IDS_LOG_PANE_OFF));

    const KestrelMenu* menu = m_app.Resources().FindMenu(IDR_MAINFRAME);
    if (!menu || !m_menu.LoadMenu(*menu)) return -1;
    // The English menu replaces the shown one only for language 1 with the English resources
    // loaded; if it fails to load, m_pMenu stays on the menu loaded above. The toolbar is then set
    // again from the switched resources.
    if (m_app.m_nLang == 1 && m_app.LoadEnglishResources()) {
        m_pEnglishMenu = std::make_unique<CMenu>();
        if (const KestrelMenu* english = m_app.Resources().FindMenu(IDR_MAINFRAME); english && m_pEnglishMenu->LoadMenu(*english))
            m_pMenu = m_pEnglishMenu.get();
        port->SetToolBar(ToolBarButtons(), ToolBarImage());
    }

    // Commands this program offers no way to use: Connect, Disconnect, Undo and Cut,
    // and the separators they leave doubled.
    m_pMenu->DeleteMenu(ID_CONNECT, MF_BYCOMMAND);
    m_pMenu->DeleteMenu(ID_DISCONNECT, MF_BYCOMMAND);
    // This deletes by position, counted after the deletions above; run earlier, it would remove
    // another item.
    m_pMenu->GetSubMenu(0).DeleteMenu(1, MF_BYPOSITION);
    m_pMenu->DeleteMenu(ID_EDIT_UNDO, MF_BYCOMMAND);
    m_pMenu->DeleteMenu(ID_EDIT_CUT, MF_BYCOMMAND);
    m_pMenu->GetSubMenu(1).DeleteMenu(0, MF_BYPOSITION);

    char attached[64] = {};
    // When EnumAttachIPDev returns 0, all three board tools are disabled through their enabled
    // rules, while their menu items stay.
    if (m_app.Board().EnumAttachIPDev(attached) == 0) m_bEnableDownload = m_bEnableLattice = m_bEnableStowage = 0;
    // Lattice stays only for the name Lattice.exe or Lattice, in any case: lattice.EXE keeps it,
    // while Lattice2.exe removes it.
    if (::strcasecmp(m_app.m_szLatticeExe, "Lattice.exe") != 0 && ::strcasecmp(m_app.m_szLatticeExe, "Lattice") != 0)
        m_pMenu->DeleteMenu(ID_LATTICE, MF_BYCOMMAND);
    // Stowage accepts only Stowage.exe, in any case, with no bare-name form.
    if (::strcasecmp(m_app.m_szStowageExe, "Stowage.exe") != 0) m_pMenu->DeleteMenu(ID_STOWAGE, MF_BYCOMMAND);
    port->SetMenu(*m_pMenu);

    // A working folder whose path does not fit is not cut short: the folder stays empty,
    // and starting the log says why it cannot.
    const std::string workingFolder = CurrentDirectory();
    // Strictly less leaves room for the terminator, so a path of 256 characters leaves the folder
    // empty.
    if (workingFolder.size() < sizeof m_szLogFolder)
        std::snprintf(m_szLogFolder, sizeof m_szLogFolder, "%s", workingFolder.c_str());
    // In the language chosen above.
    FitStatusPane(nullptr);
    FitLogPane();
    return 0;
}

void CMainFrame::FitStatusPane(const IConnection* connection) {
    // The candidates are the disconnected text and one text per status code, taken from the
    // connection when one is given so that its wording counts. The pane is fitted to the widest of
    // them.
    std::vector<std::string> texts{LoadString(IDS_STATUS_DISCONNECTED)};
    for (UINT code = 0; code < kConnectStatusCount; ++code) {
        const auto status = static_cast<ConnectStatus>(code);
        texts.push_back(connection ? connection->StatusText(status) : ConnectStatusText(status));
    }
    if (IFramePort* port = GetPort()) port->FitPaneToTexts(kStatusPane, texts);
}

void CMainFrame::OnCommand(UINT id) {
    const CCommand* command = FindCommand(id);
    // Unknown ids do nothing, and a view handler is skipped while there is no view.
    if (!command) return;
    if (command->onFrame) command->onFrame(*this);
    if (command->onView && m_pActiveView) command->onView(*this, *m_pActiveView);
}

bool CMainFrame::TranslateAccelerator(UINT id) {
    // Copy's key is declined when there is no view or no selection, so it reaches the view as
    // typed; other ids go to the base class.
    if (id == ID_EDIT_COPY && !(m_pActiveView && m_pActiveView->HasSelection())) return false;
    return CFrameWnd::TranslateAccelerator(id);
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui) {
    const CCommand* command = FindCommand(ui.id);
    if (!command) return false;  // no handler: the framework shows it disabled
    if (command->enabled) ui.Enable(command->enabled(*this, m_pActiveView));
    if (command->checked) ui.SetCheck(command->checked(*this, m_pActiveView));
    return true;
}

std::string CMainFrame::GetMessageString(UINT id) const { return LoadString(id); }

void CMainFrame::UpdateTitle() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    char title[128];
    // The slot counts from 1, so slot 0 shows as (1). The address is m_szIPAddress even while a
    // serial device is chosen, and snprintf cuts the title at 127 characters.
    std::snprintf(title, sizeof title, "%s [%s (%d)]", "Kestrel2", view->Settings().m_szIPAddress, m_app.m_nSlot + 1);
    SetWindowText(title);
}

void CMainFrame::ShowConnectStatus(ConnectStatus status, const IConnection* connection) {
    // A serial connection's texts name its device: the pane follows the connection.
    FitStatusPane(connection);
    if (IFramePort* port = GetPort())
        port->SetPaneText(kStatusPane, connection ? connection->StatusText(status) : ConnectStatusText(status));
}

void CMainFrame::ShowMessage(const std::string& text) { SetPaneText(0, text); }

void CMainFrame::SetPaneText(int pane, const std::string& text) {
    if (IFramePort* port = GetPort()) port->SetPaneText(pane, text);
}

int CMainFrame::MessageBox(const std::string& text, UINT type) { return m_app.MessageBox(text, type); }

// The view's record replaces the application's except for m_nLoad, which is saved and restored:
// load 2 in the application and 0 in the view leaves 2.
void CMainFrame::KeepSettings(const CSettingsRecord& settings) {
    const int load = m_app.m_settings.m_nLoad;  // the application's alone
    m_app.m_settings = settings;
    m_app.m_settings.m_nLoad = load;
}

void CMainFrame::OnCmdConnect() {
    CKestrelView* view = GetActiveView();
    // A failed connect closes the frame, posted so that the close runs after this command returns.
    if (view && !view->Session().Connect()) PostClose();
}

void CMainFrame::OnCmdDisconnect() {
    if (CKestrelView* view = GetActiveView()) view->Session().Disconnect();
}

void CMainFrame::PostClose() {
    // The lambda keeps only a weak pointer. Once the frame is destroyed, m_alive is freed and
    // expired() is true, so the close is skipped rather than called through a dangling this.
    std::weak_ptr<int> alive = m_alive;
    m_app.Platform().EventLoop().Post([this, alive] {
        if (!alive.expired()) OnClose();
    });
}

void CMainFrame::PostCommand(UINT id) {
    std::weak_ptr<int> alive = m_alive;
    m_app.Platform().EventLoop().Post([this, alive, id] {
        if (!alive.expired()) OnCommand(id);
    });
}

void CMainFrame::OnClose() {
    OnCommand(ID_LOG_STOP);
    // The window's size is stored without the bar's room.
    if (IFramePort* port = GetPort()) port->HideFindBar();
    CFrameWnd::OnClose();
}

void CMainFrame::OnExitSizeMove() {
    CKestrelView* view = GetActiveView();
    // A maximized or full-screen window keeps the size it was given.
    if (!view || !IsRestored()) return;
    const CRect frame = GetWindowRect();
    int w = 0;
    int h = 0;
    // The view fills w and h with its snapped client size, and the frame keeps its top-left corner
    // while it is resized around that client area.
    view->SnapClientSize(&w, &h);
    view->ResizeFrameToClient(frame.left, frame.top, w, h);
}
