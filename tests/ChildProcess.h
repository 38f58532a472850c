// A program a test starts: with changes to the test's environment, in a folder of its own,
// its output in a file. The object ends it (SIGTERM, then SIGKILL) when it goes, and it ends
// with the test program should that die first.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    struct Options {
        // Set (or, with nullopt, removed) on top of the test's environment.
        std::map<std::string, std::optional<std::string>> environment;
        std::string workingDirectory;
        // Standard output and error go to this file (created or emptied).
        std::string outputFile;
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    // False when the program cannot be started; `argv[0]` is looked up on PATH.
    bool Start(std::vector<std::string> argv) { return Start(std::move(argv), Options()); }
    bool Start(std::vector<std::string> argv, const Options& options) { return Spawn(std::move(argv), options, -1); }

    // Starts a program that announces itself with a first line on standard output (standard
    // error goes to `options.outputFile` if given); that line without its end, or empty when
    // the program does not start or writes none within the timeout. The pipe stays open
    // while the program runs.
    std::string StartAndReadLine(std::vector<std::string> argv, const Options& options,
                                 std::chrono::milliseconds timeout) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return "";
        const bool started = Spawn(std::move(argv), options, fds[1]);
        ::close(fds[1]);
        m_announcePipe = fds[0];
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string line;
        char c = 0;
        while (started && (line.empty() || line.back() != '\n')) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{m_announcePipe, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
                ::read(m_announcePipe, &c, 1) != 1)
                return "";
            line += c;
        }
        if (!line.empty()) line.pop_back();
        return line;
    }

    pid_t Pid() const { return m_pid; }
    bool Signal(int signal) const { return m_pid > 0 && ::kill(m_pid, signal) == 0; }

    // The wait status once the program has ended, within `timeout`; nothing while it runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_status && m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_status;
    }
    bool Running() { return m_pid > 0 && !Wait(std::chrono::milliseconds(0)); }

    // Ends the program if it still runs; its wait status, or nothing when none was started.
    std::optional<int> Stop() {
        if (m_pid <= 0) return std::nullopt;
        if (!Wait(std::chrono::milliseconds(0))) {
            Signal(SIGTERM);
            if (!Wait(std::chrono::seconds(5))) {
                Signal(SIGKILL);
                Wait(std::chrono::seconds(5));
            }
        }
        m_pid = -1;
        if (m_announcePipe >= 0) ::close(m_announcePipe);
        m_announcePipe = -1;
        return m_status;
    }

    // Runs a program to its end (killed after `timeout`); its exit code, -1 when it did not
    // run or end by itself.
    static int Run(std::vector<std::string> argv, std::chrono::milliseconds timeout) {
        ChildProcess child;
        if (!child.Start(std::move(argv))) return -1;
        const std::optional<int> status = child.Wait(timeout);
        child.Stop();
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    // "exit 0", "signal 11" or "running".
    static std::string Describe(const std::optional<int>& status) {
        if (!status) return "running";
        if (WIFSIGNALED(*status)) return "signal " + std::to_string(WTERMSIG(*status));
        return "exit " + std::to_string(WEXITSTATUS(*status));
    }

private:
    // Standard output goes to `stdoutFd` when it is given.
    bool Spawn(std::vector<std::string> argv, const Options& options, int stdoutFd) {
        Stop();
        m_status.reset();
        std::vector<std::string> environment = Environment(options.environment);
        std::vector<char*> args = Pointers(argv);
        std::vector<char*> env = Pointers(environment);
        // The child reports a failed exec through a pipe that a successful one closes.
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) return false;
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            // A test program that dies (a crash, a timeout's SIGKILL) takes its programs along.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() == parent) {
                if (!options.outputFile.empty()) {
                    const int out = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                    ::dup2(out, STDOUT_FILENO);
                    ::dup2(out, STDERR_FILENO);
                }
                if (stdoutFd >= 0) ::dup2(stdoutFd, STDOUT_FILENO);
                if (options.workingDirectory.empty() || ::chdir(options.workingDirectory.c_str()) == 0)
                    ::execvpe(args[0], args.data(), env.data());
            }
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::close(report[1]);
        int error = 0;
        const bool failed = m_pid < 0 || ::read(report[0], &error, sizeof error) > 0;
        ::close(report[0]);
        if (failed && m_pid > 0) Wait(std::chrono::seconds(5));
        if (failed) m_pid = -1;
        return !failed;
    }

    static std::vector<std::string> Environment(const std::map<std::string, std::optional<std::string>>& changes) {
        std::vector<std::string> result;
        for (char** entry = environ; *entry; ++entry) {
            const char* equals = std::strchr(*entry, '=');
            const std::string name(*entry, equals ? static_cast<size_t>(equals - *entry) : std::strlen(*entry));
            if (changes.count(name) == 0) result.emplace_back(*entry);
        }
        for (const auto& [name, value] : changes)
            if (value) result.push_back(name + "=" + *value);
        return result;
    }
    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (std::string& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t m_pid = -1;
    int m_announcePipe = -1;
    std::optional<int> m_status;
};
