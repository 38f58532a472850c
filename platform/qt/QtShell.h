// The shell of the Qt backend. Programs start directly from an argument vector. Under
// X11 a window is found by its exact title among the top-level windows and a message
// reaches it as a client message of type _KESTREL2_MESSAGE whose three longs are the
// message number, wParam and lParam; on other desktops no window is found.
#pragma once

#include "platform/Shell.h"

class CQtShell : public IShell {
public:
    bool Execute(const std::string& path, const std::vector<std::string>& arguments) override {
        return StartProgram(path, arguments);
    }
    bool FindWindow(const std::string& title) override;
    bool PostMessage(const std::string& title, UINT message, std::uintptr_t wParam, std::intptr_t lParam) override;
};
