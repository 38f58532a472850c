/*
 * Holds the single table that maps each command id to its handler and its menu-state rules, and
 * looks a row up by id. Each row gives either a frame handler or a view handler, plus optional
 * enabled and checked rules. CMainFrame::OnCommand runs the handler, and OnUpdateCommand evaluates
 * the rules against the frame and its view, which may be null. Handlers and rules are plain
 * function pointers and cannot capture anything, so a mode or a command id is baked in through
 * small templates instead.
 */
#include "frame/CommandTable.h"

#include <iterator>

#include "frame/MainFrame.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

namespace {

using View = CKestrelView;

// Rules get the view as a pointer that is null while the frame has none, and every rule in this
// file that reads the view tests it first.
bool HasView(const CMainFrame&, const View* view) { return view != nullptr; }
// This is the checked rule of Log Stop and the enabled rule of the folder and raw-log commands, so
// the folder and the format can only change while no log is open.
bool NotLogging(const CMainFrame& frame, const View*) { return !frame.IsLogging(); }
// This is the checked rule of Log Start: the two log commands show which state the log is in,
// while both stay enabled.
bool Logging(const CMainFrame& frame, const View*) { return frame.IsLogging(); }
// Next and Mark are enabled only while the view has attention entries; with no view, the && stops
// before the view is read.
bool HasAttention(const CMainFrame&, const View* view) { return view && !view->Attention().Empty(); }
// Break, DTR and RTS are enabled only while the frame reports a serial line for the view's
// connection.
bool HasSerialLines(const CMainFrame& frame, const View*) { return frame.SerialLines() != nullptr; }
bool IsWaiting(const CMainFrame&, const View* view) { return view && view->Session().IsWaiting(); }
// Start Waiting is offered only with auto-reconnect on and the session neither waiting nor
// connected. For example, a connected session with auto-reconnect on leaves it disabled.
bool CanStartWaiting(const CMainFrame&, const View* view) {
    return view && view->Session().AutoReconnect() && !view->Session().IsWaiting() && !view->Session().IsConnected();
}
// A function pointer cannot carry a mode, so each mode gets its own instantiation. At most one of
// the display rows is checked: the one whose mode the view shows.
template <TimeView kMode>
bool ShowsTimes(const CMainFrame&, const View* view) { return view && view->GetTimeView() == kMode; }
// Compares the stored log-time setting with kMode. The log rows use 0, 1 and 2 for off, absolute
// and relative, so they act as a radio group.
template <int kMode>
bool LogsTimes(const CMainFrame&, const View* view) { return view && view->Settings().m_nTimeLog == kMode; }
// Only sets the display mode; the check mark follows through ShowsTimes at the next update.
template <TimeView kMode>
void ShowTimes(CMainFrame&, View& view) { view.SetTimeView(kMode); }
// Writes m_nTimeLog in the view's settings record, the same field that LogsTimes reads back for
// the check mark.
template <int kMode>
void LogTimes(CMainFrame&, View& view) { view.Settings().m_nTimeLog = kMode; }
// FrameHandler has no id parameter, so the id is fixed per instantiation and handed to
// OnSerialLineCommand. Because it is a frame handler, it runs without a view too, though
// HasSerialLines keeps it disabled then.
template <UINT kId>
void SerialLineCommand(CMainFrame& frame) { frame.OnSerialLineCommand(kId); }

// One row per command, grouped as the menus group them.
const CCommand kCommands[] = {
    // The log.
    {ID_LOG_START, [](CMainFrame& f) { f.OnLogStart(); }, nullptr, nullptr, Logging},
    {ID_LOG_STOP, [](CMainFrame& f) { f.OnLogStop(); }, nullptr, nullptr, NotLogging},
    {ID_LOG_CLEAR, [](CMainFrame& f) { f.OnLogClear(); }},
    {ID_LOG_FOLDER, [](CMainFrame& f) { f.OnLogFolder(); }, nullptr, NotLogging},
    {ID_LOG_RAW, nullptr, [](CMainFrame& f, View& v) { f.ToggleLogRaw(v); }, NotLogging,
     [](const CMainFrame&, const View* v) { return v && v->Settings().m_bLogRaw != 0; }},
    {ID_LOG_TIMES_OFF, nullptr, LogTimes<0>, HasView, LogsTimes<0>},
    {ID_LOG_TIMES_ABSOLUTE, nullptr, LogTimes<1>, HasView, LogsTimes<1>},
    {ID_LOG_TIMES_RELATIVE, nullptr, LogTimes<2>, HasView, LogsTimes<2>},
    {ID_LOG_HEADER, nullptr, [](CMainFrame&, View& v) { v.Settings().m_nLogHeader = v.Settings().m_nLogHeader == 1 ? 0 : 1; },
     HasView, [](const CMainFrame&, const View* v) { return v && v->Settings().m_nLogHeader == 1; }},
    // The connection and waiting for the board.
    {ID_CONNECT, [](CMainFrame& f) { f.OnCmdConnect(); }},
    {ID_DISCONNECT, [](CMainFrame& f) { f.OnCmdDisconnect(); }},
    {ID_ADDRESS, nullptr, [](CMainFrame& f, View&) { f.ChangeAddress(); }},
    {ID_SERIAL_PORT, nullptr, [](CMainFrame& f, View&) { f.ChangeSerialPort(); }},
    {ID_KEEPALIVE, nullptr, [](CMainFrame&, View& v) { v.Session().OnCmdKeepAlive(); }},
    {ID_SEND_BREAK, SerialLineCommand<ID_SEND_BREAK>, nullptr, HasSerialLines},
    {ID_TOGGLE_DTR, SerialLineCommand<ID_TOGGLE_DTR>, nullptr, HasSerialLines,
     [](const CMainFrame& f, const View*) { return f.SerialLines() && f.SerialLines()->GetDTR(); }},
    {ID_TOGGLE_RTS, SerialLineCommand<ID_TOGGLE_RTS>, nullptr, HasSerialLines,
     [](const CMainFrame& f, const View*) { return f.SerialLines() && f.SerialLines()->GetRTS(); }},
    {ID_AUTO_RECONNECT, nullptr, [](CMainFrame&, View& v) { v.Session().SetAutoReconnect(!v.Session().AutoReconnect()); },
     HasView, [](const CMainFrame&, const View* v) { return v && v->Session().AutoReconnect(); }},
    {ID_WAIT_STOP, nullptr, [](CMainFrame&, View& v) { v.Session().StopWaiting(); }, IsWaiting},
    {ID_WAIT_START, nullptr, [](CMainFrame&, View& v) { v.Session().StartWaiting(); }, CanStartWaiting},
    // The board tools.
    {ID_DOWNLOAD, [](CMainFrame& f) { f.ShowDownloadDialog(); }, nullptr,
     [](const CMainFrame& f, const View*) { return f.m_bEnableDownload == 1; }},
    {ID_LATTICE, nullptr, [](CMainFrame& f, View&) { f.OnCmdTConnect(); },
     [](const CMainFrame& f, const View*) { return f.m_bEnableLattice == 1; }},
    {ID_STOWAGE, nullptr, [](CMainFrame& f, View&) { f.OnCmdStowage(); },
     [](const CMainFrame& f, const View*) { return f.m_bEnableStowage == 1; }},
    // The buffer, the clipboard and the display.
    {ID_CLEAR_BUFFER, nullptr, [](CMainFrame&, View& v) { v.ClearBuffer(); }},
    {ID_REFRESH, nullptr, [](CMainFrame&, View& v) { v.RefreshScreen(); }},
    {ID_BUFFER, nullptr, [](CMainFrame&, View& v) { v.ChangeBufferSettings(); }},
    {ID_FONT, nullptr, [](CMainFrame&, View& v) { v.ChangeFont(); }},
    {ID_BACK_COLOR, nullptr, [](CMainFrame&, View& v) { v.ChangeBackColor(); }},
    {ID_ESCAPE_SEQUENCES, nullptr, [](CMainFrame&, View& v) { v.SetEscapeSequences(v.Settings().m_bEscapeSequences == 0); },
     nullptr, [](const CMainFrame&, const View* v) { return v && v->Settings().m_bEscapeSequences != 0; }},
    {ID_EDIT_COPY, nullptr, [](CMainFrame&, View& v) { v.CopySelection(); }},
    {ID_COPY_WITH_TIMES, nullptr, [](CMainFrame&, View& v) { v.CopySelectionWithTimes(); },
     [](const CMainFrame&, const View* v) { return v && v->HasSelection(); }},
    {ID_EDIT_PASTE, nullptr, [](CMainFrame&, View& v) { v.PasteText(); }},
    {ID_PASTE_SETTINGS, nullptr, [](CMainFrame& f, View&) { f.OnPasteSettings(); }},
    {ID_FIND, nullptr, [](CMainFrame&, View& v) { v.OnCmdFind(); }},
    {ID_ATTENTION, nullptr, [](CMainFrame&, View& v) { v.OnCmdAttention(); }},
    {ID_ATTENTION_NEXT, nullptr, [](CMainFrame&, View& v) { v.OnCmdAttentionNext(); }, HasAttention},
    {ID_ATTENTION_MARK, nullptr, [](CMainFrame&, View& v) { v.OnCmdAttentionMark(); }, HasAttention},
    {ID_SCROLL_PAGE_UP, nullptr, [](CMainFrame&, View& v) { v.ScrollPage(true); }},
    {ID_SCROLL_PAGE_DOWN, nullptr, [](CMainFrame&, View& v) { v.ScrollPage(false); }},
    {ID_SCROLL_OLDEST, nullptr, [](CMainFrame&, View& v) { v.ScrollToY(0); }},
    {ID_SCROLL_CURRENT, nullptr, [](CMainFrame&, View& v) { v.ScrollToCurrent(); }},
    // The time of each line.
    {ID_TIMES_OFF, nullptr, ShowTimes<TimeView::Off>, HasView, ShowsTimes<TimeView::Off>},
    {ID_TIMES_ABSOLUTE, nullptr, ShowTimes<TimeView::Absolute>, HasView, ShowsTimes<TimeView::Absolute>},
    {ID_TIMES_RELATIVE, nullptr, ShowTimes<TimeView::Relative>, HasView, ShowsTimes<TimeView::Relative>},
    {ID_TIMES_DELTA, nullptr, ShowTimes<TimeView::Delta>, HasView, ShowsTimes<TimeView::Delta>},
    {ID_TIMES_NEXT, nullptr,
     [](CMainFrame&, View& v) { v.SetTimeView(static_cast<TimeView>((static_cast<int>(v.GetTimeView()) + 1) % kTimeViewCount)); },
     HasView, [](const CMainFrame&, const View* v) { return v && v->GetTimeView() != TimeView::Off; }},
    {ID_SET_MARK, nullptr, [](CMainFrame&, View& v) { v.SetMark(true); }, HasView},
    // The program.
    {ID_APP_ABOUT, [](CMainFrame& f) { f.App().OnAppAbout(); }},
    {ID_APP_EXIT, [](CMainFrame& f) { f.OnClose(); }},
};

}  // namespace

// A linear scan on every command and every menu update. The first row with the id wins, so a later
// duplicate is never reached. An id with no row gives null, which OnCommand ignores and
// OnUpdateCommand reports as unhandled.
const CCommand* FindCommand(UINT id) {
    for (const CCommand& command : kCommands)
        if (command.id == id) return &command;
    return nullptr;
}
