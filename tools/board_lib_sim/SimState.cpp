/*
 * Keeps one board's state in a key=value text file and changes it by read-modify-write under an
 * exclusive flock on a separate lock file. UpdateBoardState parses the current file with
 * ParseBoardState and lets the caller's function edit the struct. It then serialises the struct
 * with FormatBoardState and swaps it in through a temporary file and a rename. Numbers are written
 * as decimal or 0x hex, and ParseNumber reads anything it cannot parse as 0.
 */
#include "tools/board_lib_sim/SimState.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Empty, malformed, overflowing or partly numeric text all give 0, so a damaged entry reads as the
// default. "0x1F" parses as hex 31 and "12" as decimal; "0x" alone falls to base 10 and stops at
// the x.
uint64_t ParseNumber(const std::string& text) {
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    unsigned long long value = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    return (errno != 0 || *end != '\0') ? 0 : value;
}

// Sixteen bytes hold "0x", at most eight hex digits and the terminator.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%" PRIx32, value);
    return text;
}

// Owns one descriptor and closes it when it leaves scope; copying is deleted so the descriptor is
// never closed twice.
class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::string ReadAll(const std::string& path) {
    std::string text;
    CFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried. Any other error or end of file ends the loop
        // with what was read so far, so a missing file gives an empty string.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Readers see either the old file or the new one, never a partly written one.
bool ReplaceFile(const std::string& path, const std::string& text) {
    // The temporary file sits next to the target, so rename stays on one file system; the process
    // id keeps temporary names from different processes apart.
    std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    bool written = false;
    {
        // The inner scope closes the temporary file before the rename, and a failed write or
        // rename removes it again below.
        CFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        written = fd.Get() >= 0 && WriteAll(fd.Get(), text);
    }
    if (written && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace

std::string FormatBoardState(const SimBoardState& state) {
    std::string module = state.module;
    // A line break in the name would end the module line early and let the rest be read as other
    // keys, so each one becomes '?'.
    for (char& c : module) {
        if (c == '\n' || c == '\r') c = '?';
    }
    return "resets=" + std::to_string(state.resets) + "\n" +
           "module=" + module + "\n" +
           "main=" + Hex(state.main) + "\n" +
           "terminate=" + Hex(state.terminate) + "\n" +
           "load_address=" + Hex(state.loadAddress) + "\n" +
           "load_size=" + std::to_string(state.loadSize) + "\n" +
           "errors=" + std::to_string(state.errors) + "\n";
}

SimBoardState ParseBoardState(std::string_view text) {
    SimBoardState state;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a newline is still processed.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(line.substr(0, eq));
        std::string value(line.substr(eq + 1));
        if (key == "resets") state.resets = ParseNumber(value);
        else if (key == "module") state.module = value;
        else if (key == "main") state.main = static_cast<uint32_t>(ParseNumber(value));
        else if (key == "terminate") state.terminate = static_cast<uint32_t>(ParseNumber(value));
        else if (key == "load_address")
            state.loadAddress = static_cast<uint32_t>(ParseNumber(value));
        else if (key == "load_size") state.loadSize = static_cast<uint32_t>(ParseNumber(value));
        else if (key == "errors") state.errors = ParseNumber(value);
    }
    return state;
}

bool UpdateBoardState(const std::string& directory, int32_t board,
                      const std::function<void(SimBoardState&)>& change) {
    if (directory.empty()) return false;
    const std::string base = directory + "/board" + std::to_string(board);
    // The lock lives in its own file because the state file is replaced by rename, and a flock on
    // the old inode would not cover the new file.
    CFd lock(::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Get() < 0) return false;
    int rc;
    do {
        // flock is retried when a signal interrupts the wait.
        rc = ::flock(lock.Get(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return false;
    // Closing the descriptor at the end releases the lock.
    const std::string path = base + ".state";
    // A missing state file reads as empty text and so yields the default state.
    SimBoardState state = ParseBoardState(ReadAll(path));
    change(state);
    // On false, the caller's change was made only to this local copy and never reached the file.
    return ReplaceFile(path, FormatBoardState(state));
}
