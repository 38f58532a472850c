// The shell of the headless backend: programs are started for real; the top-level
// windows are a list the test keeps, and posted messages are recorded.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/Shell.h"

struct CPostedMessage {
    std::string title;
    UINT message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class CHeadlessShell : public IShell {
public:
    void AddWindow(const std::string& title) { m_windows.insert(title); }
    const std::vector<CPostedMessage>& Posted() const { return m_posted; }

    bool Execute(const std::string& path, const std::vector<std::string>& arguments) override {
        return StartProgram(path, arguments);
    }
    bool FindWindow(const std::string& title) override { return m_windows.count(title) != 0; }
    bool PostMessage(const std::string& title, UINT message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (!FindWindow(title)) return false;
        m_posted.push_back(CPostedMessage{title, message, wParam, lParam});
        return true;
    }

private:
    std::set<std::string> m_windows;
    std::vector<CPostedMessage> m_posted;
};
