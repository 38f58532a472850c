// The terminal view: the screen buffer and its interpreter, the keyboard, rendering, the
// input history, selection and clipboard, the display settings and the view's life. Its
// session (net/Session.h) carries the bytes to and from the board and tells the view what
// to show; the window around it is its host (terminal/ViewHost.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/Session.h"
#include "platform/DC.h"
#include "platform/FindBarPort.h"
#include "platform/Font.h"
#include "platform/Platform.h"
#include "terminal/AttentionPatterns.h"
#include "terminal/EzScrollView.h"
#include "terminal/LineTimes.h"
#include "terminal/FindBar.h"
#include "res/Resources.h"
#include "settings/SettingsRecord.h"
#include "terminal/ScreenBuffer.h"
#include "terminal/ViewHost.h"

class CKestrelView : public CEzScrollView, private ILineSink, private ISessionEvents, private IFindBarEvents {
public:
    // Copies the settings in; OnDestroy hands them to the host to keep.
    CKestrelView(IPlatform& platform, const CResources& resources, const CSettingsRecord& settings);
    ~CKestrelView() override;

    // The window the view lives in; set when the document template creates the pair.
    void SetHost(IViewHost* host);
    // The working copies of the settings, which the settings dialogs change; handed back to
    // the application when the view is destroyed.
    CSettingsRecord& Settings() { return m_settings; }
    const CSettingsRecord& Settings() const { return m_settings; }

    // What the view holds: the buffer, the session with the board, the typed line and the
    // input history, the selection's two cells, the font.
    const CScreenBuffer& Buffer() const { return m_buffer; }
    CSession& Session() { return m_session; }
    const CSession& Session() const { return m_session; }
    const std::string& InputLine() const { return m_strInputLine; }
    bool IsKeyLeadPending() const { return m_bKeyLeadPending != 0; }
    const std::vector<std::string>& History() const { return m_history; }
    int HistoryPos() const { return m_nHistoryPos; }
    CPoint SelectionAnchor() const { return m_ptSelAnchor; }
    CPoint SelectionEnd() const { return m_ptSelEnd; }
    const LOGFONTA& LogFont() const { return m_logFont; }

    int OnCreate() override;
    void OnInitialUpdate() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC& dc) override;
    void OnPaint(CDC& dc) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    // Screen buffer and output interpreter: the buffer interprets, the view logs each
    // completed line, scrolls and repaints what changed.
    void OutputText(const char* text, int length);
    void ClearBuffer();

    // The caret at the cursor.
    void PlaceCaret();

    // Selection and clipboard.
    CPoint MouseToCell(CPoint pt) const;
    // Text is selected (its two ends differ).
    bool HasSelection() const { return m_ptSelAnchor != m_ptSelEnd; }
    // Selects the cells from anchor to end, as a drag from one to the other does.
    void SetSelection(CPoint anchor, CPoint end);
    // The selected text as the copy command puts it on the clipboard, and as the copy with
    // times does: each line's time before it.
    std::string SelectionText() const;
    std::string SelectionTextWithTimes() const;
    void CopySelection();
    void CopySelectionWithTimes();
    void PasteText();
    // The middle button pastes the primary selection.
    void OnMButtonDown(UINT flags, CPoint pt) override;

    // Lines that call for attention: their dialog, the jump to the next and the mark.
    void OnCmdAttention();
    void OnCmdAttentionNext();
    void OnCmdAttentionMark();
    const CAttentionPatterns& Attention() const { return m_attention; }

    // Find in the buffer: the bar (menu, Ctrl+Shift+F) and what it found.
    void OnCmdFind();
    const CFindBar& Find() const { return m_find; }

    // The time of each line: the gutter's mode, the mark, the log's times.
    TimeView GetTimeView() const { return m_lineTimes.Mode(); }
    void SetTimeView(TimeView mode);
    const CLineTimes& LineTimes() const { return m_lineTimes; }
    // Makes now the mark that relative times count from; `tell`: and says so in the status bar.
    void SetMark(bool tell);
    // A line as the log writes it: after its time when TSLOG asks for one and it has one.
    std::string LogLineText(const CBufferLine& line) const;

    // Display settings.
    void CreateTerminalFont();
    void ChangeFont();
    void ChangeBackColor();
    void ChangeBufferSettings();
    void RefreshScreen();
    // Interprets escape sequences in what arrives from now on (ESCSEQ), or draws their bytes.
    void SetEscapeSequences(bool on);
    // Shift+Page Up / Page Down, Shift+Home / End: the view scrolls by a page, to the
    // oldest line or to the current one; nothing is sent.
    void ScrollPage(bool up);
    void ScrollToOldest() { ScrollToY(0); }
    void ScrollToCurrent() { BringCurrentLineIntoView(); }

    // View lifecycle and window geometry.
    void ResizeFrameToClient(int x, int y, int w, int h);
    void SnapClientSize(int* w, int* h) const;

