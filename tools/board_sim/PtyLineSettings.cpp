// The slave's settings through the kernel's termios2, which carries a custom rate as a
// number where the C library's termios has only the Bxxx constants.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "tools/board_sim/PtyLine.h"

namespace {

struct Flag {
    const char* name;
    tcflag_t termios2::*field;
    tcflag_t bit;
};

constexpr Flag kFlags[] = {
    {"parenb", &termios2::c_cflag, PARENB}, {"parodd", &termios2::c_cflag, PARODD},
    {"cmspar", &termios2::c_cflag, CMSPAR}, {"cstopb", &termios2::c_cflag, CSTOPB},
    {"crtscts", &termios2::c_cflag, CRTSCTS}, {"cread", &termios2::c_cflag, CREAD},
    {"clocal", &termios2::c_cflag, CLOCAL}, {"ixon", &termios2::c_iflag, IXON},
    {"ixoff", &termios2::c_iflag, IXOFF}, {"icrnl", &termios2::c_iflag, ICRNL},
    {"inlcr", &termios2::c_iflag, INLCR}, {"igncr", &termios2::c_iflag, IGNCR},
    {"istrip", &termios2::c_iflag, ISTRIP}, {"opost", &termios2::c_oflag, OPOST},
    {"icanon", &termios2::c_lflag, ICANON}, {"echo", &termios2::c_lflag, ECHO},
    {"isig", &termios2::c_lflag, ISIG}, {"iexten", &termios2::c_lflag, IEXTEN},
};

int CharacterSize(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

}  // namespace

std::string PtyLine::Settings() const {
    // On a master, the terminal ioctls read the slave's settings.
    termios2 t{};
    if (::ioctl(m_master, TCGETS2, &t) != 0) return "stty: cannot read the line settings";
    std::string text = "speed " + std::to_string(t.c_ospeed) + " cs" + std::to_string(CharacterSize(t.c_cflag));
    for (const Flag& flag : kFlags) {
        text += (t.*flag.field & flag.bit) != 0 ? " " : " -";
        text += flag.name;
    }
    return text + " min " + std::to_string(t.c_cc[VMIN]) + " time " + std::to_string(t.c_cc[VTIME]);
}
