// The serial port on real kernel terminals without hardware: pseudo-terminal pairs made
// here, whose master side shows what the port set and sent, and the board simulator
// serving its console on one. A pseudo-terminal has no modem lines and drops a Break (its
// driver has no break control), so those are checked from the port's side only.
//
// The kernel's own termios2 is read here (TCGETS2), the record the port writes, because
// the C library's termios cannot show a custom rate.
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "OtherUser.h"
#include "ScratchDir.h"
#include "SimulatorProcess.h"
#include "WaitUntil.h"
#include "net/SerialOpenError.h"
#include "settings/SettingsRecord.h"
#include "net/SerialConnection.h"
#include "platform/Cp932.h"
#include "platform/SerialDevices.h"
#include "platform/SerialPort.h"
#include "platform/headless/HeadlessEventLoop.h"
#include "platform/posix/SerialTermios.h"
#include "res/Resources.h"

namespace {

SerialSettings Line(unsigned baud, const char* format, SerialFlow flow = SerialFlow::None) {
    SerialSettings settings;
    settings.baud = baud;
    ParseSerialFormat(format, settings);
    settings.flow = flow;
    return settings;
}

// A pseudo-terminal pair; the port opens the slave by its path.
class PtyPair {
public:
    PtyPair() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0 &&
            ::ptsname_r(m_master, name, sizeof name) == 0)
            m_slave = name;
    }
    ~PtyPair() { Unplug(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& Slave() const { return m_slave; }
    // The device goes away: the port's side is hung up.
    void Unplug() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }
    // On a master, the terminal ioctls read the slave's settings.
    termios2 SlaveSettings() const {
        termios2 t{};
        EXPECT_EQ(::ioctl(m_master, TCGETS2, &t), 0);
        return t;
    }
    void Write(const std::string& bytes) const {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Up to `count` bytes, fewer when none come for `quietMs`.
    std::string Read(size_t count, int quietMs = 2000) const {
        std::string data;
        while (data.size() < count) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0) break;
            char buffer[4096];
            const ssize_t got = ::read(m_master, buffer, std::min(sizeof buffer, count - data.size()));
            if (got <= 0) break;
            data.append(buffer, static_cast<size_t>(got));
        }
        return data;
    }

private:
    int m_master = -1;
    std::string m_slave;
};

class RecordingPort : public CSerialPort {
public:
    using CSerialPort::CSerialPort;

    std::string received;
    std::string outgoing;  // sent as far as the port takes it, the rest on OnSend
    size_t sentBytes = 0;
    int sendNotifications = 0;
    std::vector<int> closeErrors;
    std::function<void()> onClose;

    void SendRest() {
        while (sentBytes < outgoing.size()) {
            const int sent = Send(outgoing.data() + sentBytes, static_cast<int>(std::min<size_t>(outgoing.size() - sentBytes, 65536)));
            if (sent <= 0) break;
            sentBytes += static_cast<size_t>(sent);
        }
    }

protected:
    void OnReceive(int) override {
        char buffer[256];
        const int got = Receive(buffer, sizeof buffer);
        if (got > 0) received.append(buffer, static_cast<size_t>(got));
    }
    void OnSend(int) override {
        ++sendNotifications;
        SendRest();
    }
    void OnClose(int errorCode) override {
        closeErrors.push_back(errorCode);
        if (onClose) onClose();
    }
};

using PortPointer = std::unique_ptr<RecordingPort, CAsyncStream::Deleter>;

// An open by another program: "0" when it got the device, else the errno.
std::string OpenAsAnotherProgram(const std::string& path) {
    return InChildAsOtherUser([&] {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return std::to_string(errno);
        ::close(fd);
        return std::string("0");
    });
}

