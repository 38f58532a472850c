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
      m_resources(app.Resources()),
      m_find(m_buffer, app.Platform().EventLoop(), app.Resources()),
      m_paste(app.Platform().EventLoop(), [this](const std::string& bytes) { SendString(bytes.data(), static_cast<int>(bytes.size())); },
              [this] { OnPasteProgress(); }) {
    m_buffer.SetLineSink(this);
    m_find.SetStatusListener([this] { UpdateFindStatus(); });
}

CKestrelView::~CKestrelView() = default;

int CKestrelView::OnCreate() { return CEzScrollView::OnCreate(); }

int CKestrelView::MessageBox(const std::string& text, UINT type) const { return m_app.MessageBox(text, type); }

std::string CKestrelView::FormatString(unsigned id, int number) const {
    return FormatText(m_resources.LoadString(id), {number});
}
