// Construction and destruction of the terminal view, and its message helpers.
#include "terminal/KestrelView.h"

#include <cstring>

#include "app/KestrelApp.h"
#include "board/DownloadDlg.h"
#include "net/SockClient.h"
#include "platform/Format.h"
#include "res/Resources.h"

namespace {

template <size_t N>
void CopyText(char (&to)[N], const char (&from)[N]) {
    std::memcpy(to, from, N);
    to[N - 1] = '\0';
}

}  // namespace

CKestrelView::CKestrelView(CKestrelApp& app) : CKestrelView(app, app.m_settings) {}

CKestrelView::CKestrelView(CKestrelApp& app, const CSettingsRecord& settings)
    : m_nBoardNo(app.m_nBoardNo),
      m_bKeepAlive(settings.m_bKeepAlive),
      m_nKeepAliveInterval(settings.m_nKeepAliveInterval),
      m_nPort(settings.m_nPort),
      m_nFontSize(settings.m_nFontSize),
      m_nCharSet(settings.m_nCharSet),
      m_crText(settings.m_crText),
      m_crBack(settings.m_crBack),
      m_nWindowX(settings.m_nWindowX),
      m_nWindowY(settings.m_nWindowY),
      m_nClientWidth(settings.m_nClientWidth),
      m_nClientHeight(settings.m_nClientHeight),
      m_nTcPort(settings.m_nTcPort),
      m_nTcChannel(settings.m_nTcChannel),
      m_buffer(settings.m_nMaxLines),
      m_nColumns(settings.m_nColumns),
      m_nHistoryMax(settings.m_nHistoryMax),
      m_app(app),
      m_platform(app.Platform()),
      m_resources(app.Resources()) {
    CopyText(m_szIPAddress, settings.m_szIPAddress);
    CopyText(m_szFontFace, settings.m_szFontFace);
    CopyText(m_szTcIPAddress, settings.m_szTcIPAddress);
    m_buffer.SetLineSink(this);
    m_buffer.SetInterpretSequences(settings.m_bEscapeSequences != 0);
}

CKestrelView::~CKestrelView() = default;

int CKestrelView::OnCreate() { return CEzScrollView::OnCreate(); }

int CKestrelView::MessageBox(const std::string& text, UINT type) const { return m_app.MessageBox(text, type); }

std::string CKestrelView::FormatString(unsigned id, int number) const {
    return FormatText(m_resources.LoadString(id), {number});
}
