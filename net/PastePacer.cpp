/*
 * Prepares pasted text and sends it a line at a time. ApplyPasteLineEnds rewrites line ends and
 * SplitPasteLines cuts the text into lines. CPastePacer hands each line to m_send, then waits for
 * its echo in OnReceived or for a timer before SendNext sends the next. Stop and the last line
 * both end in Finish, which tells the caller through m_changed.
 */
#include "net/PastePacer.h"

#include <algorithm>

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string ApplyPasteLineEnds(std::string_view text, bool crForEachLineEnd) {
    if (!crForEachLineEnd) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair counts as one line end: i skips to the LF, which then becomes CR. For
        // example, "a\r\nb\n" gives "a\rb\r".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

std::vector<std::string> SplitPasteLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsLineEnd(text[i])) continue;
        // CR LF stays in one piece, so "a\r\nb" gives "a\r\n" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.emplace_back(text.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

CPastePacer::CPastePacer(IEventLoop& loop, std::function<void(const std::string&)> send, std::function<void()> changed)
    : m_send(std::move(send)), m_changed(std::move(changed)), m_timers(loop) {}

void CPastePacer::Start(std::vector<std::string> lines, int delayMs) {
    m_lines = std::move(lines);
    m_nSent = 0;
    m_nDelayMs = delayMs;
    m_bStopped = false;
    SendNext();
}

void CPastePacer::SendNext() {
    // Cancelling first keeps a pending timeout from sending one more line once the echo has
    // arrived.
    m_timers.Cancel(m_nWaitTimer);
    m_echo.clear();
    m_received.clear();
    if (!Active()) return;
    const std::string& line = m_lines[static_cast<size_t>(m_nSent)];
    // The line without its end (the board echoes its own), or the line end of an empty line.
    size_t end = line.size();
    while (end > 0 && IsLineEnd(line[end - 1])) --end;
    // For "ok\r\n" the echo is "ok". An empty line "\r\n" waits for its "\r" alone.
    const std::string_view shown = end > 0 ? std::string_view(line).substr(0, end) : std::string_view(line).substr(0, 1);
    m_echo = shown.substr(shown.size() - std::min(shown.size(), kEchoCompared));
    // The count rises before m_send, so Active() after it already treats the line as sent.
    ++m_nSent;
    m_send(line);
    if (!Active()) {
        Finish();
        return;
    }
    if (m_nDelayMs > 0) {
        // Pacing by time ignores the echo, because an empty m_echo makes OnReceived return at
        // once.
        m_echo.clear();
        m_nWaitTimer = m_timers.Once(m_nDelayMs, [this] { SendNext(); });
    } else {
        m_nWaitTimer = m_timers.Once(kEchoTimeoutMs, [this] { SendNext(); });
    }
    if (m_changed) m_changed();
}

void CPastePacer::OnReceived(const char* data, int length) {
    if (!Active() || m_echo.empty()) return;
    for (int i = 0; i < length; ++i) {
        m_received += data[i];
        // m_received is a sliding window no longer than m_echo. The full compare runs only when
        // the byte equals the echo's last byte.
        if (m_received.size() > m_echo.size()) m_received.erase(0, 1);
        if (data[i] == m_echo.back() && m_received == m_echo) {
            SendNext();
            return;
        }
    }
}

void CPastePacer::Stop() {
    if (!Active()) return;
    m_bStopped = true;
    Finish();
}

void CPastePacer::Finish() {
    m_timers.Cancel(m_nWaitTimer);
    m_echo.clear();
    if (m_changed) m_changed();
}
