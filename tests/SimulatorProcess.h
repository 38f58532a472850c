// The board simulator program on a free port of 127.0.0.1, started for one test and
// stopped with SIGTERM at its end.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "ChildProcess.h"

class SimulatorProcess {
public:
    // False when the program cannot be started or names no port.
    bool Start(const std::string& stateDir, int board = 0) {
        const char* binDir = std::getenv("KESTREL2_BIN_DIR");
        if (!binDir) return false;
        const std::string line = m_process.StartAndReadLine(
            {std::string(binDir) + "/kestrel2-board-sim", "--port", "0", "--state-dir", stateDir, "--board",
             std::to_string(board)},
            {}, std::chrono::seconds(20));
        const std::string prefix = "kestrel2-board-sim listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) return false;
        m_port = std::atoi(line.c_str() + prefix.size());
        return m_port > 0;
    }
    // Stops the program; its exit status, or -1.
    int Stop() {
        const std::optional<int> status = m_process.Stop();
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }
    int Port() const { return m_port; }

private:
    ChildProcess m_process;
    int m_port = 0;
};
