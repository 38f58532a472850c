/*
 * Turns the errno from opening a serial device into a problem category and a message. For a
 * permission failure it also gathers the user's name, the device's owner and, when the device
 * grants its group read and write, that group and whether the user joined it after the session
 * began. Text is converted to code page 932.
 */
#include "platform/SerialErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Cp932.h"

namespace {

SerialOpenProblem ProblemOf(int error) {
    switch (error) {
    case EBUSY:
        return SerialOpenProblem::Busy;
    // EIO: the node is there but no device answers behind it (unplugged a moment ago, or
    // a ttyS without a UART).
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case EIO:
        return SerialOpenProblem::Missing;
    case EACCES:
    case EPERM:
        return SerialOpenProblem::NoPermission;
    case ENOTTY:
        return SerialOpenProblem::NotSerial;
    case EINVAL:
        return SerialOpenProblem::SettingsRefused;
    default:
        return SerialOpenProblem::Other;
    }
}

std::string UserName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

bool InSessionGroups(gid_t gid) {
    if (::getegid() == gid) return true;
    // getgroups with 0 reports the count; a different count on the second call counts as not a
    // member.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count <= 0 || ::getgroups(count, groups.data()) != count) return false;
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The groups the user database gives the user (the ones the next login will have).
bool InDatabaseGroups(uid_t uid, gid_t gid) {
    const passwd* entry = ::getpwuid(uid);
    if (!entry) return false;
    const std::string name = entry->pw_name;
    const gid_t primary = entry->pw_gid;
    // When 64 are too few, getgrouplist fails and sets count to the number needed, so the second
    // call gets a buffer of that size.
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) return false;
    }
    groups.resize(static_cast<size_t>(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

}  // namespace

SerialOpenFailure ExplainSerialOpenFailure(int error, const char* path) {
    SerialOpenFailure failure;
    failure.problem = ProblemOf(error);
    failure.error = error;
    failure.reason = Cp932FromUtf8(std::strerror(error));
    // Only a permission failure gets the user, owner and group details.
    if (failure.problem != SerialOpenProblem::NoPermission) return failure;
    failure.user = UserName(::getuid());
    struct stat device {};
    if (::stat(Utf8FromCp932(path).c_str(), &device) != 0) return failure;
    failure.owner = UserName(device.st_uid);
    const mode_t groupReadWrite = S_IRGRP | S_IWGRP;
    // The owner is already filled in; the group stays empty when the group lacks read and write
    // access.
    if ((device.st_mode & groupReadWrite) != groupReadWrite) return failure;
    failure.group = GroupName(device.st_gid);
    // True when the user database lists the group but this process lacks it, so logging in again
    // would grant access.
    failure.joinedSinceLogin = !InSessionGroups(device.st_gid) && InDatabaseGroups(::getuid(), device.st_gid);
    return failure;
}
