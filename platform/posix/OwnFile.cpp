#include "platform/OwnFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp932.h"

namespace {

COwnFile::Problem ProblemOf(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return COwnFile::Problem::NotRegular;
    if (info.st_uid != ::geteuid()) return COwnFile::Problem::NotOwned;
    if (info.st_nlink != 1) return COwnFile::Problem::Linked;
    return COwnFile::Problem::None;
}

COwnFile Refused(COwnFile::Problem problem, int error = 0) {
    COwnFile result;
    result.problem = problem;
    result.error = error;
    return result;
}

}  // namespace

COwnFile OpenOwnFile(const std::string& path, bool truncate) {
    const std::string name = Utf8FromCp932(path);
    // No link is followed, and a FIFO without a reader fails at once (ENXIO) instead of
    // blocking the program for good. Nothing is truncated before the file is known to be ours.
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        const int error = errno;
        // The kernel's own protections (protected_regular, protected_fifos) refuse other
        // users' files in sticky folders with EACCES: say what the name really is.
        struct stat info {};
        const COwnFile::Problem problem = ::lstat(name.c_str(), &info) == 0 ? ProblemOf(info) : COwnFile::Problem::None;
        if (problem == COwnFile::Problem::NotRegular || problem == COwnFile::Problem::NotOwned) return Refused(problem);
        return Refused(COwnFile::Problem::System, error);
    }
    struct stat info {};
    COwnFile::Problem problem = ::fstat(fd, &info) == 0 ? ProblemOf(info) : COwnFile::Problem::System;
    int error = problem == COwnFile::Problem::System ? errno : 0;
    if (problem == COwnFile::Problem::None && truncate && ::ftruncate(fd, 0) != 0) {
        problem = COwnFile::Problem::System;
        error = errno;
    }
    if (problem == COwnFile::Problem::None) ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    COwnFile result = Refused(problem, error);
    if (problem == COwnFile::Problem::None) {
        result.file = ::fdopen(fd, "ab");
        if (result.file) return result;
        result = Refused(COwnFile::Problem::System, errno);
    }
    ::close(fd);
    return result;
}