std::string Text(const std::string& cp932) { return Utf8FromCp932(cp932); }

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(pty.Slave().empty()); }

    PortPointer OpenPort(const SerialSettings& settings) {
        PortPointer port(new RecordingPort(loop));
        EXPECT_TRUE(port->Open(pty.Slave().c_str(), settings)) << "errno " << port->GetLastError();
        return port;
    }

    CHeadlessEventLoop loop;
    PtyPair pty;
    CResources strings;
};

TEST(SerialFormat, ReadsTheFormatTextAndFallsBackTo8N1) {
    struct Row {
        const char* text;
        bool valid;
        const char* formatted;
    } rows[] = {
        {"8N1", true, "8N1"}, {"7E2", true, "7E2"}, {"5O1", true, "5O1"}, {"6M2", true, "6M2"},
        {"8S1", true, "8S1"}, {"7e1", true, "7E1"}, {"", false, "8N1"},   {"9N1", false, "8N1"},
        {"4N1", false, "8N1"}, {"8X1", false, "8N1"}, {"8N3", false, "8N1"}, {"8N0", false, "8N1"},
        {"8N1 ", false, "8N1"}, {"8N1.5", false, "8N1"}, {"N81", false, "8N1"}, {"8N", false, "8N1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SerialSettings settings = Line(9600, "7O2");  // a bad text replaces these too
        EXPECT_EQ(ParseSerialFormat(row.text, settings), row.valid);
        EXPECT_EQ(FormatSerialFormat(settings), row.formatted);
        EXPECT_EQ(settings.baud, 9600u);
    }
}

TEST(SerialFormat, StoreValuesOutOfRangeTakeTheirDefaults) {
    struct Row {
        unsigned baud;
        const char* format;
        unsigned flow;
        unsigned modemLines;
        SerialSettings expected;
    } rows[] = {
        {0, "", 0, 3, SerialSettings{}},
        {9600, "7E2", 1, 0, [] { SerialSettings s = Line(9600, "7E2", SerialFlow::RtsCts); s.dtrOn = s.rtsOn = false; return s; }()},
        {250000, "8N1", 2, 1, [] { SerialSettings s = Line(250000, "8N1", SerialFlow::XonXoff); s.rtsOn = false; return s; }()},
        {57600, "bad", 3, 6, [] { SerialSettings s = Line(57600, "8N1"); s.dtrOn = false; return s; }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.baud) + " " + row.format);
        const SerialSettings settings = SerialSettingsFromStore(row.baud, row.format, row.flow, row.modemLines);
        EXPECT_TRUE(settings == row.expected);
        EXPECT_EQ(SerialModemLineBits(settings), row.modemLines & 3u);
    }
}

