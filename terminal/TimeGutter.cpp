// The time of each line in the view: the gutter's mode and the mark that relative times
// count from.
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "platform/Format.h"
#include "terminal/KestrelView.h"

void CKestrelView::SetTimeView(TimeView mode) {
    if (mode == m_lineTimes.Mode()) return;
    m_lineTimes.SetMode(mode);
    m_settings.m_nTimeView = static_cast<int>(mode);
    // The gutter's width moves the text: the document, the caret and every row change.
    SetScrollGeometry();
    SendSizeEvent();
    PlaceCaret();
    Invalidate(TRUE);
}

void CKestrelView::MoveMark(CClockTime now) {
    m_lineTimes.SetMark(now.monoMs);
    if (m_lineTimes.Mode() == TimeView::Relative) Invalidate(TRUE);
}

void CKestrelView::SetMark(bool tell) {
    const CClockTime now = m_platform.EventLoop().Now();
    MoveMark(now);
    if (tell && m_pHost) m_pHost->ShowMessage(FormatText(m_resources.LoadString(IDS_MARK_SET), {FormatTimeOfDay(now.wallMs)}));
}
