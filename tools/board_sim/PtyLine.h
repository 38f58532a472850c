// The pseudo-terminal that stands in for a board's serial line: the simulator serves the
// console on its master side; the terminal opens the slave side through a symbolic link,
// as it would open /dev/serial/by-id/... of a USB adapter.
#pragma once

#include <string>

class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine() { Close(); }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // A new pair; false with `error` set when the system has none to give.
    bool Open(std::string& error);
    // Closes the master: whoever has the slave open sees the device hang up.
    void Close();
    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slave; }

    // True while someone has the slave side open.
    bool PeerPresent() const;
    // After the peer has gone: the slave in raw mode again, not exclusive, without what
    // the last peer left unread. It also makes PeerPresent false until the next open
    // (before the slave has ever been opened and closed, the master cannot tell). False
    // when the slave cannot be opened (left exclusive, and this program is not root).
    bool Reset();
    // The slave's line settings as `stty` shows them: "speed 115200 cs8 -parenb ...".
    std::string Settings() const;

private:
    int m_master = -1;
    std::string m_slave;
};

// Points `link` at `target` in one step (a new link renamed over the old one); false with
// `error` set when `link` is something other than a symbolic link.
bool PointLink(const std::string& link, const std::string& target, std::string& error);
