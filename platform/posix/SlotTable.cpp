#include "platform/SlotTable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

// Creates the folder if missing and accepts it only if it is ours and closed to others:
// empty then, else why not.
std::string PrivateDirectoryProblem(const std::string& path) {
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
        runtimeProblem = PrivateDirectoryProblem(dir);
        if (runtimeProblem.empty()) return dir;
    }
    const char* temp = std::getenv("TMPDIR");
    const std::string dir = std::string(IsAbsolute(temp) ? temp : "/tmp") + "/kestrel2-" + std::to_string(::geteuid());
    const std::string tempProblem = PrivateDirectoryProblem(dir);
    if (tempProblem.empty()) return dir;
    if (problem) *problem = runtimeProblem + "; " + tempProblem;
    return std::string();
}

int CSlotTable::Claim(const std::string& name) {
    if (m_slot >= 0) return -1;
    Close();
    if (m_directory.empty() || !IsSafeName(name)) return -1;
    const std::string table = m_directory + "/" + name;
    const int claimLock = ::open((table + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (claimLock < 0) return -1;
    if (Lock(claimLock, LOCK_EX)) {
        m_fd = ::open(table.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0) m_slot = ClaimLocked();
    }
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
