#include "frame/MainFrame.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

#include "app/KestrelApp.h"
#include "net/Connection.h"
#include "platform/Shell.h"
#include "res/ResourceIds.h"
#include "res/ToolBar.h"
#include "terminal/KestrelView.h"

namespace {

constexpr int kStatusPane = 1;

}  // namespace

CMainFrame::CMainFrame(CKestrelApp& app) : m_app(app) {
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
    m_pMenu->GetSubMenu(0).DeleteMenu(1, MF_BYPOSITION);
    m_pMenu->DeleteMenu(ID_EDIT_UNDO, MF_BYCOMMAND);
    m_pMenu->DeleteMenu(ID_EDIT_CUT, MF_BYCOMMAND);
    m_pMenu->GetSubMenu(1).DeleteMenu(0, MF_BYPOSITION);

    char attached[64] = {};
    if (m_app.Board().EnumAttachIPDev(attached) == 0) m_bEnableDownload = m_bEnableLattice = m_bEnableStowage = 0;
    if (::strcasecmp(m_app.m_szLatticeExe, "Lattice.exe") != 0 && ::strcasecmp(m_app.m_szLatticeExe, "Lattice") != 0)
        m_pMenu->DeleteMenu(ID_LATTICE, MF_BYCOMMAND);
    if (::strcasecmp(m_app.m_szStowageExe, "Stowage.exe") != 0) m_pMenu->DeleteMenu(ID_STOWAGE, MF_BYCOMMAND);
    port->SetMenu(*m_pMenu);

    // A working folder whose path does not fit is not cut short: the folder stays empty,
    // and starting the log says why it cannot.
    const std::string workingFolder = CurrentDirectory();
    if (workingFolder.size() < sizeof m_szLogFolder)
        std::snprintf(m_szLogFolder, sizeof m_szLogFolder, "%s", workingFolder.c_str());
    // In the language chosen above.
    FitStatusPane(nullptr);
    FitLogPane();
    return 0;
}

void CMainFrame::FitStatusPane(const IConnection* connection) {
    std::vector<std::string> texts{LoadString(IDS_STATUS_DISCONNECTED)};
    for (UINT code = 0; code < kConnectStatusCount; ++code) {
        const auto status = static_cast<ConnectStatus>(code);
        texts.push_back(connection ? connection->StatusText(status) : ConnectStatusText(status));
    }
    if (IFramePort* port = GetPort()) port->FitPaneToTexts(kStatusPane, texts);
}

void CMainFrame::OnCommand(UINT id) {
    switch (id) {
    case ID_LOG_START: OnLogStart(); return;
    case ID_LOG_STOP: OnLogStop(); return;
    case ID_LOG_CLEAR: OnLogClear(); return;
    case ID_LOG_FOLDER: OnLogFolder(); return;
    case ID_CONNECT: OnCmdConnect(); return;
    case ID_DISCONNECT: OnCmdDisconnect(); return;
    case ID_DOWNLOAD: OnDownload(); return;
    case ID_SEND_BREAK:
    case ID_TOGGLE_DTR:
    case ID_TOGGLE_RTS: OnSerialLineCommand(id); return;
    case ID_APP_ABOUT: m_app.OnAppAbout(); return;
    case ID_APP_EXIT: OnClose(); return;
    default: break;
    }
    CKestrelView* view = GetActiveView();
    if (!view || OnSessionCommand(*view, id)) return;
    switch (id) {
    case ID_CLEAR_BUFFER: view->ClearBuffer(); break;
    case ID_REFRESH: view->RefreshScreen(); break;
    case ID_ADDRESS: view->ChangeAddress(); break;
    case ID_SERIAL_PORT: view->ChangeSerialPort(); break;
    case ID_BUFFER: view->ChangeBufferSettings(); break;
    case ID_FONT: view->ChangeFont(); break;
    case ID_BACK_COLOR: view->ChangeBackColor(); break;
    case ID_EDIT_COPY: view->CopySelection(); break;
    case ID_EDIT_PASTE: view->PasteText(); break;
    case ID_KEEPALIVE: view->OnCmdKeepAlive(); break;
    case ID_LATTICE: view->OnCmdTConnect(); break;
    case ID_STOWAGE: view->OnCmdStowage(); break;
    case ID_ESCAPE_SEQUENCES: view->SetEscapeSequences(view->Settings().m_bEscapeSequences == 0); break;
    case ID_LOG_RAW: ToggleLogRaw(*view); break;
    case ID_FIND: view->OnCmdFind(); break;
    case ID_ATTENTION: view->OnCmdAttention(); break;
    case ID_PASTE_SETTINGS: view->OnCmdPasteSettings(); break;
    case ID_ATTENTION_NEXT: view->OnCmdAttentionNext(); break;
    case ID_ATTENTION_MARK: view->OnCmdAttentionMark(); break;
    case ID_SCROLL_PAGE_UP: view->ScrollPage(true); break;
    case ID_SCROLL_PAGE_DOWN: view->ScrollPage(false); break;
    case ID_SCROLL_OLDEST: view->ScrollToOldest(); break;
    case ID_SCROLL_CURRENT: view->ScrollToCurrent(); break;
    default: break;
    }
}

