// One connection's console: banner, line editor, commands and the queue of output
// waiting for the socket. It does no socket I/O itself; the server feeds it received
// bytes and sends what it has queued.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/board_sim/LineEditor.h"
#include "tools/board_sim/NumberedLines.h"
#include "tools/board_sim/SlowInput.h"

struct ConsoleConfig {
    int board = 0;
    std::string statePath;               // the board's state file, read for `ga`
    std::vector<std::string> sjisLines;  // the `sjis` text, code page 932, without line ends
    // Set when the console is served on a serial line (a pseudo-terminal): the line's
    // settings as `stty` prints them. It also enables `unplug`.
    std::function<std::string()> lineSettings;
    // Above 0: the line editor takes this many characters a millisecond (SlowInput).
    int slowEditorPerMs = 0;
};

// The `sjis` sample text converted to code page 932.
std::vector<std::string> SjisSampleLines(int board);

// How a command ended the connection; it takes effect once the queued output is sent.
// Unplug: the serial line's device goes away.
enum class ConsoleEnd { None, Drop, Abort, Silent, Unplug };

class ConsoleSession {
public:
    // Queues the banner and the first prompt. `config` must outlive the session.
    explicit ConsoleSession(const ConsoleConfig& config);

    // Takes received bytes and works through them as far as the output queue allows.
    void Receive(std::string_view bytes);
    // True while nothing received is still waiting, no command is streaming and the
    // output queue is small: only then should the server read more. A slow editor always
    // wants input: what arrives too fast is to be lost, not held back.
    bool WantsInput() const;
    // With a slow editor: works through what the editor has taken by now, and tells when it
    // takes the next byte (none while nothing waits).
    void Tick();
    std::optional<SlowInput::Clock::time_point> NextDue() const;
    // True when there is nothing more to work through or to send.
    bool Idle() const;

    std::string_view PendingOutput() const;
    // The first `count` bytes of PendingOutput() were sent; makes room for more output.
    void Sent(std::size_t count);

    ConsoleEnd End() const { return m_end; }

private:
    void Pump();
    void RunLine(const std::string& line);
    void RunGa(const std::vector<std::string>& args);
    void RunLines(const std::vector<std::string>& args);
    void RunTconnect(const std::vector<std::string>& args);
    void WriteLine(std::string_view text);
    std::size_t Queued() const { return m_out.size() - m_outStart; }

    const ConsoleConfig& m_config;
    LineEditor m_editor;
    std::string m_in;
    std::size_t m_inStart = 0;
    std::string m_out;
    std::size_t m_outStart = 0;
    std::unique_ptr<NumberedLines> m_lines;  // the `lines` command still streaming
    std::unique_ptr<SlowInput> m_slow;
    ConsoleEnd m_end = ConsoleEnd::None;
};
