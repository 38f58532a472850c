#include "platform/SlotTable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Two locks per table "<name>":
// - every holder keeps a shared flock on the table file "<name>" for as long as it holds it,
//   so the kernel drops it when the holder ends in any way;
// - "<name>.lock" is locked exclusively for the whole of a claim, so claims run one at a time.
// A claimer that gets an exclusive flock on the table file (without waiting) knows no holder
// is left and starts a fresh table. It then turns that lock into a shared one. flock does not
// convert atomically, but nothing can slip in between: only claimers ever ask for the
// exclusive lock, and they do so only while holding "<name>.lock", which this claimer holds.
// Releasing only writes the holder's own byte, so it needs no lock.

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Creates the folder (and, with `makeParents`, missing parents) if missing and accepts it only
// if it is ours and closed to others: empty then, else why not.
std::string PrivateDirectoryProblem(const std::string& path, bool makeParents) {
    for (size_t slash = path.find('/', 1); makeParents && slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return path + ": " + std::strerror(errno);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return path + ": not a folder";
    if (info.st_uid != ::geteuid()) return path + ": owned by another user";
    if ((info.st_mode & 077) != 0) return path + ": open to other users";
    return std::string();
}

// Names are board names (letters, digits, spaces, "-"); without "/" or "." no name can leave
// the folder or be mistaken for another table's lock file.
bool IsSafeName(const std::string& name) {
    return !name.empty() && name.size() <= 200 && name.find_first_of(std::string("/.\0", 3)) == std::string::npos;
}

// $XDG_STATE_HOME, else ~/.local/state; empty when the home folder is not known.
std::string StateDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (IsAbsolute(state)) return state;
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return std::string(home) + "/.local/state";
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && IsAbsolute(entry->pw_dir) ? std::string(entry->pw_dir) + "/.local/state" : std::string();
}

bool Lock(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

CSlotTable::CSlotTable() { m_directory = DefaultDirectory(&m_problem); }

CSlotTable::CSlotTable(std::string directory) : m_directory(std::move(directory)) {}

CSlotTable::~CSlotTable() { Close(); }

std::string CSlotTable::DefaultDirectory(std::string* problem) {
    std::string runtimeProblem = "XDG_RUNTIME_DIR is not set";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsAbsolute(runtime)) {
        const std::string dir = std::string(runtime) + "/kestrel2";
        runtimeProblem = PrivateDirectoryProblem(dir, false);
        if (runtimeProblem.empty()) return dir;
    }
    const std::string state = StateDirectory();
    if (state.empty()) {
        if (problem) *problem = runtimeProblem + "; the home folder is not known";
        return std::string();
    }
    const std::string dir = state + "/kestrel2";
    const std::string stateProblem = PrivateDirectoryProblem(dir, true);
    if (stateProblem.empty()) return dir;
    if (problem) *problem = runtimeProblem + "; " + stateProblem;
    return std::string();
}

int CSlotTable::Claim(const std::string& name) {
    if (m_slot >= 0) return -1;
    Close();
    m_bFull = false;
    m_tableProblem.clear();
    if (m_directory.empty() || !IsSafeName(name)) return -1;
    const std::string table = m_directory + "/" + name;
    const int claimLock = ::open((table + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (claimLock < 0) {
        m_tableProblem = table + ".lock: " + std::strerror(errno);
        return -1;
    }
    if (Lock(claimLock, LOCK_EX)) {
        m_fd = ::open(table.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0) m_slot = ClaimLocked();
    }
    if (m_slot < 0 && !m_bFull) m_tableProblem = table + ": " + std::strerror(errno);
    ::close(claimLock);
    if (m_slot < 0) Close();
    return m_slot;
}

int CSlotTable::ClaimLocked() {
    unsigned char bytes[kSlots] = {};
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        if (::ftruncate(m_fd, kSlots) != 0 || ::pwrite(m_fd, bytes, kSlots, 0) != kSlots) return -1;
    } else if (errno != EWOULDBLOCK || ::pread(m_fd, bytes, kSlots, 0) < 0) {
        return -1;
    }
    if (!Lock(m_fd, LOCK_SH | LOCK_NB)) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (bytes[slot] != 0) continue;
        const unsigned char taken = 1;
        return ::pwrite(m_fd, &taken, 1, slot) == 1 ? slot : -1;
    }
    m_bFull = true;
    return -1;
}

void CSlotTable::Release() {
    if (m_slot < 0) return;
    const unsigned char free = 0;
    const bool written = ::pwrite(m_fd, &free, 1, m_slot) == 1;
    m_slot = -1;
    unsigned char bytes[kSlots] = {};
    if (!written || ::pread(m_fd, bytes, kSlots, 0) < 0) return;
    for (const unsigned char b : bytes) {
        if (b != 0) return;
    }
    Close();
}

void CSlotTable::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}