bool CMainFrame::TranslateAccelerator(UINT id) {
    if (id == ID_EDIT_COPY && !(m_pActiveView && m_pActiveView->HasSelection())) return false;
    return CFrameWnd::TranslateAccelerator(id);
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui) {
    if (OnUpdateSessionCommand(ui)) return true;
    switch (ui.id) {
    case ID_LOG_START: ui.SetCheck(m_bLogging == 1); return true;
    case ID_LOG_STOP: ui.SetCheck(m_bLogging == 0); return true;
    case ID_LOG_FOLDER: ui.Enable(m_bLogging == 0); return true;
    case ID_LOG_RAW:
        ui.Enable(m_bLogging == 0);
        ui.SetCheck(m_pActiveView && m_pActiveView->Settings().m_bLogRaw != 0);
        return true;
    case ID_ESCAPE_SEQUENCES: ui.SetCheck(m_pActiveView && m_pActiveView->Settings().m_bEscapeSequences != 0); return true;
    case ID_DOWNLOAD: ui.Enable(m_bEnableDownload == 1); return true;
    case ID_LATTICE: ui.Enable(m_bEnableLattice == 1); return true;
    case ID_STOWAGE: ui.Enable(m_bEnableStowage == 1); return true;
    case ID_SEND_BREAK:
    case ID_TOGGLE_DTR:
    case ID_TOGGLE_RTS: UpdateSerialLineCommand(ui); return true;
    case ID_ATTENTION_NEXT:
    case ID_ATTENTION_MARK: ui.Enable(m_pActiveView && !m_pActiveView->Attention().Empty()); return true;
    case ID_LOG_CLEAR:
    case ID_CONNECT:
    case ID_DISCONNECT:
    case ID_CLEAR_BUFFER:
    case ID_BUFFER:
    case ID_FONT:
    case ID_BACK_COLOR:
    case ID_REFRESH:
    case ID_ADDRESS:
    case ID_SERIAL_PORT:
    case ID_KEEPALIVE:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_FIND:
    case ID_ATTENTION:
    case ID_PASTE_SETTINGS:
    case ID_SCROLL_PAGE_UP:
    case ID_SCROLL_PAGE_DOWN:
    case ID_SCROLL_OLDEST:
    case ID_SCROLL_CURRENT:
    case ID_APP_ABOUT:
    case ID_APP_EXIT: return true;
    default: return false;  // no handler: the framework shows it disabled
    }
}

std::string CMainFrame::GetMessageString(UINT id) const { return LoadString(id); }

void CMainFrame::UpdateTitle() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    char title[128];
    std::snprintf(title, sizeof title, "%s [%s (%d)]", "Kestrel2", view->Settings().m_szIPAddress, m_app.m_nSlot + 1);
    SetWindowText(title);
}

void CMainFrame::ShowConnectStatus(ConnectStatus status, const IConnection* connection) {
    // A serial connection's texts name its device: the pane follows the connection.
    FitStatusPane(connection);
    if (IFramePort* port = GetPort())
        port->SetPaneText(kStatusPane, connection ? connection->StatusText(status) : ConnectStatusText(status));
}

void CMainFrame::ShowMessage(const std::string& text) {
    if (IFramePort* port = GetPort()) port->SetPaneText(0, text);
}

void CMainFrame::OnCmdConnect() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    if (view->ConnectTarget())
        view->SendConnectStatus(ConnectStatus::Connecting);
    else
        PostClose();
}

void CMainFrame::OnCmdDisconnect() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    view->CloseSocket();
    view->SendConnectStatus(ConnectStatus::Disconnected);
}

void CMainFrame::PostClose() {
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
    view->SnapClientSize(&w, &h);
    view->ResizeFrameToClient(frame.left, frame.top, w, h);
}

void CMainFrame::OnDownload() {
    CKestrelView* view = GetActiveView();
    if (view) view->ShowDownloadDialog();
}
