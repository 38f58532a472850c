#include "platform/SerialPort.h"

// The kernel's own termios2 (not the C library's termios): it carries any rate, through
// BOTHER, where the C library knows only the Bxxx constants.
#include <asm/termbits.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "platform/Cp932.h"

namespace {

struct StandardRate {
    unsigned baud;
    unsigned bits;
};

constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// How far the rate a driver reports may be from the one asked: a UART's own tolerance.
constexpr unsigned kRateTolerancePercent = 3;
constexpr long kBreakMs = 250;

// The character-format and flow-control bits of c_cflag that a driver must keep.
constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

unsigned RateBits(unsigned baud) {
    for (const StandardRate& rate : kStandardRates)
        if (rate.baud == baud) return rate.bits;
    return BOTHER;
}

tcflag_t FormatBits(const SerialSettings& settings) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tcflag_t bits = kSizes[settings.dataBits - 5];
    switch (settings.parity) {
    case SerialParity::None: break;
    case SerialParity::Even: bits |= PARENB; break;
    case SerialParity::Odd: bits |= PARENB | PARODD; break;
    case SerialParity::Mark: bits |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::Space: bits |= PARENB | CMSPAR; break;
    }
    if (settings.stopBits == 2) bits |= CSTOPB;
    if (settings.flow == SerialFlow::RtsCts) bits |= CRTSCTS;
    return bits;
}

bool ValidSettings(const SerialSettings& s) {
    SerialSettings parsed;
    return s.baud > 0 && ParseSerialFormat(FormatSerialFormat(s), parsed) && s.flow <= SerialFlow::XonXoff;
}

// Raw mode (as cfmakeraw, and no input checks or flow control besides what is asked),
// the receiver on, the modem's carrier ignored, reads that return whatever has arrived.
void MakeRaw(termios2& t, const SerialSettings& settings) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF | IXANY |
                   INPCK | IMAXBEL);
    if (settings.flow == SerialFlow::XonXoff) t.c_iflag |= IXON | IXOFF;
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CIBAUD cleared: the input rate is the output rate.
    t.c_cflag &= ~(kFormatBits | CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= CREAD | CLOCAL | FormatBits(settings) | RateBits(settings.baud);
    t.c_ispeed = settings.baud;
    t.c_ospeed = settings.baud;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

// 0, or the errno of what the device refused.
int ApplyLineSettings(int fd, const SerialSettings& settings) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) return errno;
    MakeRaw(t, settings);
    if (::ioctl(fd, TCSETS2, &t) != 0) return errno;
    // Drivers round a rate to what their clock makes and drop what they cannot do
    // without a word; read back what was taken.
    termios2 taken{};
    if (::ioctl(fd, TCGETS2, &taken) != 0) return errno;
    const unsigned difference = static_cast<unsigned>(std::labs(static_cast<long>(taken.c_ospeed) - static_cast<long>(settings.baud)));
    if ((taken.c_cflag & kFormatBits) != (t.c_cflag & kFormatBits) ||
        difference > settings.baud / 100 * kRateTolerancePercent)
        return EINVAL;
    return 0;
}

// Sets a modem line; a device without them (ENOTTY, EINVAL) is no failure at open.
int ApplyModemLine(int fd, int line, bool on) {
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return 0;
    return errno == ENOTTY || errno == EINVAL ? 0 : errno;
}

// Takes the port for this program: a lock that holds against every other program
// (also one run by root), and TIOCEXCL, which makes the kernel refuse further opens by
// anyone but root.
int TakeExclusively(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? EBUSY : errno;
    return ::ioctl(fd, TIOCEXCL) == 0 ? 0 : errno;
}

// TIOCEXCL outlives the descriptor where the terminal stays (a pseudo-terminal whose
// other side is still open): undone before closing, so that the next open succeeds.
void Release(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

}  // namespace

// A Break's end, 250 ms after its start, through a timer descriptor the event loop watches.
class CSerialBreak : public ISocketHandler {
public:
    explicit CSerialBreak(IEventLoop& loop) : m_loop(loop) {}
    ~CSerialBreak() override {
        if (m_timer >= 0) {
            m_loop.UnwatchSocket(m_timer);
            ::close(m_timer);
        }
    }

    // 0, or the errno of the failure.
    int Start(int port) {
        if (m_timer < 0) m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_timer < 0) return errno;
        if (::ioctl(port, TIOCSBRK) != 0) return errno;
        m_port = port;
        itimerspec due{};
        due.it_value.tv_nsec = kBreakMs * 1000000;
        ::timerfd_settime(m_timer, 0, &due, nullptr);
        m_loop.WatchSocket(m_timer, this, true, false);
        return 0;
    }
    void Stop() {
        if (m_port < 0) return;
        ::ioctl(m_port, TIOCCBRK);
        m_port = -1;
        const itimerspec off{};
        ::timerfd_settime(m_timer, 0, &off, nullptr);
        m_loop.UnwatchSocket(m_timer);
    }
    bool Running() const { return m_port >= 0; }

private:
    bool OnSocketReady(bool, bool) override {
        std::uint64_t expirations = 0;
        (void)!::read(m_timer, &expirations, sizeof expirations);
        Stop();
        return false;
    }

    IEventLoop& m_loop;
    int m_timer = -1;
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
    int error = ::ioctl(fd, TCGETS2, &probe) == 0 ? 0 : ENOTTY;
    if (error == 0) error = TakeExclusively(fd);
    if (error == 0) error = ApplyLineSettings(fd, settings);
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
