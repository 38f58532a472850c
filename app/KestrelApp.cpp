// Start-up, board selection, instance slots and the end of the program.
#include "app/KestrelApp.h"

#include <cstdio>
#include <cstring>

#include "app/AboutDlg.h"
#include "app/SetBrdNoDlg.h"
#include "dialogs/SetIPAdrDlg.h"
#include "frame/MainFrame.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "res/ProgramBox.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

CKestrelApp::CKestrelApp(const CAppServices& services) : m_services(services) {}

CKestrelApp::~CKestrelApp() {
    // The native windows refer to the frame and the view: they go first.
    Platform().DestroyMainWindow();
}

BOOL CKestrelApp::InitInstance() {
    if (!LoadSettings()) {
        m_strInstanceKey.clear();
        return FALSE;
    }
    // An end asked for while the last start-up dialog was closing: what it chose is kept.
    if (m_bEndRequested) return FALSE;
    if (!CreateFrameAndView()) return FALSE;
    m_pMainFrame->ShowWindow();
    m_pMainFrame->UpdateTitle();
    return TRUE;
}

BOOL CKestrelApp::CreateFrameAndView() {
    m_pMainFrame = std::make_unique<CMainFrame>(*this);
    m_pView = std::make_unique<CKestrelView>(Platform(), Resources(), m_settings);
    m_pMainFrame->SetActiveView(m_pView.get());
    m_pView->SetHost(m_pMainFrame.get());
    if (!Platform().CreateMainWindow(*m_pMainFrame, *m_pView)) return FALSE;
    if (m_pMainFrame->OnCreate() != 0) return FALSE;
    if (m_pView->OnCreate() != 0) return FALSE;
    if (m_settings.m_nLoad == 1 && m_nBoardNo >= 0) {
        // The board probe before the view's first connect: the outcome is not used.
        const int32_t handle = Board().OpenIPDev(m_nBoardNo, 0);
        if (handle > 0) Board().CloseIPDev(handle);
    }
    m_pView->OnInitialUpdate();
    return TRUE;
}

int CKestrelApp::ExitInstance() {
    ReleaseInstanceSlot();
    if (!m_strInstanceKey.empty()) SaveSettings();
    return m_nExitCode;
}

void CKestrelApp::RequestEnd() {
    m_bEndRequested = true;
    // A start-up dialog cancelled ends the start-up; any other dialog or box cancelled lets
    // the main window close.
    Platform().CancelModalWindows();
    if (m_pMainFrame) m_pMainFrame->PostClose();
}

void CKestrelApp::OnDisplayLost() {
    m_bDisplayLost = true;
    if (m_pView) {
        // The windows cannot be closed any more: their last state is what is kept.
        if (m_pMainFrame) m_pMainFrame->OnLogStop();
        m_pView->OnDestroy();
    } else {
        // Start-up had not ended: nothing has been chosen that could be kept.
        m_strInstanceKey.clear();
    }
    ExitInstance();
}

bool CKestrelApp::LoadEnglishResources() {
    if (!m_bEnglishLoaded && m_services.loadEnglish) {
        if (const KestrelResourceTable* table = m_services.loadEnglish()) {
            Resources().Use(*table);
            m_bEnglishLoaded = true;
        }
    }
    return m_bEnglishLoaded;
}

