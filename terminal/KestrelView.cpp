// Construction and destruction of the terminal view, and its message helpers.
#include "terminal/KestrelView.h"

CKestrelView::CKestrelView(IPlatform& platform, const CResources& resources, const CSettingsRecord& settings)
    : m_buffer(settings.m_nMaxLines),
      m_settings(settings),
      m_platform(platform),
      m_resources(resources),
      m_find(m_buffer, platform.EventLoop(), resources),
      m_session(platform, resources, m_settings, *this) {
    // The buffer reports each completed line back to this view for the log.
    m_buffer.SetLineSink(this);
    m_buffer.SetInterpretSequences(m_settings.m_bEscapeSequences != 0);
    // These listeners let slices run from the find's timer update the bar's text and scroll to a
    // match found late.
    m_find.SetStatusListener([this] { UpdateFindStatus(); });
    m_find.SetFoundListener([this](const std::optional<CFindMatch>& match) { ShowFindResult(match); });
    m_lineTimes.SetMode(static_cast<TimeView>(m_settings.m_nTimeView));
    // Until the first connect, relative times count from the start.
    m_lineTimes.SetMark(LineTimeNow().monoMs);
}

CKestrelView::~CKestrelView() = default;

void CKestrelView::SetHost(IViewHost* host) {
    m_pHost = host;
    m_session.SetHost(host);
}

int CKestrelView::OnCreate() { return CEzScrollView::OnCreate(); }

// Without a host no box is shown, and 0 is returned.
int CKestrelView::MessageBox(const std::string& text, UINT type) const { return m_pHost ? m_pHost->MessageBox(text, type) : 0; }

CLineTime CKestrelView::LineTimeNow() const {
    const CClockTime now = m_platform.EventLoop().Now();
    return CLineTime{now.wallMs, now.monoMs};
}
