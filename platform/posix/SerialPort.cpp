#include "platform/SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/Cp932.h"
#include "platform/posix/SerialTermios.h"

namespace {

constexpr int kBreakMs = 250;

// The slave side of a Unix 98 pseudo-terminal (majors 136 to 143).
bool IsPseudoTerminal(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && major(info.st_rdev) >= 136 && major(info.st_rdev) <= 143;
}

bool ValidSettings(const SerialSettings& s) {
    // A character format is one whose own text reads back.
    SerialSettings parsed;
    return s.baud > 0 && ParseSerialFormat(FormatSerialFormat(s), parsed) && s.flow <= SerialFlow::XonXoff;
}

// 0, or the errno of what the device refused.
int ApplyLineSettings(int fd, const SerialSettings& settings) {
    termios2 asked{};
    if (::ioctl(fd, TCGETS2, &asked) != 0) return errno;
    PutLineSettings(asked, settings);
    if (::ioctl(fd, TCSETS2, &asked) != 0) return errno;
    termios2 taken{};
    if (::ioctl(fd, TCGETS2, &taken) != 0) return errno;
    return LineSettingsTaken(asked, taken, IsPseudoTerminal(fd)) ? 0 : EINVAL;
}

// Sets a modem line; a device without them (ENOTTY, EINVAL) is no failure at open.
int ApplyModemLine(int fd, int line, bool on) {
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return 0;
    return errno == ENOTTY || errno == EINVAL ? 0 : errno;
}

// Takes the port for this program: a lock that holds against every other program that
// locks (also one run by root), a refusal when another holder has made the port
// exclusive (which root could open all the same), and TIOCEXCL, which makes the kernel
// refuse further opens by anyone but root.
int TakeExclusively(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? EBUSY : errno;
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) return EBUSY;
    return ::ioctl(fd, TIOCEXCL) == 0 ? 0 : errno;
}

// TIOCEXCL outlives the descriptor where the terminal stays (a pseudo-terminal whose
// other side is still open): undone before closing, so that the next open succeeds.
void Release(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

}  // namespace

// A Break's end, 250 ms after its start, on a timer of the event loop.
class CSerialBreak {
public:
    explicit CSerialBreak(IEventLoop& loop) : m_loop(loop) {}
    ~CSerialBreak() { Stop(); }

    // 0, or the errno of the failure.
    int Start(int port) {
        if (::ioctl(port, TIOCSBRK) != 0) return errno;
        m_port = port;
        m_timer = m_loop.StartTimer(kBreakMs, false, [this] {
            m_timer = 0;
            Stop();
        });
        return 0;
    }
    void Stop() {
        if (m_port < 0) return;
        ::ioctl(m_port, TIOCCBRK);
        m_port = -1;
        m_loop.CancelTimer(m_timer);
        m_timer = 0;
    }
    bool Running() const { return m_port >= 0; }

private:
    IEventLoop& m_loop;
    int m_timer = 0;
    int m_port = -1;  // the port's descriptor while the Break lasts
};

CSerialPort::CSerialPort(IEventLoop& loop) : CAsyncStream(loop), m_break(std::make_unique<CSerialBreak>(loop)) {}

CSerialPort::~CSerialPort() { Close(); }

bool CSerialPort::Open(const char* path, const SerialSettings& settings) {
    if (Descriptor() >= 0) return Failed(EALREADY);
    if (!ValidSettings(settings)) return Failed(EINVAL);
    const int fd = ::open(Utf8FromCp932(path).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(errno);
    termios2 probe{};
    int error = ::ioctl(fd, TCGETS2, &probe) == 0 ? TakeExclusively(fd) : ENOTTY;
    if (error != 0) {
        // Not taken: the exclusivity, if any, is another holder's.
        ::close(fd);
        return Failed(error);
    }
    error = ApplyLineSettings(fd, settings);
    if (error == 0) error = ApplyModemLine(fd, TIOCM_DTR, settings.dtrOn);
    if (error == 0) error = ApplyModemLine(fd, TIOCM_RTS, settings.rtsOn);
    if (error != 0) {
        Release(fd);
        return Failed(error);
    }
    m_path = path;
    m_settings = settings;
    m_bDtr = settings.dtrOn;
    m_bRts = settings.rtsOn;
    Attach(fd, State::Created);
    BeginStreaming();
    return true;
}

int CSerialPort::Receive(void* buffer, int length) {
    if (!CanTransfer(length)) return -1;
    if (length == 0) return 0;
    ssize_t n = ::read(Descriptor(), buffer, static_cast<size_t>(length));
    int error = n < 0 ? errno : 0;
    // In raw mode (VMIN 1) an open port has data or EAGAIN; end of file means the
    // terminal was hung up: the device went away.
    if (n == 0) {
        n = -1;
        error = EIO;
    }
    return FinishReceive(n, error, length);
}

int CSerialPort::Send(const void* buffer, int length) {
    if (!CanTransfer(length)) return -1;
    const ssize_t n = ::write(Descriptor(), buffer, static_cast<size_t>(length));
    return FinishSend(n, n < 0 ? errno : 0, length);
}

void CSerialPort::Close() {
    m_break->Stop();
    if (Descriptor() >= 0) ::ioctl(Descriptor(), TIOCNXCL);
    CAsyncStream::Close();
}

bool CSerialPort::SendBreak() {
    if (Descriptor() < 0) return Failed(EBADF);
    m_break->Stop();
    const int error = m_break->Start(Descriptor());
    return error == 0 || Failed(error);
}

bool CSerialPort::IsSendingBreak() const { return m_break->Running(); }

bool CSerialPort::Failed(int error) {
    SetLastError(error);
    return false;
}

bool CSerialPort::SetDTR(bool on) { return SetModemLine(TIOCM_DTR, on, m_bDtr); }

bool CSerialPort::SetRTS(bool on) { return SetModemLine(TIOCM_RTS, on, m_bRts); }

bool CSerialPort::SetModemLine(int line, bool on, bool& state) {
    if (Descriptor() < 0) return Failed(EBADF);
    if (::ioctl(Descriptor(), on ? TIOCMBIS : TIOCMBIC, &line) != 0) return Failed(errno);
    state = on;
    return true;
}
