// The paste settings command: how pasted text is sent, in the view's settings.
#include "frame/MainFrame.h"
#include "terminal/KestrelView.h"
#include "terminal/PasteDlg.h"

// Without an active view nothing happens. Otherwise the view's three paste settings are copied
// into the dialog and written back only when the dialog ends with OK.
void CMainFrame::OnPasteSettings() {
    CKestrelView* view = GetActiveView();
    if (!view) return;
    CSettingsRecord& settings = view->Settings();
    CPasteDlg dlg(m_app.Platform().Dialogs(), m_app.Resources(), m_app.Platform().MessageBoxes());
    dlg.m_nPace = settings.m_nPastePace;
    dlg.m_nDelay = settings.m_nPasteDelay;
    dlg.m_bCrForLineEnds = settings.m_nPasteLineEnds;
    if (dlg.DoModal() != IDOK) return;
    settings.m_nPastePace = dlg.m_nPace;
    settings.m_nPasteDelay = dlg.m_nDelay;
    settings.m_nPasteLineEnds = dlg.m_bCrForLineEnds;
}
