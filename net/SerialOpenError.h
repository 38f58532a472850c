// The message for a serial device that did not open: what went wrong and what to do.
#pragma once

#include <string>

#include "platform/ResourceFormat.h"
#include "platform/SerialErrors.h"

// For the errno of a failed CSerialPort::Open of `path` (code page 932).
std::string SerialOpenErrorText(const IResourceSource& strings, int error, const char* path);
std::string SerialOpenErrorText(const IResourceSource& strings, const SerialOpenFailure& failure, const char* path);