// Each row is checked twice: in the record the port asks the driver for (made from one
// with every bit set, so each bit that must go is seen to go), and in the device's own
// settings once the port has opened it, where a pseudo-terminal keeps everything but the
// character size and parity, which it forces to 8 bits without parity. Rows are opened
// one after another on the same device, so bits of a row must not stay for the next.
TEST_F(SerialPortTest, LineSettingsReachTheDeviceInRawMode) {
    struct Row {
        SerialSettings settings;
        tcflag_t size;
        tcflag_t parity;  // PARENB, PARODD, CMSPAR
        bool twoStopBits;
        bool rtsCts;
        bool xonXoff;
        tcflag_t rateBits;
    } rows[] = {
        {Line(115200, "8N1"), CS8, 0, false, false, false, B115200},
        {Line(9600, "7E1"), CS7, PARENB, false, false, false, B9600},
        {Line(19200, "7O2", SerialFlow::RtsCts), CS7, PARENB | PARODD, true, true, false, B19200},
        {Line(57600, "8M1", SerialFlow::XonXoff), CS8, PARENB | PARODD | CMSPAR, false, false, true, B57600},
        {Line(4000000, "5S2"), CS5, PARENB | CMSPAR, true, false, false, B4000000},
        {Line(250000, "6N1"), CS6, 0, false, false, false, BOTHER},
        {Line(123457, "8E1", SerialFlow::RtsCts), CS8, PARENB, false, true, false, BOTHER},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.settings.baud) + " " + FormatSerialFormat(row.settings));
        termios2 asked{};
        asked.c_iflag = asked.c_oflag = asked.c_cflag = asked.c_lflag = ~tcflag_t{0};
        asked.c_cc[VMIN] = asked.c_cc[VTIME] = 9;
        PutLineSettings(asked, row.settings);
        PortPointer port = OpenPort(row.settings);
        const termios2 kept = pty.SlaveSettings();
        for (const auto& [where, t, forced] : {std::tuple{"asked", asked, false}, {"kept", kept, true}}) {
            SCOPED_TRACE(where);
            EXPECT_EQ(t.c_ospeed, row.settings.baud);
            EXPECT_EQ(t.c_ispeed, row.settings.baud);
            EXPECT_EQ(t.c_cflag & (CBAUD | (CBAUD << IBSHIFT)), row.rateBits);
            EXPECT_EQ(t.c_cflag & CSIZE, forced ? CS8 : row.size);
            EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), forced ? row.parity & ~PARENB : row.parity);
            EXPECT_EQ((t.c_cflag & CSTOPB) != 0, row.twoStopBits);
            EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, row.rtsCts);
            EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), row.xonXoff ? static_cast<tcflag_t>(IXON | IXOFF) : 0u);
            EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
            EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
            EXPECT_EQ(t.c_oflag & OPOST, 0u);
            EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK | IGNBRK), 0u);
            EXPECT_EQ(t.c_cc[VMIN], 1);
            EXPECT_EQ(t.c_cc[VTIME], 0);
        }
        EXPECT_TRUE(port->GetSettings() == row.settings);
    }
}

// What a driver reports back decides whether the port opens: a rate within 3 % of the
// one asked is the driver's rounding, a dropped format bit is a refusal.
TEST(SerialTermios, SettingsTakenByTheDriver) {
    termios2 asked{};
    PutLineSettings(asked, Line(250000, "7E2", SerialFlow::RtsCts));
    struct Row {
        const char* name;
        std::function<void(termios2&)> driver;
        bool pseudoTerminal;
        bool taken;
    } rows[] = {
        {"as asked", [](termios2&) {}, false, true},
        {"rate rounded by 2.9 %", [](termios2& t) { t.c_ospeed = 257250; }, false, true},
        {"rate rounded by 3.1 %", [](termios2& t) { t.c_ospeed = 242250; }, false, false},
        {"another rate", [](termios2& t) { t.c_ospeed = 38400; }, false, false},
        {"8 bits kept", [](termios2& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS8; }, false, false},
        {"parity dropped", [](termios2& t) { t.c_cflag &= ~PARENB; }, false, false},
        {"pseudo-terminal: 8 bits, no parity", [](termios2& t) { t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB)) | CS8; },
         true, true},
        {"pseudo-terminal: stop bits dropped", [](termios2& t) { t.c_cflag &= ~CSTOPB; }, true, false},
        {"flow control dropped", [](termios2& t) { t.c_cflag &= ~CRTSCTS; }, false, false},
    };
    for (const Row& row : rows) {
        termios2 taken = asked;
        row.driver(taken);
        EXPECT_EQ(LineSettingsTaken(asked, taken, row.pseudoTerminal), row.taken) << row.name;
    }
}

TEST_F(SerialPortTest, EveryByteValuePassesUnchangedBothWays) {
    PortPointer port = OpenPort(SerialSettings{});
    std::string all;
    for (int value = 0; value < 256; ++value) all += static_cast<char>(value);

    pty.Write(all);
    ASSERT_TRUE(loop.PumpUntil([&] { return port->received.size() >= all.size(); }));
    EXPECT_EQ(port->received, all);

    ASSERT_EQ(port->Send(all.data(), static_cast<int>(all.size())), 256);
    EXPECT_EQ(pty.Read(all.size()), all);
}

