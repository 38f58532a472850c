// The terminal font and the cell it gives, the colours and the scroll geometry.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "terminal/KestrelView.h"
#include "res/Resources.h"
#include "terminal/SetCtrlDlg.h"

namespace {

// size × dpi ÷ −72, rounded to the nearest integer.
int FontHeight(int points, int dpi) {
    // A negative height asks the font system for the character height rather than the cell height.
    // 12 points at 96 dpi gives 12 × 96 ÷ 72 = 16, so -16; 10 points at 120 dpi gives 16.67,
    // rounded to -17.
    return -static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

// Document extents are 32-bit pixel counts: counts whose extent would pass INT_MAX are
// capped there.
int CappedExtent(int count, int cell) {
    // Multiplied in 64 bits so the product cannot wrap: 200,000,000 lines of 16 pixels make 3.2
    // billion, capped at 2147483647.
    return static_cast<int>(std::min<long long>(static_cast<long long>(count) * cell, INT_MAX));
}

}  // namespace

// Only stores the sizes: the bars change at the next OnSize. The page step is 64 pixels across and
// two lines down; the line step is 8 pixels and one line.
void CKestrelView::SetScrollGeometry() {
    // The lines that exist, not the line limit: nothing to scroll to below the current line.
    // The time gutter widens the document by its cells.
    m_nScrollLines = std::max(m_buffer.LineCount(), 1);
    const int columns = m_settings.m_nColumns + m_lineTimes.GutterCells();
    SetScrollSizes(CSize{CappedExtent(columns, m_tm.tmAveCharWidth), CappedExtent(m_nScrollLines, m_tm.tmHeight)},
                   CSize{64, 2 * m_tm.tmHeight}, CSize{8, m_tm.tmHeight});
}

void CKestrelView::FollowLineCount() {
    // m_nScrollLines is the count SetScrollGeometry last used, so an unchanged line count costs
    // one comparison.
    if (std::max(m_buffer.LineCount(), 1) == m_nScrollLines) return;
    // Lines that fit in the window change no bar: the size rule is run only when they
    // need one, or needed one before.
    const bool barShown = GetMaxPosition().cy > 0;
    SetScrollGeometry();
    if (barShown || GetTotalSize().cy > GetClientRect().Height()) SendSizeEvent();
}

void CKestrelView::SendSizeEvent() {
    const CRect client = GetClientRect();
    // Runs the base's size rule with the current client size; SIZE_RESTORED avoids its minimized
    // branch.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void CKestrelView::CreateTerminalFont() {
    IFontSystem& fonts = m_platform.Fonts();
    m_logFont = LOGFONTA{};
    // The face buffer was zeroed just above and at most LF_FACESIZE - 1 bytes are copied, so its
    // last byte stays a terminator.
    std::memcpy(m_logFont.lfFaceName, m_settings.m_szFontFace, LF_FACESIZE - 1);  // a longer name is cut
    m_logFont.lfCharSet = static_cast<unsigned char>(m_settings.m_nCharSet);
    m_logFont.lfPitchAndFamily = 0;

    bool found = false;
    for (const LOGFONTA& candidate : fonts.EnumFontFamilies(m_logFont)) {
        // Exact, case-sensitive byte comparison: a name in other letter case falls back.
        if (m_logFont.lfFaceName[0] != '\0' && std::strcmp(candidate.lfFaceName, m_logFont.lfFaceName) == 0) {
            m_logFont = candidate;
            found = true;
            break;
        }
    }
    if (!found) {
        m_logFont = fonts.GetDefaultFont();
        // Written into the settings too, so saved settings name the font actually used.
        std::strcpy(m_settings.m_szFontFace, "FixedSys");
        std::strcpy(m_logFont.lfFaceName, "FixedSys");
    }
    m_logFont.lfHeight = FontHeight(m_settings.m_nFontSize, fonts.GetLogPixelsY());
    // A zero width lets the font system pick the width for the height.
    m_logFont.lfWidth = 0;
    m_logFont.lfWeight = 200;

    m_font = fonts.CreateFontIndirect(m_logFont);
    m_brushBack.CreateSolidBrush(m_settings.m_crBack);
    // The metrics set the cell size that the scroll geometry and the caret use, so they come
    // before both.
    m_tm = m_font->GetTextMetrics();

    SetScrollGeometry();
    SendSizeEvent();
}

void CKestrelView::BringCurrentLineIntoView() {
    const int h = std::max(m_tm.tmHeight, 1);
    const int rows = GetClientRect().Height() / h;
    const int cur = m_buffer.CurLine();
    ScrollToY(cur >= rows ? static_cast<int>(std::min<long long>(static_cast<long long>(cur - rows + 1) * h, INT_MAX)) : 0);
}

void CKestrelView::ScrollPage(bool up) {
    const long long h = std::max(m_tm.tmHeight, 1);
    // Whole rows only, at least one: 410 pixels of 16-pixel lines page by 400.
    const long long page = std::max<long long>(GetClientRect().Height() / h, 1) * h;
    const long long y = std::clamp<long long>(m_ptPos.y + (up ? -page : page), 0, GetMaxPosition().cy);
    ScrollToY(static_cast<int>(y));
}

void CKestrelView::RecreateCaret() {
    DestroyCaret();
    // The caret height follows the line height, so it is rebuilt after a font change.
    CreateSolidCaret(1, m_tm.tmHeight);
    PlaceCaret();
    ShowCaret();
}

void CKestrelView::ChangeFont() {
    IFontSystem& fonts = m_platform.Fonts();
    int tenths = m_settings.m_nFontSize * 10;
    COLORREF colour = m_settings.m_crText;
    // The dialog works in tenths of a point between 6 and 24 points; 115 tenths come back as 11
    // points.
    if (m_platform.CommonDialogs().ChooseFont(m_logFont, tenths, colour, 6, 24)) {
        m_settings.m_nFontSize = tenths / 10;
        m_settings.m_nCharSet = m_logFont.lfCharSet;
        m_settings.m_crText = colour;
        std::snprintf(m_settings.m_szFontFace, sizeof m_settings.m_szFontFace, "%s", m_logFont.lfFaceName);
        m_logFont.lfHeight = FontHeight(m_settings.m_nFontSize, fonts.GetLogPixelsY());
        m_font = fonts.CreateFontIndirect(m_logFont);
        m_tm = m_font->GetTextMetrics();
        SetScrollGeometry();
        SendSizeEvent();
        BringCurrentLineIntoView();
    }
    // Caret and repaint run even when the dialog was cancelled.
    RecreateCaret();
    Invalidate(TRUE);
}

void CKestrelView::ChangeBackColor() {
    COLORREF colour = m_settings.m_crBack;
    if (!m_platform.CommonDialogs().ChooseColor(colour)) return;
    m_settings.m_crBack = colour;
    // The old brush is released before the same object gets the new colour.
    m_brushBack.DeleteObject();
    m_brushBack.CreateSolidBrush(m_settings.m_crBack);
    Invalidate(TRUE);
}

void CKestrelView::ChangeBufferSettings() {
    CSetCtrlDlg dlg(m_platform.Dialogs(), m_resources, m_platform.MessageBoxes());
    dlg.m_nLines = m_buffer.MaxLines();
    dlg.m_nLinesMax = kMaxLines;
    dlg.m_nCols = m_settings.m_nColumns;
    dlg.m_nColsMax = kMaxColumns;
    dlg.m_nHistory = m_settings.m_nHistoryMax;
    dlg.m_nHistoryLimit = 100;
    if (dlg.DoModal() != IDOK) return;

    // Geometry is redone only when lines or columns changed; the history size is applied either
    // way.
    if (dlg.m_nLines != m_buffer.MaxLines() || dlg.m_nCols != m_settings.m_nColumns) {
        m_buffer.SetMaxLines(dlg.m_nLines);
        // A limit that leaves no lines is treated as a clear for the find state.
        if (m_buffer.LineCount() == 0) m_find.OnClear();
        m_settings.m_nColumns = dlg.m_nCols;
        SetScrollGeometry();
        SendSizeEvent();
        BringCurrentLineIntoView();
        Invalidate(TRUE);
    }
    ResizeHistory(dlg.m_nHistory);
}

void CKestrelView::SetEscapeSequences(bool on) {
    m_settings.m_bEscapeSequences = on ? 1 : 0;
    m_buffer.SetInterpretSequences(on);
}

void CKestrelView::RefreshScreen() {
    SendSizeEvent();
    BringCurrentLineIntoView();
    RecreateCaret();
    Invalidate(TRUE);
}
