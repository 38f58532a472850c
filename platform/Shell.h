// Starting companion programs and reaching their windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class IShell {
public:
    virtual ~IShell() = default;
    // Starts the program with these arguments, directly (no shell, no word splitting).
    // Path and arguments are code page 932. False when it cannot be started.
    virtual bool Execute(const std::string& path, const std::vector<std::string>& arguments) = 0;
    // Whether a top-level window with exactly this title exists. Where the desktop gives
    // no means to look, none is found.
    virtual bool FindWindow(const std::string& title) = 0;
    // Posts a message to the top-level window with this title; false when there is none.
    virtual bool PostMessage(const std::string& title, UINT message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Starts a program as IShell::Execute does; shared by the backends.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments);
// The process's current directory in code page 932; empty when it cannot be told.
std::string CurrentDirectory();
