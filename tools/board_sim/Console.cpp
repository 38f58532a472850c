/*
 * Runs the text console of one simulated board as a session driven by its caller. Received bytes
 * go into an input buffer, optionally throttled through SlowInput, and Pump feeds them one byte at
 * a time to the line editor. Pump then runs each finished line as a command and appends the
 * replies to an output buffer. The caller takes PendingOutput and reports what it sent through
 * Sent, while Tick releases throttled input that has come due. The kQueueLimit bound keeps output
 * from growing without end, and a command that ends the session sets m_end, which stops Pump.
 */
#include "tools/board_sim/Console.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/Cp932.h"
#include "tools/board_sim/BoardState.h"

namespace {

constexpr const char* kVersion = "Kestrel2 board simulator 1.0";
constexpr const char* kPrompt = "board> ";
constexpr std::uint64_t kMaxLines = 100000000;
// Output is produced in blocks of kBlockSize until kQueueLimit bytes wait for the socket.
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kQueueLimit = 256 * 1024;

constexpr const char* kHelp[] = {
    "help                   list the commands",
    "ver, version           show the version",
    "lines N                print N numbered lines (N up to 100000000)",
    "sjis                   print Japanese text in Shift_JIS",
    "ga NAME [#sHEX]        start the loaded module NAME (with stack address HEX)",
    "tconnect CH ADDR PORT  connect channel CH to ADDR:PORT",
    "drop                   close the connection",
    "abort                  reset the connection",
    "silent                 stop answering (a hanging board)",
};

constexpr const char* kSerialHelp[] = {
    "stty                   show the serial line's settings",
    "unplug                 the device goes away (and comes back with --replug-after)",
};

// Only spaces separate words, so tabs stay inside a word and runs of spaces give no empty words.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string::size_type pos = 0;
    while (pos < line.size()) {
        std::string::size_type start = line.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        std::string::size_type end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

// Every character must be a digit of the base before strtoull runs, which rules out signs, spaces
// and a 0x prefix. For example, "1A" in base 16 gives 26 and fails in base 10.
bool ParseUnsigned(const std::string& text, int base, std::uint64_t max, std::uint64_t& value) {
    if (text.empty()) return false;
    for (char c : text) {
        bool digit = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
        if (!digit) return false;
    }
    errno = 0;
    unsigned long long parsed = std::strtoull(text.c_str(), nullptr, base);
    if (errno != 0 || parsed > max) return false;
    value = parsed;
    return true;
}

std::string Hex32(std::uint64_t value) {
    char text[16];
    // Only the low 32 bits are printed, zero padded, so 0x1234 appears as 0x00001234.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

std::vector<std::string> SjisSampleLines(int board) {
    // Includes characters whose trail byte is 0x5C ('\' in ASCII: ソ, 表) and half-width
    // katakana, which are single bytes.
    const std::string utf8[] = {
        "日本語の表示テスト",
        "ボード#" + std::to_string(board) + " : 準備完了",
        "半角カナ: ｶﾀｶﾅ",
        "ASCII と漢字: Kestrel2 ソフトウェア 表示 OK",
    };
    std::vector<std::string> lines;
    // Each line is returned as CP932 bytes, not UTF-8.
    for (const std::string& line : utf8) lines.push_back(Cp932FromUtf8(line));
    return lines;
}

ConsoleSession::ConsoleSession(const ConsoleConfig& config) : m_config(config) {
    // Throttling is set up only for a positive rate; without it, received bytes go straight into
    // m_in.
    if (config.slowEditorPerMs > 0) m_slow = std::make_unique<SlowInput>(config.slowEditorPerMs);
    WriteLine(kVersion);
    WriteLine("Board " + std::to_string(config.board) + " ready. Type help.");
    // The greeting and the first prompt are queued before any input arrives.
    m_out += kPrompt;
}

void ConsoleSession::Receive(std::string_view bytes) {
    if (m_slow) {
        m_slow->Arrive(bytes, SlowInput::Clock::now(), m_in);
    } else {
        m_in.append(bytes.data(), bytes.size());
    }
    Pump();
}

void ConsoleSession::Tick() {
    if (!m_slow) return;
    m_slow->Take(SlowInput::Clock::now(), m_in);
    Pump();
}

std::optional<SlowInput::Clock::time_point> ConsoleSession::NextDue() const {
    return m_slow ? m_slow->NextDue() : std::nullopt;
}

bool ConsoleSession::WantsInput() const {
    if (m_end != ConsoleEnd::None) return false;
    // An ended session takes no input. With throttling, input is always accepted because SlowInput
    // holds it back. Otherwise input is accepted only when earlier input is consumed, no numbered
    // lines are pending and the queue is under the limit, which pushes back on the sender.
    return m_slow || (!m_lines && m_inStart == m_in.size() && Queued() < kQueueLimit);
}

bool ConsoleSession::Idle() const {
    return !m_lines && m_inStart == m_in.size() && Queued() == 0 && !NextDue();
}

std::string_view ConsoleSession::PendingOutput() const {
    return std::string_view(m_out).substr(m_outStart);
}

// Once everything is sent, the buffer is cleared. After kQueueLimit bytes have been sent, the
// consumed front is erased, so the buffer neither grows forever nor shifts on every small send.
// Pump then refills the space that was freed.
void ConsoleSession::Sent(std::size_t count) {
    m_outStart += count;
    if (m_outStart == m_out.size()) {
        m_out.clear();
        m_outStart = 0;
    } else if (m_outStart >= kQueueLimit) {
        m_out.erase(0, m_outStart);
        m_outStart = 0;
    }
    Pump();
}

void ConsoleSession::Pump() {
    // A pending lines generator gets one block per pass and takes priority over input, so typed
    // bytes wait until it finishes or the queue fills.
    while (m_end == ConsoleEnd::None && Queued() < kQueueLimit) {
        if (m_lines) {
            m_lines->Produce(m_out, kBlockSize);
            if (m_lines->Done()) {
                m_lines.reset();
                // The prompt follows the last numbered line, because the prompt is held back while
                // lines are pending.
                m_out += kPrompt;
            }
            continue;
        }
        if (m_inStart == m_in.size()) break;
        auto byte = static_cast<unsigned char>(m_in[m_inStart++]);
        if (m_editor.Feed(byte, m_out)) {
            RunLine(m_editor.TakeLine());
            // There is no prompt after a command that ended the session, nor while numbered lines
            // are still to come.
            if (m_end == ConsoleEnd::None && !m_lines) m_out += kPrompt;
        }
    }
    // Consumed input is discarded. Unread input is kept only when Pump stopped for a full queue;
    // once the session has ended, all of it is dropped.
    if (m_inStart == m_in.size() || m_end != ConsoleEnd::None) {
        m_in.clear();
        m_inStart = 0;
    }
}

void ConsoleSession::RunLine(const std::string& line) {
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return;
    std::string command = words.front();
    words.erase(words.begin());
    if (command == "help") {
        for (const char* text : kHelp) WriteLine(text);
        if (m_config.lineSettings)
            for (const char* text : kSerialHelp) WriteLine(text);
    } else if (command == "ver" || command == "version") {
        WriteLine(std::string(kVersion) + " (board " + std::to_string(m_config.board) + ")");
    } else if (command == "lines") {
        RunLines(words);
    } else if (command == "sjis") {
        for (const std::string& text : m_config.sjisLines) WriteLine(text);
    } else if (command == "ga") {
        RunGa(words);
    } else if (command == "tconnect") {
        RunTconnect(words);
    } else if (command == "drop") {
        WriteLine("Connection closed by board.");
        m_end = ConsoleEnd::Drop;
    } else if (command == "abort") {
        m_end = ConsoleEnd::Abort;
    } else if (command == "silent") {
        m_end = ConsoleEnd::Silent;
    } else if (command == "stty" && m_config.lineSettings) {
        WriteLine(m_config.lineSettings());
    } else if (command == "unplug" && m_config.lineSettings) {
        m_end = ConsoleEnd::Unplug;
    } else {
        WriteLine("unknown command: " + command);
    }
}

void ConsoleSession::RunGa(const std::vector<std::string>& args) {
    std::uint64_t stack = 0;
    // Accepts NAME alone, or NAME with #s and a hex value up to 0xFFFFFFFF. For example, "ga app
    // #s1000" gives stack 0x00001000, while "#s" alone or "#sXYZ" prints the usage.
    bool withStack = args.size() == 2;
    bool valid = args.size() == 1 ||
                 (withStack && args[1].compare(0, 2, "#s") == 0 && ParseUnsigned(args[1].substr(2), 16, 0xFFFFFFFFu, stack));
    if (!valid) {
        WriteLine("usage: ga NAME [#sHEX]");
        return;
    }
    // The board library may have loaded a module since the last command.
    BoardState state;
    // A missing state file leaves the defaults, and their empty module name cannot match the
    // non-empty NAME.
    ReadBoardState(m_config.statePath, state);
    const std::string& name = args[0];
    // A name other than the loaded module still reports that it started, but without an address.
    if (state.module != name) {
        WriteLine("ga: " + name + " started");
        return;
    }
    std::string text = "ga: starting " + name + " at " + Hex32(state.main);
    if (withStack) text += ", stack " + Hex32(stack);
    WriteLine(text);
}

void ConsoleSession::RunLines(const std::vector<std::string>& args) {
    std::uint64_t count = 0;
    if (args.size() != 1 || !ParseUnsigned(args[0], 10, kMaxLines, count)) {
        WriteLine("usage: lines N (N up to 100000000)");
        return;
    }
    if (count > 0) m_lines = std::make_unique<NumberedLines>(count);
}

void ConsoleSession::RunTconnect(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        WriteLine("usage: tconnect CH ADDR PORT");
        return;
    }
    // The arguments are only echoed back; no connection is made.
    WriteLine("tconnect: channel " + args[0] + " -> " + args[1] + ":" + args[2]);
}

void ConsoleSession::WriteLine(std::string_view text) {
    m_out.append(text.data(), text.size());
    // Lines end in CR LF, as a terminal expects.
    m_out += "\r\n";
}
