// Lines that call for attention in the view: the patterns from the settings and their
// dialog, the count since the last mark in the status bar, the jump to the next such line,
// and their colour on screen.
#include <algorithm>

#include "platform/Format.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "terminal/AttentionDlg.h"
#include "terminal/KestrelView.h"

namespace {

constexpr int kAttentionPane = 3;

}  // namespace

void CKestrelView::ApplyAttentionPatterns() {
    // The dialog lets no bad pattern through; one edited into the store is left out.
    m_attention.SetPatterns(AttentionPatternsOf(m_settings));
    m_attention.Mark();
    ShowAttentionCount();
}

void CKestrelView::ShowAttentionCount() {
    if (!m_pHost) return;
    m_pHost->SetPaneText(kAttentionPane, m_attention.Empty() ? std::string()
                                                          : FormatText(m_resources.LoadString(IDS_ATTENTION_PANE),
                                                                       {m_attention.CountSinceMark()}));
}

void CKestrelView::OnCmdAttention() {
    CAttentionDlg dlg(m_platform.Dialogs(), m_resources, m_platform.MessageBoxes(), m_platform.CommonDialogs());
    dlg.m_patterns = AttentionPatternsOf(m_settings);
    dlg.m_crColour = m_settings.m_crAttention;
    dlg.m_tooComplex = m_attention.TooComplex();
    if (dlg.DoModal() != IDOK) return;
    StoreAttentionPatterns(dlg.m_patterns, m_settings);
    m_settings.m_crAttention = dlg.m_crColour;
    ApplyAttentionPatterns();
    Invalidate(TRUE);
}

void CKestrelView::OnCmdAttentionMark() {
    m_attention.Mark();
    ShowAttentionCount();
}

void CKestrelView::OnCmdAttentionNext() {
    const int lines = m_buffer.LineCount();
    if (lines == 0 || m_attention.Empty()) return;
    // After the one found last while it is in view; else from the top of the view.
    const int top = TopOfView().y;
    const int from = m_nAttentionLine >= 0 && IsLineWhollyInView(m_nAttentionLine) ? m_nAttentionLine
                                                                                      : (top + lines - 1) % lines;
    const int line = m_attention.FindLine(m_buffer, from, EFindDirection::Forward);
    if (line < 0) return;
    m_nAttentionLine = line;
    if (!IsLineWhollyInView(line)) CentreLine(line);
    Invalidate(TRUE);
}

void CKestrelView::PaintAttentionLines(CDC& dc, int first, int last, long long firstCol, long long lastCol) {
    dc.SetBkColor(m_settings.m_crBack);
    dc.SetTextColor(m_settings.m_crAttention);
    for (int i = first; i <= last; ++i)
        if (m_attention.Match(m_buffer.Line(i)) >= 0) DrawLineCells(dc, i, firstCol, lastCol);
}
