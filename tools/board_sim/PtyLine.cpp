/*
 * Open makes a master, unlocks its slave and records the slave's name, then Reset opens the slave
 * once to leave it raw and flushed; Reset is called again after each peer leaves. PointLink
 * publishes the slave's name under a fixed link, and Close gives up the master.
 */
#include "tools/board_sim/PtyLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

bool PtyLine::Open(std::string& error) {
    Close();
    // Non-blocking for the server's poll loop; O_NOCTTY keeps the master from becoming this
    // process's controlling terminal.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        Close();
        return false;
    }
    m_slave = name;
    if (!Reset()) {
        error = "cannot open " + m_slave + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

void PtyLine::Close() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
    m_slave.clear();
}

bool PtyLine::PeerPresent() const {
    pollfd p{m_master, 0, 0};
    // The events mask is 0 because POLLHUP is reported regardless; a failed poll or a closed
    // master counts as no peer.
    return m_master >= 0 && ::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0;
}

bool PtyLine::Reset() {
    const int slave = ::open(m_slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) return false;
    // A holder killed before it could undo TIOCEXCL leaves it behind on a pseudo-terminal.
    ::ioctl(slave, TIOCNXCL);
    // Raw, so that the console's output is not echoed back to it as input before the
    // terminal has set its own mode.
    termios settings {};
    // When the settings cannot be read, the slave is still flushed and Reset still reports
    // success.
    if (::tcgetattr(slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(slave, TCSANOW, &settings);
    }
    ::tcflush(slave, TCIOFLUSH);
    ::close(slave);
    return true;
}

bool PointLink(const std::string& link, const std::string& target, std::string& error) {
    struct stat info {};
    // A missing link is fine; a file or directory under that name is never replaced.
    if (::lstat(link.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        error = link + " exists and is not a symbolic link";
        return false;
    }
    // The process id keeps the temporary name apart from other processes; a leftover from an
    // earlier run with the same id is removed first.
    const std::string fresh = link + ".new-" + std::to_string(::getpid());
    ::unlink(fresh.c_str());
    // rename replaces the old link in one step, so a reader finds either the old target or the new
    // one, never no link.
    if (::symlink(target.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), link.c_str()) != 0) {
        error = "cannot point " + link + " at " + target + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}
