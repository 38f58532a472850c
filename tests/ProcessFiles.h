// What /proc tells of a process ("self" or its id): its open descriptors and its status.
#pragma once

#include <cstdlib>
#include <dirent.h>
#include <map>
#include <string>
#include <unistd.h>

#include "ReadFile.h"

// Its open descriptors by number, each with what it leads to: a path, "socket:[N]",
// "pipe:[N]", "anon_inode:[eventfd]".
inline std::map<int, std::string> OpenDescriptors(const std::string& process) {
    std::map<int, std::string> descriptors;
    const std::string folder = "/proc/" + process + "/fd";
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
        char link[4096];
        const ssize_t n = ::readlink((folder + "/" + entry->d_name).c_str(), link, sizeof link);
        if (n > 0) descriptors[std::atoi(entry->d_name)] = std::string(link, static_cast<size_t>(n));
    }
    if (dir) ::closedir(dir);
    return descriptors;
}

// The value of a line of its status ("SigBlk" gives "0000000000004003"); empty when the
// process or the line is not there.
inline std::string StatusValue(const std::string& process, const std::string& name) {
    const std::string status = ReadFile("/proc/" + process + "/status");
    const size_t at = status.find("\n" + name + ":\t");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 3;
    return status.substr(start, status.find('\n', start) - start);
}
