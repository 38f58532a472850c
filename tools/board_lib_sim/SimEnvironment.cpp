/*
 * Reads the simulated library's settings from environment variables on every call: the attached
 * boards, the reset and address switches, the state directory and an optional call log. Board
 * entries are checked one at a time, and invalid or repeated ones are dropped. The state directory
 * is created when missing, and is accepted only when it is a real directory owned by the effective
 * user.
 */
#include "tools/board_lib_sim/SimEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kMaxBoard = 15;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Only one or two decimal digits pass, so stoi can neither throw nor overflow. For example, "07"
// gives 7, "16" fails the range check and "-1" fails the digit check.
bool ParseBoard(const std::string& text, int32_t* board) {
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *board = std::stoi(text);
    return *board <= kMaxBoard;
}

}  // namespace

std::vector<int32_t> AttachedBoards() {
    const char* list = std::getenv("KESTREL2_SIM_BOARDS");
    // An unset variable means board 0 alone, while a set but empty one yields no boards at all.
    std::istringstream in(list != nullptr ? list : "0");
    std::vector<int32_t> boards;
    std::string item;
    while (std::getline(in, item, ',')) {
        // Spaces are removed anywhere in an entry, so " 1 2" is read as 12.
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        int32_t board = 0;
        if (ParseBoard(item, &board) &&
            std::find(boards.begin(), boards.end(), board) == boards.end())
            boards.push_back(board);
    }
    return boards;
}

bool IsAttached(int32_t board) {
    std::vector<int32_t> boards = AttachedBoards();
    return std::find(boards.begin(), boards.end(), board) != boards.end();
}

bool ResetRefused() { return Environment("KESTREL2_SIM_RESET_FAILS") == "1"; }

bool OwnAddresses() { return Environment("KESTREL2_SIM_OWN_ADDRESSES") == "1"; }

std::string StateDirectory() {
    std::string dir = Environment("KESTREL2_SIM_STATE");
    if (dir.empty()) {
        std::string runtime = Environment("XDG_RUNTIME_DIR");
        dir = !runtime.empty() ? runtime + "/kestrel2-sim"
                               : "/tmp/kestrel2-sim-" + std::to_string(::getuid());
    }
    // EEXIST is tolerated here; whether an existing path is usable is decided by the lstat check
    // below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    // A directory someone else planted (a shared /tmp) must not receive our state.
    struct stat st {};
    // lstat does not follow symlinks, so a symlink to a directory also fails S_ISDIR.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return "";
    return dir;
}

bool LogCall(const std::string& line) {
    std::string path = Environment("KESTREL2_SIM_CALL_LOG");
    // With no log file named, logging is skipped and the call counts as a success.
    if (path.empty()) return true;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string text = line + "\n";
    // One write per line, so lines from several processes do not interleave.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}
