/*
 * Turns SerialSettings into a kernel termios2 record and checks afterwards whether the driver kept
 * them. PutLineSettings edits a record the caller has read from the device: it clears the raw-mode
 * flags, the format bits and both rate fields, then sets the format from FormatBits and the rate
 * from RateBits. LineSettingsTaken compares that record with one read back after writing it,
 * allowing for the driver's rate rounding and, on a pseudo-terminal, its fixed character size and
 * parity.
 */
#include "platform/posix/SerialTermios.h"

namespace {

struct StandardRate {
    unsigned baud;
    tcflag_t bits;
};

// Each listed rate maps to its Bxxx code; any rate not listed goes out as BOTHER, with the number
// itself in c_ispeed and c_ospeed.
constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// For example, asking for 115200 accepts any driver rate from 111744 to 118656, since 3 % of
// 115200 is 3456.
constexpr unsigned long long kRateTolerancePercent = 3;

// The character-format and flow-control bits of c_cflag.
constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

// Linear search over the table: 9600 gives B9600, while 250000, which is not listed, gives BOTHER.
tcflag_t RateBits(unsigned baud) {
    for (const StandardRate& rate : kStandardRates)
        if (rate.baud == baud) return rate.bits;
    return BOTHER;
}

tcflag_t FormatBits(const SerialSettings& settings) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // dataBits indexes a four-entry table, so it must be 5 to 8; 7 gives kSizes[2], which is CS7.
    tcflag_t bits = kSizes[settings.dataBits - 5];
    switch (settings.parity) {
    case SerialParity::None: break;
    case SerialParity::Even: bits |= PARENB; break;
    case SerialParity::Odd: bits |= PARENB | PARODD; break;
    // With CMSPAR the parity bit is constant: PARODD makes it 1 (mark), else 0 (space).
    case SerialParity::Mark: bits |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::Space: bits |= PARENB | CMSPAR; break;
    }
    // Any stopBits value other than 2 leaves one stop bit.
    if (settings.stopBits == 2) bits |= CSTOPB;
    if (settings.flow == SerialFlow::RtsCts) bits |= CRTSCTS;
    return bits;
}

}  // namespace

void PutLineSettings(termios2& t, const SerialSettings& settings) {
    // Raw input: no break handling, parity marking or checking, bit stripping, CR/NL translation
    // or software flow control; XON/XOFF is added back only when asked for.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF | IXANY |
                   INPCK | IMAXBEL);
    if (settings.flow == SerialFlow::XonXoff) t.c_iflag |= IXON | IXOFF;
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CIBAUD cleared: the input rate is the output rate.
    t.c_cflag &= ~(kFormatBits | CBAUD | (CBAUD << IBSHIFT));
    // CREAD turns the receiver on and CLOCAL ignores the modem's carrier; the old rate bits were
    // cleared just above, so only one rate code is left set.
    t.c_cflag |= CREAD | CLOCAL | FormatBits(settings) | RateBits(settings.baud);
    // Both speed fields are set even when a Bxxx code was chosen; c_ospeed is also the value
    // LineSettingsTaken compares.
    t.c_ispeed = settings.baud;
    t.c_ospeed = settings.baud;
    // With VMIN 1 and VTIME 0, a read waits until at least one byte has come, with no timer.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

bool LineSettingsTaken(const termios2& asked, const termios2& taken, bool pseudoTerminal) {
    // On a pseudo-terminal only CSIZE and PARENB leave the mask; PARODD, CMSPAR, CSTOPB and
    // CRTSCTS are still compared.
    const tcflag_t compared = pseudoTerminal ? kFormatBits & ~(CSIZE | PARENB) : kFormatBits;
    const unsigned long long wanted = asked.c_ospeed;
    const unsigned long long got = taken.c_ospeed;
    // The larger value minus the smaller, so the unsigned subtraction cannot wrap.
    const unsigned long long difference = got > wanted ? got - wanted : wanted - got;
    // The percentage check is done in integers by multiplying both sides: asking 9600 and getting
    // 9800 gives 200 * 100 = 20000, which is at most 9600 * 3 = 28800, so the setting counts as
    // taken.
    return (taken.c_cflag & compared) == (asked.c_cflag & compared) &&
           difference * 100 <= wanted * kRateTolerancePercent;
}
