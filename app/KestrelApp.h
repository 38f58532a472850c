// The application object: start-up (board choice, slot, instance key, settings), the
// document template's frame and view, and the end of the program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/BoardLibrary.h"
#include "frame/AppContext.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/SlotTable.h"
#include "res/Resources.h"

class CMainFrame;
class CKestrelView;

// What the application object works with; main() provides the real ones, tests their own.
struct CAppServices {
    IPlatform& platform;
    CResources& resources;
    CRegistry& registry;
    CSlotTable& slotTable;
    CBoardLibrary& board;
    // Loads the English resource library; null when it is not installed.
    std::function<const KestrelResourceTable*()> loadEnglish;
};

// Key path of the system keys.
constexpr const char* kBaseKey = "SOFTWARE\\BRAMBLE\\HALCYONX";

class CKestrelApp : public CAppContext {
public:
    explicit CKestrelApp(const CAppServices& services);
    ~CKestrelApp();

    BOOL InitInstance();
    // Releases the slot and saves; the program's exit status.
    int ExitInstance();
    // A request from outside (SIGTERM, SIGINT, SIGHUP) to end: the open dialogs and boxes
    // are cancelled and the main window closes as by its close button.
    void RequestEnd();
    // The display went away under the running program: the log, the settings and the slot
    // are ended as at a close, without the windows.
    void OnDisplayLost();
    BOOL LoadSettings();
    // 0 when a slot was claimed (m_nSlot set), -1 when none could be.
    int ClaimInstanceSlot(int board);
    void ReleaseInstanceSlot();
    void ReadSystemValues();
    void ReadInstanceValues();
    // Writes the instance key; says once why when it could not be stored.
    void SaveSettings();
    // A user settings file that is not text is moved aside at start-up, and the user told
    // where it is.
    void SetAsideDamagedSettings();
    bool LoadEnglishResources() override;
    void OnAppAbout() override;
    int MessageBox(const std::string& text, UINT type) const override;
    // A problem outside the windows (settings store, slot table): said on standard error, and
    // in a box while there is a display to show one.
    void Report(const std::string& text, UINT type) const;

    IPlatform& Platform() const override { return m_services.platform; }
    CResources& Resources() const override { return m_services.resources; }
    CBoardLibrary& Board() const override { return m_services.board; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CKestrelView* GetView() const { return m_pView.get(); }
    // The key path of this instance's settings.
    std::string InstanceKeyPath() const;

    // Besides the instance's state that CAppContext holds:
    HKEY_ROOT m_hRootKey = HKEY_LOCAL_MACHINE;
    int m_nBoardList[16] = {};
    int m_nBoardCount = 0;
    char m_szBoardIPAddress[16][16] = {};
    std::string m_strSlotTableName;

private:
    // The document template: the main frame and the view with their windows.
    BOOL CreateFrameAndView();

    CAppServices m_services;
    bool m_bEnglishLoaded = false;
    bool m_bEndRequested = false;
    bool m_bDisplayLost = false;
    int m_nExitCode = 0;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CKestrelView> m_pView;
};