TEST_F(SerialPortTest, AFullDeviceTakesPartOfASendAndOnSendAsksForTheRest) {
    PortPointer port = OpenPort(SerialSettings{});
    for (int i = 0; i < (1 << 20); ++i) port->outgoing += static_cast<char>(i * 7);
    port->SendRest();
    ASSERT_LT(port->sentBytes, port->outgoing.size());
    EXPECT_EQ(port->GetLastError(), EAGAIN);

    std::string arrived;
    ASSERT_TRUE(loop.PumpUntil([&] {
        arrived += pty.Read(port->outgoing.size() - arrived.size(), 0);
        return arrived.size() == port->outgoing.size();
    }));
    EXPECT_TRUE(arrived == port->outgoing);
    EXPECT_GT(port->sendNotifications, 0);
}

// With XON/XOFF the board's XOFF holds what the port sends until its XON; both bytes
// are the line's, not data. (RTS/CTS cannot be seen here: a pseudo-terminal has no CTS.)
TEST_F(SerialPortTest, XoffFromTheBoardHoldsTheOutputUntilXon) {
    PortPointer port = OpenPort(Line(115200, "8N1", SerialFlow::XonXoff));
    pty.Write("x\x13");
    ASSERT_TRUE(loop.PumpUntil([&] { return port->received == "x"; }));
    port->outgoing = "held";
    port->SendRest();
    EXPECT_EQ(port->sentBytes, 0u);
    EXPECT_EQ(port->GetLastError(), EAGAIN);
    EXPECT_EQ(pty.Read(4, 100), "");

    pty.Write("\x11y");
    ASSERT_TRUE(loop.PumpUntil([&] { return port->sentBytes == 4 && port->received == "xy"; }));
    EXPECT_EQ(pty.Read(4), "held");
}

TEST_F(SerialPortTest, UnplugEndsInOneCloseWithEioAndTheOwnerMayLetGoThere) {
    PortPointer port = OpenPort(SerialSettings{});
    int closes = 0;
    port->onClose = [&] {
        ++closes;
        EXPECT_EQ(port->closeErrors, std::vector<int>{EIO});
        port.reset();  // the owner reopens with a new port object
    };
    pty.Unplug();
    EXPECT_TRUE(loop.PumpUntil([&] { return !port; }));
    EXPECT_TRUE(loop.PumpIdle()) << "the event loop never went quiet";
    EXPECT_EQ(closes, 1);
}

