// What the session reports, shown: the board's bytes, the separator lines between sessions,
// the caret while input reaches the board, and the mark that relative times count from.
#include "terminal/KestrelView.h"

void CKestrelView::OnSessionData(const char* data, int length) {
    HideCaret();
    OutputText(data, length);
    PlaceCaret();
    ShowCaret();
}

void CKestrelView::OnSessionSeparator(const std::string& text, CClockTime time) {
    HideCaret();
    RepaintAfterOutput(m_buffer.AddSeparator(text, CLineTime{time.wallMs, static_cast<std::uint32_t>(time.monoMs)}));
    PlaceCaret();
    ShowCaret();
}

void CKestrelView::OnSessionEvent(ESessionEvent event, CClockTime now) {
    switch (event) {
    case ESessionEvent::Starting:
        // The new connection's text starts on a fresh line.
        if (!m_buffer.IsEmpty()) OnSessionData("\r\n", 2);
        break;
    case ESessionEvent::Began: MoveMark(now); break;
    case ESessionEvent::Connected: ShowCaret(); break;
    case ESessionEvent::Lost: HideCaret(); break;
    case ESessionEvent::PasteEnded:
        for (char c : m_session.Paste().TakeHeld()) OnChar(static_cast<unsigned char>(c), 1, 0);
        break;
    }
}
