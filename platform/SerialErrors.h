// Why a serial device did not open, with what the user needs to put it right.
#pragma once

#include <string>

enum class SerialOpenProblem { Busy, Missing, NoPermission, NotSerial, SettingsRefused, Other };

struct SerialOpenFailure {
    SerialOpenProblem problem = SerialOpenProblem::Other;
    int error = 0;
    std::string reason;  // the system's text for the error, code page 932
    // For NoPermission: the user running the program, the device's owner and the group
    // that may open it (empty when only the owner may).
    std::string user;
    std::string owner;
    std::string group;
    // The user database has the user in `group`, but this login session does not yet.
    bool joinedSinceLogin = false;
};

// Explains the errno of a failed CSerialPort::Open of `path` (code page 932).
SerialOpenFailure ExplainSerialOpenFailure(int error, const char* path);
