// The application object as the main frame, its log and its commands see it: the instance's
// state that the application keeps for the whole run, and what it does for the frame. The
// application object derives from it; the frame knows no application class.
#pragma once

#include <string>

#include "board/BoardLibrary.h"
#include "platform/Platform.h"
#include "res/Resources.h"
#include "settings/SettingsRecord.h"

class CAppContext {
public:
    virtual IPlatform& Platform() const = 0;
    virtual CResources& Resources() const = 0;
    virtual CBoardLibrary& Board() const = 0;
    // A message box with the program's caption.
    virtual int MessageBox(const std::string& text, UINT type) const = 0;
    // The English resources become the source of every later resource; false when the
    // library is missing (the Japanese ones stay, silently).
    virtual bool LoadEnglishResources() = 0;
    virtual void OnAppAbout() = 0;

    // The settings record of the instance: read at start-up, written at exit; the view
    // works on a copy and hands it back at its end.
    CSettingsRecord m_settings;
    char m_szStowageExe[256] = {};
    char m_szStowagePath[256] = {};
    char m_szStowageRoot[256] = {};
    char m_szLatticeExe[256] = {};
    char m_szLatticePath[256] = {};
    int m_nLang = 0;
    int m_nBoardNo = -1;
    int m_nSlot = -1;
    std::string m_strInstanceKey;

protected:
    ~CAppContext() = default;
};
