// The board simulator program on a free port of 127.0.0.1, started for one test and
// stopped with SIGTERM at its end.
#pragma once

#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class SimulatorProcess {
public:
    // False when the program cannot be started or names no port.
    bool Start(const std::string& stateDir, int board = 0) {
        const char* binDir = std::getenv("KESTREL2_BIN_DIR");
        if (!binDir) return false;
        const std::string program = std::string(binDir) + "/kestrel2-board-sim";
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {program, "--port", "0", "--state-dir", stateDir, "--board",
                                         std::to_string(board)};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        const std::string line = ReadFirstLine(out[0]);
        ::close(out[0]);
        const std::string prefix = "kestrel2-board-sim listening on 127.0.0.1:";
        if (m_pid < 0 || line.rfind(prefix, 0) != 0) return false;
        m_port = std::atoi(line.c_str() + prefix.size());
        return m_port > 0;
    }
    // Stops the program; its exit status, or -1.
    int Stop() {
        if (m_pid <= 0) return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~SimulatorProcess() { Stop(); }
    int Port() const { return m_port; }

private:
    static std::string ReadFirstLine(int fd) {
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0 || ::read(fd, &c, 1) != 1) break;
            line += c;
        }
        return line;
    }

    pid_t m_pid = -1;
    int m_port = 0;
};