TEST_F(SerialPortTest, SecondOpenerIsRefusedAsBusyUntilTheFirstCloses) {
    PortPointer first = OpenPort(SerialSettings{});
    ASSERT_EQ(::chmod(pty.Slave().c_str(), 0666), 0);

    // This program again (the lock), and another program (TIOCEXCL, also for another user).
    RecordingPort second(loop);
    EXPECT_FALSE(second.Open(pty.Slave().c_str(), SerialSettings{}));
    EXPECT_EQ(second.GetLastError(), EBUSY);
    EXPECT_EQ(Text(SerialOpenErrorText(strings, second.GetLastError(), pty.Slave().c_str())),
              pty.Slave() + " は他のプログラムが使っています。\nそのプログラムを終了してから、もう一度開いてください。");
    // A refused open leaves the holder's exclusivity alone.
    EXPECT_EQ(OpenAsAnotherProgram(pty.Slave()), std::to_string(EBUSY));

    // Closing undoes TIOCEXCL, which a pseudo-terminal would otherwise keep.
    first.reset();
    EXPECT_EQ(OpenAsAnotherProgram(pty.Slave()), "0");
    EXPECT_TRUE(second.Open(pty.Slave().c_str(), SerialSettings{}));
    second.Close();

    // A holder that takes no lock but makes the port exclusive, which root could pass.
    const int holder = ::open(pty.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
    EXPECT_FALSE(second.Open(pty.Slave().c_str(), SerialSettings{}));
    EXPECT_EQ(second.GetLastError(), EBUSY);
    ::ioctl(holder, TIOCNXCL);
    ::close(holder);
}

// Root opens everything, so the open is made by "nobody" in a child process when the
// test runs as root; the device's group may open it and nobody is not in that group.
TEST_F(SerialPortTest, PermissionDeniedNamesTheGroupAndTheCommandToJoinIt) {
    const std::string& path = pty.Slave();
    std::string expected;
    if (::geteuid() == 0) {
        const group* dialout = ::getgrnam("dialout");
        const gid_t gid = dialout ? dialout->gr_gid : 20;
        const std::string groupName = dialout ? "dialout" : "20";
        ASSERT_EQ(::chown(path.c_str(), 0, gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
        expected = path + " を開く権限がありません。\nこのデバイスはグループ " + groupName +
                   " のものです。次のコマンドでグループに加わり、ログインし直してください:\nsudo usermod -aG " +
                   groupName + " nobody";
    } else {
        // Without root the group cannot be chosen: a device only its owner may open.
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        expected = path + " を開く権限がありません。\nこのデバイスは " + std::string(::getpwuid(::getuid())->pw_name) +
                   " だけが開けます。グループで使えるように (udev の規則で) 管理者に設定してもらってください。";
    }
    const std::string text = InChildAsOtherUser([&] {
        CHeadlessEventLoop childLoop;
        CSerialPort port(childLoop);
        if (port.Open(path.c_str(), SerialSettings{})) return std::string("opened");
        return std::to_string(port.GetLastError()) + ":" + Text(SerialOpenErrorText(strings, port.GetLastError(), path.c_str()));
    });
    EXPECT_EQ(text, std::to_string(EACCES) + ":" + expected);
}

TEST_F(SerialPortTest, OtherOpenFailuresSayWhatIsWrong) {
    struct Row {
        std::string path;
        SerialSettings settings;
        int error;
        std::string text;
    } rows[] = {
        {"/dev/serial/by-id/usb-gone-if00", SerialSettings{}, ENOENT,
         "/dev/serial/by-id/usb-gone-if00 がありません。\nデバイスが外されたか、名前が違います。接続と名前を確かめてください。"},
        {"/dev/null", SerialSettings{}, ENOTTY, "/dev/null はシリアルデバイスではありません。"},
        {pty.Slave(), Line(0, "8N1"), EINVAL,
         pty.Slave() + " のドライバがこの回線設定を受け付けません。\n通信速度やデータ形式を変えてください。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        RecordingPort port(loop);
        EXPECT_FALSE(port.Open(row.path.c_str(), row.settings));
        EXPECT_EQ(port.GetLastError(), row.error);
        EXPECT_EQ(Text(SerialOpenErrorText(strings, port.GetLastError(), row.path.c_str())), row.text);
    }
}

TEST(SerialOpenErrorText, EachKindOfFailureHasItsAdvice) {
    CResources strings;
    auto failure = [](SerialOpenProblem problem, int error, const char* reason, const char* user = "",
                      const char* owner = "", const char* group = "", bool joinedSinceLogin = false) {
        return SerialOpenFailure{problem, error, reason, user, owner, group, joinedSinceLogin};
    };
    struct Row {
        SerialOpenFailure failure;
        std::string text;
    } rows[] = {
        {failure(SerialOpenProblem::NoPermission, EACCES, "Permission denied", "ann", "root", "uucp"),
         "P を開く権限がありません。\nこのデバイスはグループ uucp のものです。次のコマンドでグループに加わり、"
         "ログインし直してください:\nsudo usermod -aG uucp ann"},
        {failure(SerialOpenProblem::NoPermission, EACCES, "Permission denied", "ann", "root", "dialout", true),
         "P を開く権限がありません。\nユーザー ann はグループ dialout に加えられていますが、このログインの後のことです。"
         "ログインし直してください。"},
        {failure(SerialOpenProblem::NoPermission, EACCES, "Permission denied", "ann", "root"),
         "P を開く権限がありません。\nこのデバイスは root だけが開けます。グループで使えるように (udev の規則で) "
         "管理者に設定してもらってください。"},
        // Not even the device's owner could be found (a folder on the way is closed).
        {failure(SerialOpenProblem::NoPermission, EACCES, "Permission denied", "ann"),
         "P を開けません。\nPermission denied (errno 13)"},
        {failure(SerialOpenProblem::Missing, EIO, "Input/output error"),
         "P がありません。\nデバイスが外されたか、名前が違います。接続と名前を確かめてください。"},
        {failure(SerialOpenProblem::Other, EMFILE, "Too many open files"), "P を開けません。\nToo many open files (errno 24)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failure.error);
        EXPECT_EQ(Text(SerialOpenErrorText(strings, row.failure, "P")), row.text);
    }
    // The kind follows from the errno.
    for (auto [error, problem] : {std::pair{EBUSY, SerialOpenProblem::Busy}, {ENXIO, SerialOpenProblem::Missing},
                                  {ENODEV, SerialOpenProblem::Missing}, {EIO, SerialOpenProblem::Missing},
                                  {EPERM, SerialOpenProblem::NoPermission}, {EMFILE, SerialOpenProblem::Other}})
        EXPECT_EQ(ExplainSerialOpenFailure(error, "/nonexistent").problem, problem) << error;
}

// The Break lasts 250 ms of the loop's clock; one sent again meanwhile starts anew.
TEST_F(SerialPortTest, BreakEndsByItselfWithoutHoldingTheLoop) {
    PortPointer port = OpenPort(SerialSettings{});
    ASSERT_TRUE(port->SendBreak());
    EXPECT_TRUE(port->IsSendingBreak());
    loop.AdvanceClock(200);
    ASSERT_TRUE(port->SendBreak());
    loop.AdvanceClock(249);
    EXPECT_TRUE(port->IsSendingBreak());
    loop.AdvanceClock(1);
    EXPECT_FALSE(port->IsSendingBreak());
    EXPECT_FALSE(loop.HasTimers());

    // Closing during a Break ends it.
    ASSERT_TRUE(port->SendBreak());
    port->Close();
    EXPECT_FALSE(port->IsSendingBreak());
    EXPECT_FALSE(port->SendBreak());
    EXPECT_EQ(port->GetLastError(), EBADF);
}

TEST_F(SerialPortTest, DeviceWithoutModemLinesOpensAndRefusesToSetThem) {
    SerialSettings settings;
    settings.dtrOn = false;
    settings.rtsOn = false;
    PortPointer port = OpenPort(settings);
    EXPECT_FALSE(port->GetDTR());
    EXPECT_FALSE(port->GetRTS());
    EXPECT_FALSE(port->SetDTR(true));
    EXPECT_EQ(port->GetLastError(), ENOTTY);
    EXPECT_FALSE(port->SetRTS(true));
    EXPECT_FALSE(port->GetDTR());
    EXPECT_FALSE(port->GetRTS());
}

TEST(SerialDevices, ByIdNamesFirstThenEachKindInTheOrderOfItsNumber) {
    ScratchDir root;
    namespace fs = std::filesystem;
    const fs::path dev = fs::path(root.Path()) / "dev";
    fs::create_directories(dev / "serial/by-id");
    for (const char* node : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyS1", "ttyS3", "ttyUSBx", "tty0", "ttyS"})
        std::ofstream(dev / node).put('\n');
    fs::create_symlink("../../ttyUSB2", dev / "serial/by-id/usb-FTDI_B-if00-port0");
    fs::create_symlink("../../ttyACM0", dev / "serial/by-id/usb-Board_A-if00");
    fs::create_symlink("../../ttyUSB7", dev / "serial/by-id/usb-gone-if00");  // its device was unplugged
    // The serial core's UART type: 0 is none.
    for (auto [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}}) {
        fs::create_directories(fs::path(root.Path()) / "sys/class/tty" / name);
        std::ofstream(fs::path(root.Path()) / "sys/class/tty" / name / "type") << type << "\n";
    }
    const std::string r = root.Path();
    EXPECT_EQ(ListSerialDevices(r), (std::vector<std::string>{
                                        r + "/dev/serial/by-id/usb-Board_A-if00",
                                        r + "/dev/serial/by-id/usb-FTDI_B-if00-port0",
                                        r + "/dev/ttyUSB2",
                                        r + "/dev/ttyUSB10",
                                        r + "/dev/ttyACM0",
                                        r + "/dev/ttyS0",
                                        r + "/dev/ttyS3",
                                    }));
    EXPECT_EQ(ListSerialDevices(r + "/nothing"), std::vector<std::string>{});
}

// The board simulator serving its console on a pseudo-terminal under a link, as a USB
// adapter appears under /dev/serial/by-id.
class SimulatorLine : public ::testing::Test {
protected:
    void SetUp() override { link = dir.Path() + "/usb-Kestrel_Board-if00"; }

    PortPointer OpenLink(const SerialSettings& settings) {
        PortPointer port(new RecordingPort(loop));
        EXPECT_TRUE(port->Open(link.c_str(), settings)) << "errno " << port->GetLastError();
        return port;
    }
    // Sends a command and waits until the received text ends with `end`.
    bool Command(RecordingPort& port, const std::string& command, const std::string& end = "board> ") {
        port.received.clear();
        if (port.Send(command.data(), static_cast<int>(command.size())) != static_cast<int>(command.size())) return false;
        return loop.PumpUntil([&] {
            return port.received.size() >= end.size() && port.received.compare(port.received.size() - end.size(), end.size(), end) == 0;
        });
    }

    ScratchDir dir;
    std::string link;
    SimulatorProcess sim;
    CHeadlessEventLoop loop;
};

// A pseudo-terminal keeps every setting but the character size and parity, which it
// makes 8 bits without parity.
TEST_F(SimulatorLine, ConsoleAnswersOverTheLineAndSttyShowsWhatThePortSet) {
    ASSERT_TRUE(sim.StartPty(dir.Path(), link));
    PortPointer port = OpenLink(Line(250000, "7O2", SerialFlow::RtsCts));
    ASSERT_TRUE(loop.PumpUntil([&] { return port->received.find("board> ") != std::string::npos; }));
    EXPECT_EQ(port->received, "Kestrel2 board simulator 1.0\r\nBoard 0 ready. Type help.\r\nboard> ");

    ASSERT_TRUE(Command(*port, "stty\r"));
    EXPECT_EQ(port->received,
              "stty\r\nspeed 250000 cs8 -parenb parodd -cmspar cstopb crtscts cread clocal -ixon -ixoff -icrnl "
              "-inlcr -igncr -istrip -opost -icanon -echo -isig -iexten min 1 time 0\r\nboard> ");

    // A flood arrives whole through the read notifications.
    ASSERT_TRUE(Command(*port, "lines 2000\r"));
    const std::string& flood = port->received;
    EXPECT_EQ(flood.size(), std::string("lines 2000\r\n").size() + 2000 * 80 + std::string("board> ").size());
    EXPECT_EQ(flood.substr(flood.size() - 87, 9), "    2000 ");
}

// The device goes away and a new one appears under the same name: the port sees the
// hang-up, the name is gone at once, and opening the same path later finds the new device.
TEST_F(SimulatorLine, UnplugClosesThePortAndTheSameLinkOpensAfterReplug) {
    ASSERT_TRUE(sim.StartPty(dir.Path(), link, 300));
    PortPointer port = OpenLink(SerialSettings{});
    ASSERT_TRUE(loop.PumpUntil([&] { return port->received.find("board> ") != std::string::npos; }));
    const std::string unplug = "unplug\r";
    ASSERT_EQ(port->Send(unplug.data(), static_cast<int>(unplug.size())), 7);
    ASSERT_TRUE(loop.PumpUntil([&] { return !port->closeErrors.empty(); }));
    EXPECT_EQ(port->closeErrors, std::vector<int>{EIO});
    port->Close();

    EXPECT_FALSE(port->Open(link.c_str(), SerialSettings{}));
    EXPECT_EQ(port->GetLastError(), ENOENT);
    port->received.clear();
    ASSERT_TRUE(loop.PumpUntil([&] { return port->Open(link.c_str(), SerialSettings{}); }, 5000));
    ASSERT_TRUE(loop.PumpUntil([&] { return port->received.find("board> ") != std::string::npos; }));
    ASSERT_TRUE(Command(*port, "ver\r"));
    EXPECT_EQ(port->received, "ver\r\nKestrel2 board simulator 1.0 (board 0)\r\nboard> ");
}

TEST(SimulatorOptions, PtyModeRefusesTcpOptionsAndReplugNeedsIt) {
    const std::string sim = std::string(std::getenv("KESTREL2_BIN_DIR")) + "/kestrel2-board-sim";
    ScratchDir dir;
    const std::string link = dir.Path() + "/line";
    for (const std::vector<std::string>& args : {std::vector<std::string>{sim, "--pty", link, "--port", "0"},
                                                 {sim, "--pty", link, "--address", "127.0.0.1"},
                                                 {sim, "--replug-after", "100"},
                                                 {sim, "--pty", link, "--replug-after", "-1"}})
        EXPECT_EQ(ChildProcess::Run(args, std::chrono::seconds(10)), 2) << args[1];
    EXPECT_FALSE(std::filesystem::exists(link));
}

}  // namespace

namespace {

class RecordingEvents : public IConnectionEvents {
public:
    std::vector<int> opened;
    std::string data;
    std::vector<int> closes;
    int writable = 0;

private:
    void OnConnectionOpened(int error) override { opened.push_back(error); }
    void OnConnectionData(const char* bytes, int length) override { data.append(bytes, static_cast<size_t>(length)); }
    void OnConnectionClosed(int error) override { closes.push_back(error); }
    void OnConnectionWritable() override { ++writable; }
};

// The connection seam carries a serial port as it does the socket: received bytes reach the
// events, a send larger than the line takes at once arrives whole and in order, and a
// device that goes away is a close.
TEST_F(SerialPortTest, ConnectionSeamCarriesTheSerialPort) {
    RecordingEvents events;
    CSettingsRecord settings;
    std::snprintf(settings.m_szSerialDevice, sizeof settings.m_szSerialDevice, "%s", pty.Slave().c_str());
    ConnectionPtr connection(new CSerialConnection(loop, events));
    ASSERT_EQ(connection->Open(settings), 0u);
    ASSERT_TRUE(loop.PumpUntil([&] { return !events.opened.empty(); }));
    ASSERT_EQ(events.opened, std::vector<int>{0});
    pty.Write("board> ");
    ASSERT_TRUE(loop.PumpUntil([&] { return events.data == "board> "; }));

    std::string big(256 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(connection->SendAll(big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
    EXPECT_GT(connection->PendingBytes(), 0u);  // more than the line takes at once waits
    std::string got;
    const CDeadline deadline(std::chrono::seconds(30));
    while (got.size() < big.size() && !deadline.Passed()) {
        loop.Pump(0);
        const std::string more = pty.Read(big.size() - got.size(), 10);
        if (more.empty() && connection->PendingBytes() == 0) break;
        got += more;
    }
    EXPECT_TRUE(got == big) << got.size() << " of " << big.size();
    EXPECT_EQ(connection->PendingBytes(), 0u);
    EXPECT_EQ(events.writable, 1);

    pty.Unplug();
    ASSERT_TRUE(loop.PumpUntil([&] { return !events.closes.empty(); }));
    EXPECT_EQ(events.closes, std::vector<int>{EIO});
}

}  // namespace