private:
    // The log of completed lines.
    void OnLineCompleted(const CBufferLine& line) override;
    // What the session reports.
    void OnSessionData(const char* data, int length) override;
    void OnSessionSeparator(const std::string& text, CClockTime time) override;
    void OnSessionEvent(ESessionEvent event, CClockTime now) override;
    // A message box with the program's caption (none without a host).
    int MessageBox(const std::string& text, UINT type) const;
    // The time a line written now begins at.
    CLineTime LineTimeNow() const;
    // The document x of the text's column 0 at the client's left edge: the gutter lies left
    // of the text.
    int TextOriginX() const { return m_ptPos.x - GutterWidth(); }
    int GutterWidth() const { return m_lineTimes.GutterCells() * m_tm.tmAveCharWidth; }
    // Moves the mark to `now`; the relative times shown change with it.
    void MoveMark(CClockTime now);
    // Draws the times of the lines first to last in the gutter, in `colour`.
    void DrawGutter(CDC& dc, int first, int last, COLORREF colour);
    // The caret moves with the scrolled contents.
    void OnScrolled() override;
    // The attention patterns from the settings; the count starts again.
    void ApplyAttentionPatterns();
    // The status pane of the attention count (empty while there are no patterns).
    void ShowAttentionCount();
    // Pastes the clipboard's or the primary selection's text.
    void Paste(EClipboard which);
    // The find bar's events.
    void OnFindChanged(const std::string& text, bool regex, bool matchCase) override;
    void OnFindStep(bool backward) override;
    void OnFindClosed() override;
    // Scrolls a found match into view, repaints the highlights and shows the bar's text.
    void ShowFindResult(const std::optional<CFindMatch>& match);
    void UpdateFindStatus();
    // The first byte of the top row in view, where a search starts.
    CPoint TopOfView() const;
    // Scrolls so that the line is in the middle of the view.
    void CentreLine(int line);

    // The scroll and repaint rules of OutputText.
    void RepaintAfterOutput(const CDamage& damage);
    bool IsLineWhollyInView(int line) const;
    // Scrolls so that the current line is the last whole row; returns the change.
    long long ScrollCurrentLineToBottom();
    // Draws the bytes [from, to) of line `index` that cover the columns firstCol to
    // lastCol, and one cell for the line break after them when `lineBreak` is set; in
    // inverse video when `selected`.
    void DrawLineCells(CDC& dc, int index, long long firstCol, long long lastCol, size_t from = 0,
                       size_t to = std::string::npos, bool lineBreak = false, bool selected = false);
    // Draws the lines first to last that call for attention again in their colour.
    void PaintAttentionLines(CDC& dc, int first, int last, long long firstCol, long long lastCol);
    // Draws the matches of the find on the lines first to last on their highlight, the
    // current one in its own colour.
    void PaintFindMatches(CDC& dc, int first, int last, long long firstCol, long long lastCol);
    // Draws the selected cells of the lines first to last inverted.
    void PaintSelection(CDC& dc, int first, int last, long long firstCol, long long lastCol);
    // A thin bar at the left edge of each of the lines first to last that continues the line
    // before (cut at the length limit).
    void PaintContinuationMarks(CDC& dc, int first, int last);
    // Repaints the cells between two ends of the selection.
    void InvalidateSelectionStrip(CPoint from, CPoint to);
    void InvalidateDocRect(long long left, long long top, long long right, long long bottom);

    // Input history.
    void AddHistoryEntry();
    void RecallHistory(UINT key);
    void ResizeHistory(int maxEntries);
    // Runs the history list dialog; false when it was not confirmed.
    bool ChooseHistoryEntry(std::string& chosen);

    // Scrolls so that the current line is the last whole row (or to the top).
    void BringCurrentLineIntoView();
    void RecreateCaret();
    // Document extent and steps from the cell size and the lines in the buffer.
    void SetScrollGeometry();
    // The extent again once the buffer holds more or fewer lines.
    void FollowLineCount();
    // Re-runs the size rule with the current client size.
    void SendSizeEvent();
    // Rounds a client size up to whole cells of the terminal font.
    void SnapToCells(int* w, int* h) const;

    // Members in declaration order.
    std::unique_ptr<IFont> m_font;
    LOGFONTA m_logFont{};
    CBrush m_brushBack;
    TEXTMETRICA m_tm{};
    // The lines, the cursor, the held lead byte, the line limit (BFYSZ) and the tab width.
    CScreenBuffer m_buffer;
    int m_bKeyLeadPending = 0;
    char m_szKeyChar[16] = {};
    std::vector<std::string> m_history;
    int m_nHistoryCount = 0;
    std::string m_strInputLine;
    int m_nHistoryPos = 0;
    int m_nInputStart = -1;
    int m_bSelecting = 0;
    CPoint m_ptSelAnchor;
    CPoint m_ptSelPrev;
    CPoint m_ptSelEnd;

    CSettingsRecord m_settings;
    IPlatform& m_platform;
    CLineTimes m_lineTimes;
    const CResources& m_resources;
    IViewHost* m_pHost = nullptr;
    // Where ResizeFrameToClient last put the frame and the client size it gave: the
    // window's own geometry while it is maximized or full screen.
    CPoint m_ptRestored{};
    CSize m_sizeRestored{};
    CFindBar m_find;
    CAttentionPatterns m_attention;
    int m_nAttentionLine = -1;  // the line the jump found last
    int m_nScrollLines = 1;     // the lines the scroll extent covers
    // After the settings: it reads them at every connect.
    CSession m_session;
};
