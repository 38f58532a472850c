// Pasted text a board can swallow. Line ends follow the user's rule; a text of more than
// one line can go a line at a time: each line is sent, and the next waits until the board
// has echoed the line up to its last character (or, when pacing by time, for a fixed
// delay). The whole line's echo is waited for, not its last character alone: the board's
// answer to the line before often names that line, and its last character with it. Bytes
// typed meanwhile are held until the paste is over, so that nothing is mixed into it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/TimerSet.h"

// The text with each LF, CR LF or lone CR turned into CR (crForEachLineEnd), or as it is.
std::string ApplyPasteLineEnds(std::string_view text, bool crForEachLineEnd);
// The text cut after each line end (LF, CR LF or lone CR); the last piece may have none.
std::vector<std::string> SplitPasteLines(std::string_view text);

class CPastePacer {
public:
    // A board that echoes nothing (or lost the line's end) would hold the paste for ever:
    // after this long without the echo the next line goes anyway.
    static constexpr int kEchoTimeoutMs = 2000;
    // The echo compared is at most the line's last so many bytes.
    static constexpr size_t kEchoCompared = 256;

    // `send` puts bytes on the line; `changed` runs after each line and at the end (then
    // with the held bytes ready to be taken).
    CPastePacer(IEventLoop& loop, std::function<void(const std::string&)> send, std::function<void()> changed);

    // Sends the first line at once; delayMs 0 waits for each line's echo.
    void Start(std::vector<std::string> lines, int delayMs);
    bool Active() const { return !m_bStopped && m_nSent < static_cast<int>(m_lines.size()); }
    // Escape: the lines not sent yet are dropped.
    void Stop();
    // Bytes typed while the paste runs, for the caller to type once it is over.
    void Hold(std::string_view bytes) { m_held.append(bytes); }
    std::string TakeHeld() { return std::exchange(m_held, std::string()); }
    // Bytes the board sent: the echo being waited for.
    void OnReceived(const char* data, int length);

    int Sent() const { return m_nSent; }
    int Total() const { return static_cast<int>(m_lines.size()); }
    bool WasStopped() const { return m_bStopped; }

private:
    void SendNext();
    void Finish();

    std::function<void(const std::string&)> m_send;
    std::function<void()> m_changed;
    CTimerSet m_timers;
    std::vector<std::string> m_lines;
    int m_nSent = 0;
    int m_nDelayMs = 0;
    int m_nWaitTimer = 0;
    // The echo waited for (empty: none) and the last bytes received, as many as it has.
    std::string m_echo;
    std::string m_received;
    bool m_bStopped = false;
    std::string m_held;
};
