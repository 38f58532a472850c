// The serial devices to offer for a choice.
#pragma once

#include <string>
#include <vector>

// Paths (code page 932) of the serial devices below `root` (empty: the system's own /dev
// and /sys): first the names in /dev/serial/by-id, which stay the same when the device
// is plugged in again, then the ttyUSB, ttyACM and ttyS devices that exist, each kind in
// the order of its number. A ttyS whose driver reports no UART behind it is left out.
std::vector<std::string> ListSerialDevices(const std::string& root = "");
