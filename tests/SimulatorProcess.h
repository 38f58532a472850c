// The board simulator program on a free port of 127.0.0.1, or on a pseudo-terminal as a
// serial line, started for one test and stopped with SIGTERM at its end.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "ChildProcess.h"

class SimulatorProcess {
public:
    // False when the program cannot be started or names no port. `more`: further options.
    bool Start(const std::string& stateDir, int board = 0, const std::vector<std::string>& more = {}) {
        std::vector<std::string> options{"--port", "0", "--state-dir", stateDir, "--board", std::to_string(board)};
        options.insert(options.end(), more.begin(), more.end());
        const std::string line = StartWith(options);
        const std::string prefix = "kestrel2-board-sim listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) return false;
        m_port = std::atoi(line.c_str() + prefix.size());
        return m_port > 0;
    }
    // Serving on a pseudo-terminal whose slave `link` names; with `replugAfterMs` >= 0 an
    // unplugged device comes back under the link after that long. False when the program
    // cannot be started or names no device.
    bool StartPty(const std::string& stateDir, const std::string& link, int replugAfterMs = -1) {
        std::vector<std::string> options{"--pty", link, "--state-dir", stateDir};
        if (replugAfterMs >= 0) options.insert(options.end(), {"--replug-after", std::to_string(replugAfterMs)});
        return StartWith(options).rfind("kestrel2-board-sim serving " + link + " -> /dev/", 0) == 0;
    }
    // Stops the program; its exit status, or -1.
    int Stop() {
        const std::optional<int> status = m_process.Stop();
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }
    int Port() const { return m_port; }

private:
    // The program's first output line, or empty.
    std::string StartWith(const std::vector<std::string>& options) {
        const char* binDir = std::getenv("KESTREL2_BIN_DIR");
        if (!binDir) return "";
        std::vector<std::string> argv{std::string(binDir) + "/kestrel2-board-sim"};
        argv.insert(argv.end(), options.begin(), options.end());
        return m_process.StartAndReadLine(argv, {}, std::chrono::seconds(20));
    }

    ChildProcess m_process;
    int m_port = 0;
};
