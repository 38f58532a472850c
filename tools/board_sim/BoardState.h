// The state of a simulated board, as the simulated board library leaves it in
// <state dir>/board<N>.state. The library replaces the file atomically (writes a
// temporary file and renames it); this side only reads it.
//
// Text, one `key=value` per line (LF or CR LF); unknown keys and malformed values are
// ignored, and a missing file means a board that was never reset and has nothing loaded.
//   resets=<decimal>        how often the board was reset
//   module=<name bytes>     name of the loaded module (rest of the line, as is)
//   main=0x<hex>            the module's main address
//   terminate=0x<hex>       the module's terminate address
//   load_address=0x<hex>    where the module was loaded
//   load_size=<decimal>     how many bytes were loaded
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

struct BoardState {
    std::uint64_t resets = 0;
    std::string module;  // empty: nothing loaded
    std::uint32_t main = 0;
    std::uint32_t terminate = 0;
    std::uint32_t loadAddress = 0;
    std::uint64_t loadSize = 0;
};

// Resets `state` and fills it from the file; false (with `state` left empty) when the
// file cannot be read.
bool ReadBoardState(const std::string& path, BoardState& state);

// The folder of the state files: `option` when given, else $KESTREL2_SIM_STATE, else
// $XDG_RUNTIME_DIR/kestrel2-sim, else /tmp/kestrel2-sim-<uid>.
std::string StateDirectory(const std::string& option);

std::string BoardStatePath(const std::string& directory, int board);

// Notices when the file changes by comparing its identity (inode, size, mtime), so the
// file is only parsed again after a write.
class BoardStateWatcher {
public:
    explicit BoardStateWatcher(std::string path);

    // Stats the file; true when it was created, replaced, changed or removed since the
    // last call (the first call always reports a change).
    bool Changed();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    bool m_checked = false;
    bool m_exists = false;
    ino_t m_inode = 0;
    off_t m_size = 0;
    long long m_mtimeNs = 0;
};
