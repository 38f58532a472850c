// The commands of sessions that survive board reboots and of the time of each line: the
// frame routes them to the view and shows their state in the menu and the toolbar.
#include "frame/MainFrame.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

// Returns true when the id is one of the session commands handled here, and false otherwise so
// that the caller can route the id elsewhere.
bool CMainFrame::OnSessionCommand(CKestrelView& view, UINT id) {
    CSettingsRecord& settings = view.Settings();
    switch (id) {
    case ID_AUTO_RECONNECT: view.SetAutoReconnect(!view.AutoReconnect()); return true;
    case ID_WAIT_STOP: view.StopWaiting(); return true;
    case ID_WAIT_START: view.StartWaiting(); return true;
    case ID_TIMES_OFF:
    case ID_TIMES_ABSOLUTE:
    case ID_TIMES_RELATIVE:
    // The four ids are taken as consecutive and in TimeView's order. For example,
    // ID_TIMES_RELATIVE minus ID_TIMES_OFF is 2, which gives the TimeView of value 2.
    case ID_TIMES_DELTA: view.SetTimeView(static_cast<TimeView>(id - ID_TIMES_OFF)); return true;
    case ID_TIMES_NEXT:
        // Steps to the next view. After the last one, the modulo wraps to the view of value 0.
        view.SetTimeView(static_cast<TimeView>((static_cast<int>(view.GetTimeView()) + 1) % kTimeViewCount));
        return true;
    case ID_SET_MARK: view.SetMark(true); return true;
    case ID_COPY_WITH_TIMES: view.CopySelectionWithTimes(); return true;
    case ID_LOG_TIMES_OFF:
    case ID_LOG_TIMES_ABSOLUTE:
    // Like the time views, the three ids map to m_nTimeLog values 0, 1 and 2.
    case ID_LOG_TIMES_RELATIVE: settings.m_nTimeLog = static_cast<int>(id - ID_LOG_TIMES_OFF); return true;
    // Any value other than 1, not only 0, turns the header on.
    case ID_LOG_HEADER: settings.m_nLogHeader = settings.m_nLogHeader == 1 ? 0 : 1; return true;
    default: return false;
    }
}

// Returns false for ids outside ID_AUTO_RECONNECT..ID_LOG_HEADER so that other handlers update
// them. Every session command id is assumed to lie in that range.
bool CMainFrame::OnUpdateSessionCommand(CCmdUI& ui) const {
    const CKestrelView* view = GetActiveView();
    if (ui.id < ID_AUTO_RECONNECT || ui.id > ID_LOG_HEADER) return false;
    // Without an active view, every id in the range is disabled.
    if (!view) {
        ui.Enable(false);
        return true;
    }
    const CSettingsRecord& settings = view->Settings();
    switch (ui.id) {
    case ID_AUTO_RECONNECT: ui.SetCheck(view->AutoReconnect()); break;
    case ID_WAIT_STOP: ui.Enable(view->IsWaiting()); break;
    // Same condition as StartWaiting's own guard, plus the auto-reconnect switch that makes the
    // attempt a wait.
    case ID_WAIT_START: ui.Enable(view->AutoReconnect() && !view->IsWaiting() && !view->IsConnected()); break;
    case ID_TIMES_OFF:
    case ID_TIMES_ABSOLUTE:
    case ID_TIMES_RELATIVE:
    case ID_TIMES_DELTA: ui.SetCheck(static_cast<UINT>(view->GetTimeView()) == ui.id - ID_TIMES_OFF); break;
    // The cycling command shows checked while any time view other than Off is on.
    case ID_TIMES_NEXT: ui.SetCheck(view->GetTimeView() != TimeView::Off); break;
    case ID_COPY_WITH_TIMES: ui.Enable(view->HasSelection()); break;
    case ID_LOG_TIMES_OFF:
    case ID_LOG_TIMES_ABSOLUTE:
    case ID_LOG_TIMES_RELATIVE: ui.SetCheck(static_cast<UINT>(settings.m_nTimeLog) == ui.id - ID_LOG_TIMES_OFF); break;
    case ID_LOG_HEADER: ui.SetCheck(settings.m_nLogHeader == 1); break;
    // ID_SET_MARK and any other id in the range keep their default state.
    default: break;
    }
    return true;
}
