/*
 * Reads the board library's state file on the simulator side and detects when it changes.
 * ReadBoardState starts from defaults and applies each key=value line through ApplyLine, where a
 * value that fails to parse leaves the field as it was. BoardStateWatcher keeps the stat results
 * of its previous call, so a caller can poll Changed and reread the file only when it returns
 * true.
 */
#include "tools/board_sim/BoardState.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Signs and a leading space are rejected up front because strtoull would otherwise skip the space
// and negate "-1" into a huge value; "12x" fails on the trailing character.
bool ParseNumber(const std::string& text, int base, std::uint64_t& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0') return false;
    value = parsed;
    return true;
}

// "0x" followed by up to eight hex digits.
bool ParseAddress(const std::string& text, std::uint32_t& value) {
    // At least one digit must follow the prefix, so "0x" and "12" fail; "0x100000000" fails
    // because it needs more than 32 bits.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    std::uint64_t parsed = 0;
    if (!ParseNumber(text.substr(2), 16, parsed) || parsed > 0xFFFFFFFFu) return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

// A value that fails to parse keeps the earlier value, which is the default after the reset in
// ReadBoardState. A key seen twice takes its last valid value, and unknown keys fall through.
void ApplyLine(const std::string& key, const std::string& value, BoardState& state) {
    if (key == "resets") {
        ParseNumber(value, 10, state.resets);
    } else if (key == "module") {
        state.module = value;
    } else if (key == "main") {
        ParseAddress(value, state.main);
    } else if (key == "terminate") {
        ParseAddress(value, state.terminate);
    } else if (key == "load_address") {
        ParseAddress(value, state.loadAddress);
    } else if (key == "load_size") {
        ParseNumber(value, 10, state.loadSize);
    }
}

}  // namespace

bool ReadBoardState(const std::string& path, BoardState& state) {
    state = BoardState{};
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        // Removes the CR of a CR LF ending so that values carry no trailing CR.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) continue;
        ApplyLine(line.substr(0, equals), line.substr(equals + 1), state);
    }
    return true;
}

std::string StateDirectory(const std::string& option) {
    if (!option.empty()) return option;
    const char* explicitDir = std::getenv("KESTREL2_SIM_STATE");
    if (explicitDir && *explicitDir) return explicitDir;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir && *runtimeDir) return std::string(runtimeDir) + "/kestrel2-sim";
    return "/tmp/kestrel2-sim-" + std::to_string(::getuid());
}

std::string BoardStatePath(const std::string& directory, int board) {
    return directory + "/board" + std::to_string(board) + ".state";
}

BoardStateWatcher::BoardStateWatcher(std::string path) : m_path(std::move(path)) {}

bool BoardStateWatcher::Changed() {
    struct stat info {};
    bool exists = ::stat(m_path.c_str(), &info) == 0;
    // The modification time is combined into nanoseconds, so two writes within the same second
    // still differ.
    long long mtimeNs = exists ? static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec : 0;
    ino_t inode = exists ? info.st_ino : 0;
    off_t size = exists ? info.st_size : 0;
    // The inode catches a file replaced by rename even when its size and mtime match the old one.
    bool changed = !m_checked || exists != m_exists || inode != m_inode || size != m_size || mtimeNs != m_mtimeNs;
    m_checked = true;
    m_exists = exists;
    m_inode = inode;
    m_size = size;
    m_mtimeNs = mtimeNs;
    return changed;
}
