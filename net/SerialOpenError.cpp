/*
 * Turns a failed serial open into a message: the errno is explained as a SerialOpenFailure, and
 * its kind picks the string, which is formatted with the path and details.
 */
#include "net/SerialOpenError.h"

#include "platform/Format.h"
#include "res/ResourceIds.h"

namespace {

// Busy, Missing, NotSerial and SettingsRefused have strings of their own; NoPermission and Other
// share the general one.
unsigned StringId(SerialOpenProblem problem) {
    switch (problem) {
    case SerialOpenProblem::Busy: return IDS_SERIAL_BUSY;
    case SerialOpenProblem::Missing: return IDS_SERIAL_MISSING;
    case SerialOpenProblem::NotSerial: return IDS_SERIAL_NOT_SERIAL;
    case SerialOpenProblem::SettingsRefused: return IDS_SERIAL_SETTINGS_REFUSED;
    case SerialOpenProblem::NoPermission:
    case SerialOpenProblem::Other: break;
    }
    return IDS_SERIAL_OPEN_ERROR;
}

}  // namespace

std::string SerialOpenErrorText(const IResourceSource& strings, int error, const char* path) {
    return SerialOpenErrorText(strings, ExplainSerialOpenFailure(error, path), path);
}

std::string SerialOpenErrorText(const IResourceSource& strings, const SerialOpenFailure& failure, const char* path) {
    // A permission problem checks, in order, a group joined since login, a known group and a known
    // owner; with none of these known it gets the general text.
    if (failure.problem == SerialOpenProblem::NoPermission) {
        if (failure.joinedSinceLogin)
            return FormatText(strings.LoadString(IDS_SERIAL_LOG_IN_AGAIN), {path, failure.user, failure.group});
        if (!failure.group.empty())
            return FormatText(strings.LoadString(IDS_SERIAL_JOIN_GROUP), {path, failure.group, failure.group, failure.user});
        if (!failure.owner.empty())
            return FormatText(strings.LoadString(IDS_SERIAL_OWNER_ONLY), {path, failure.owner});
    }
    return FormatText(strings.LoadString(StringId(failure.problem)), {path, failure.reason, failure.error});
}
