/*
 * Lists serial device paths under a root that prefixes every path, so another tree can be scanned.
 * The stable names in /dev/serial/by-id come first, sorted by name, then ttyUSB, ttyACM and ttyS
 * nodes, each group in number order; a ttyS node counts only when sysfs reports a UART. Paths are
 * converted from UTF-8 to code page 932.
 */
#include "platform/SerialDevices.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

#include "platform/Cp932.h"

namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The device number of a name that is the prefix and then decimal digits only; -1 otherwise.
long NumberAfter(const std::string& name, const std::string& prefix) {
    // The name must be longer than the prefix, so "ttyS" alone gives -1; at most 9 digits keep
    // strtol within range.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::strtol(digits.c_str(), nullptr, 10);
}

// The serial core reports the UART type of a ttyS port; 0 is "unknown": no UART there.
bool HasUart(const std::string& root, const std::string& name) {
    std::ifstream type(root + "/sys/class/tty/" + name + "/type");
    int value = -1;
    // A missing or unreadable type file counts as a UART; only a read 0 excludes the port.
    return !(type >> value) || value != 0;
}

}  // namespace

std::vector<std::string> ListSerialDevices(const std::string& root) {
    std::vector<std::string> devices;
    const std::string byId = root + "/dev/serial/by-id/";
    std::vector<std::string> links = FolderEntries(byId);
    std::sort(links.begin(), links.end());
    for (const std::string& name : links)
        if (Exists(byId + name)) devices.push_back(Cp932FromUtf8(byId + name));

    const std::vector<std::string> nodes = FolderEntries(root + "/dev");
    for (const std::string prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        std::vector<std::pair<long, std::string>> numbered;
        for (const std::string& name : nodes) {
            const long number = NumberAfter(name, prefix);
            if (number >= 0 && (prefix != "ttyS" || HasUart(root, name))) numbered.emplace_back(number, name);
        }
        // Sorting by number puts "ttyUSB2" before "ttyUSB10", unlike a sort by name.
        std::sort(numbered.begin(), numbered.end());
        for (const auto& [number, name] : numbered) devices.push_back(Cp932FromUtf8(root + "/dev/" + name));
    }
    return devices;
}
