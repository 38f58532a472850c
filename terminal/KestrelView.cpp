// Construction and destruction of the terminal view, and its message helpers.
#include "terminal/KestrelView.h"

#include "app/KestrelApp.h"
#include "board/DownloadDlg.h"
#include "platform/Format.h"
#include "res/Resources.h"

CKestrelView::CKestrelView(CKestrelApp& app)
    : m_buffer(app.m_settings.m_nMaxLines),
      m_settings(app.m_settings),
      m_app(app),
      m_platform(app.Platform()),
      m_timers(app.Platform().EventLoop()),
      m_reconnect(app.Platform().EventLoop(), [this] { AttemptConnect(); }),
      m_resources(app.Resources()),
      m_find(m_buffer, app.Platform().EventLoop(), app.Resources()),
      m_paste(app.Platform().EventLoop(), [this](const std::string& bytes) { SendString(bytes.data(), static_cast<int>(bytes.size())); },
              [this] { OnPasteProgress(); }) {
    m_buffer.SetLineSink(this);
    m_buffer.SetInterpretSequences(m_settings.m_bEscapeSequences != 0);
    m_find.SetStatusListener([this] { UpdateFindStatus(); });
    m_find.SetFoundListener([this](const std::optional<CFindMatch>& match) { ShowFindResult(match); });
    m_lineTimes.SetMode(static_cast<TimeView>(m_settings.m_nTimeView));
    // Until the first connect, relative times count from the start.
    m_lineTimes.SetMark(LineTimeNow().monoMs);
}

CKestrelView::~CKestrelView() = default;

int CKestrelView::OnCreate() { return CEzScrollView::OnCreate(); }

int CKestrelView::MessageBox(const std::string& text, UINT type) const { return m_app.MessageBox(text, type); }

CLineTime CKestrelView::LineTimeNow() const {
    const CClockTime now = m_platform.EventLoop().Now();
    return CLineTime{now.wallMs, static_cast<std::uint32_t>(now.monoMs)};
}

std::string CKestrelView::FormatString(unsigned id, int number) const {
    return FormatText(m_resources.LoadString(id), {number});
}