BOOL CKestrelApp::LoadSettings() {
    ReadSystemValues();
    if (m_nLang == 1) LoadEnglishResources();
    SetAsideDamagedSettings();

    if (m_nBoardCount == 0) {
        if (ClaimInstanceSlot(-1) != 0) return FALSE;
        char key[16];
        std::snprintf(key, sizeof key, "X%03dN%02d", 0, m_nSlot);
        m_strInstanceKey = key;
        // The key as the instance that held this slot before may just have left it.
        m_services.registry.Reload();
        if (!m_services.registry.KeyExists(m_hRootKey, InstanceKeyPath())) {
            // The first run of this network instance: ask for the target's address.
            CSetIPAdrDlg dlg(Platform().Dialogs(), Resources());
            std::memcpy(dlg.m_szAddress, m_settings.m_szIPAddress, sizeof dlg.m_szAddress);
            dlg.m_nPortNumber = m_settings.m_nPort;
            if (dlg.DoModal() != IDOK) {
                ReleaseInstanceSlot();
                return FALSE;
            }
            std::memcpy(m_settings.m_szIPAddress, dlg.m_szAddress, sizeof m_settings.m_szIPAddress);
            m_settings.m_nPort = dlg.m_nPortNumber;
            return TRUE;
        }
        ReadInstanceValues();
        return TRUE;
    }

    int board = m_nBoardList[0];
    if (m_nBoardCount >= 2) {
        CSetBrdNoDlg dlg(*this);
        dlg.m_nSelBoard = board;
        if (dlg.DoModal() != IDOK) return FALSE;
        board = dlg.m_nSelBoard;
    }
    m_nBoardNo = board;
    for (int i = 0; i < m_nBoardCount; ++i) {
        if (m_nBoardList[i] == board) {
            std::memcpy(m_settings.m_szIPAddress, m_szBoardIPAddress[i], sizeof m_szBoardIPAddress[i]);
            m_settings.m_szIPAddress[sizeof m_szBoardIPAddress[i] - 1] = '\0';
        }
    }
    if (ClaimInstanceSlot(m_nBoardNo) != 0) return FALSE;
    char key[16];
    std::snprintf(key, sizeof key, "U%03dN%02d", m_nBoardNo, m_nSlot);
    m_strInstanceKey = key;
    m_services.registry.Reload();
    ReadInstanceValues();
    return TRUE;
}

int CKestrelApp::ClaimInstanceSlot(int board) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", "Kestrel Object", board);
    m_strSlotTableName = name;
    const CSlotTable& table = m_services.slotTable;
    const int slot = m_services.slotTable.Claim(m_strSlotTableName);
    if (slot < 0) {
        // Whatever kept the instance from starting is said, never a silent end.
        if (const std::string& problem = table.FolderProblem(); !problem.empty()) {
            std::fprintf(stderr, "Kestrel2: no folder can hold the instance slot tables (%s)\n", problem.c_str());
            MessageBox(FormatText(Resources().LoadString(IDS_NO_SLOT_FOLDER), {problem}), MB_ICONERROR | MB_OK);
        } else if (table.IsFull()) {
            Report(FormatText(Resources().LoadString(IDS_NO_FREE_SLOT), {CSlotTable::kSlots}), MB_ICONWARNING | MB_OK);
        } else {
            Report(FormatText(Resources().LoadString(IDS_SLOT_TABLE_ERROR), {Cp932FromUtf8(table.TableProblem())}),
                   MB_ICONERROR | MB_OK);
        }
        m_nExitCode = 1;
        return -1;
    }
    m_nSlot = slot;
    return 0;
}

void CKestrelApp::ReleaseInstanceSlot() {
    if (m_nSlot < 0) return;
    m_services.slotTable.Release();
    m_nSlot = -1;
}

int CKestrelApp::MessageBox(const std::string& text, UINT type) const {
    return ProgramMessageBox(Platform().MessageBoxes(), text, type);
}

void CKestrelApp::Report(const std::string& text, UINT type) const {
    std::fprintf(stderr, "Kestrel2: %s\n", Utf8FromCp932(text).c_str());
    if (!m_bDisplayLost) MessageBox(text, type);
}

void CKestrelApp::OnAppAbout() {
    const CKestrelView* view = m_pMainFrame ? m_pMainFrame->GetActiveView() : nullptr;
    CAboutDlg dlg(Platform().Dialogs(), Resources(), view ? view->Buffer().IgnoredSequences() : 0);
    dlg.DoModal();
}
