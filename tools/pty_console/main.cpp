// kestrel2-pty-console: serves a program (a shell) as a raw TCP console on the loopback
// interface, as a board's console server does. Each connection gets the program started
// afresh on a pseudo-terminal of the given size, as its controlling terminal; the bytes go
// both ways unchanged until either side ends, and then the next connection is accepted.
//
// Exit status: 0 after SIGTERM, SIGINT or SIGHUP, 1 failure, 2 bad options.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// What one direction holds before it stops reading: the reader sees back-pressure, as on
// a serial line.
constexpr std::size_t kBufferLimit = 64 * 1024;
// How long a program that was hung up on may take to end before it is killed.
constexpr int kHangupGraceMs = 2000;

struct Options {
    std::string address = "127.0.0.1";
    int port = 0;
    unsigned short rows = 24;
    unsigned short cols = 80;
    std::vector<std::string> command;
};

const char* UsageText() {
    return "usage: kestrel2-pty-console [--port P] [--address 127.x.x.x] [--rows R] [--cols C] -- PROGRAM [ARGS...]\n"
           "Prints \"kestrel2-pty-console listening on ADDRESS:PORT\" (port 0, the default, picks a free\n"
           "one), then for each connection starts PROGRAM on a pseudo-terminal of R rows and C columns\n"
           "(default 24 x 80) and passes the bytes both ways until either side ends.\n";
}

bool ParseNumber(const char* text, long min, long max, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && errno == 0 && value >= min && value <= max;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            error = "missing value for " + name;
            return false;
        }
        const char* value = argv[++i];
        long number = 0;
        bool ok = true;
        if (name == "--address") {
            // Loopback only: the console gives a shell to whoever connects.
            in_addr addr{};
            ok = ::inet_pton(AF_INET, value, &addr) == 1 && (ntohl(addr.s_addr) >> 24) == 127;
            options.address = value;
        } else if (name == "--port") {
            ok = ParseNumber(value, 0, 65535, number);
            options.port = static_cast<int>(number);
        } else if (name == "--rows" || name == "--cols") {
            ok = ParseNumber(value, 1, 999, number);
            (name == "--rows" ? options.rows : options.cols) = static_cast<unsigned short>(number);
        } else {
            error = "unknown option: " + name;
            return false;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    for (++i; i < argc; ++i) options.command.emplace_back(argv[i]);
    if (options.command.empty()) {
        error = "no program given after --";
        return false;
    }
    return true;
}

int Listen(const Options& options, int& port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(options.port));
    ::inet_pton(AF_INET, options.address.c_str(), &addr.sin_addr);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        std::fprintf(stderr, "kestrel2-pty-console: cannot listen on %s:%d: %s\n", options.address.c_str(), options.port,
                     std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return -1;
    }
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    return fd;
}

// The program on a new pseudo-terminal; its pid (the leader of its own session and process
// group) and the master, or -1.
pid_t StartProgram(const Options& options, const sigset_t& blocked, int& master) {
    winsize size{};
    size.ws_row = options.rows;
    size.ws_col = options.cols;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid != 0) {
        if (pid > 0) ::fcntl(master, F_SETFD, FD_CLOEXEC);
        return pid;
    }
    // The program ends with the console even if the console is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv;
    for (const std::string& arg : options.command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    std::fprintf(stderr, "kestrel2-pty-console: cannot start %s: %s\r\n", argv[0], std::strerror(errno));
    ::_exit(127);
}

// Reads what `from` has into `buffer`; false at its end or on an error (a master whose
// program has gone reads EIO).
bool ReadInto(int from, std::string& buffer) {
    char chunk[16384];
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n > 0) buffer.append(chunk, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
}

// Everything `from` holds now.
void Drain(int from, std::string& buffer) {
    char chunk[16384];
    ssize_t n = 0;
    while ((n = ::read(from, chunk, sizeof chunk)) > 0) buffer.append(chunk, static_cast<std::size_t>(n));
}

bool WriteFrom(int to, std::string& buffer) {
    const ssize_t n = ::write(to, buffer.data(), buffer.size());
    if (n > 0) buffer.erase(0, static_cast<std::size_t>(n));
    return n >= 0 || errno == EAGAIN || errno == EINTR;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The processes of the program's session: the program and whatever it started there,
// background jobs in process groups of their own included.
std::vector<pid_t> SessionMembers(pid_t session) {
    std::vector<pid_t> members;
    DIR* proc = ::opendir("/proc");
    if (!proc) return members;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end == '\0' && pid > 0 && ::getsid(static_cast<pid_t>(pid)) == session) members.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return members;
}

void SignalSession(pid_t session, int signal) {
    for (pid_t member : SessionMembers(session)) ::kill(member, signal);
}

// Reaps ended children: the program and, the console being their subreaper, whatever of
// its session outlived its parent.
void Reap() {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Hangs up on the program's session (as a modem line dropping), kills what lingers and
// reaps it all: no process of a session outlives it.
void EndSession(pid_t pid, int master) {
    SignalSession(pid, SIGHUP);
    ::close(master);
    for (int waited = 0; waited < kHangupGraceMs && !SessionMembers(pid).empty(); waited += 10) {
        Reap();
        ::usleep(10000);
    }
    SignalSession(pid, SIGKILL);
    for (int waited = 0; waited < kHangupGraceMs && !SessionMembers(pid).empty(); waited += 10) {
        Reap();
        ::usleep(10000);
    }
    Reap();
}

enum class SessionEnd { Peer, Program, Stop };

// Passes bytes between the connection and the program until one of them ends or the
// console is told to stop.
SessionEnd Serve(int conn, int master, pid_t pid, int signalFd) {
    std::string toProgram, toPeer;
    bool programOpen = true;
    for (;;) {
        if (!programOpen && toPeer.empty()) return SessionEnd::Program;
        const short peerEvents = static_cast<short>((toProgram.size() < kBufferLimit ? POLLIN : 0) | (toPeer.empty() ? 0 : POLLOUT));
        const short programEvents = static_cast<short>((toPeer.size() < kBufferLimit ? POLLIN : 0) | (toProgram.empty() ? 0 : POLLOUT));
        pollfd fds[3] = {{signalFd, POLLIN, 0}, {conn, peerEvents, 0}, {programOpen ? master : -1, programEvents, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return SessionEnd::Stop;
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info) && info.ssi_signo != SIGCHLD)
                return SessionEnd::Stop;
            // The program ended while something of its own may still hold the terminal
            // open: what it wrote is delivered, nothing more is waited for.
            if (programOpen && ::waitpid(pid, nullptr, WNOHANG) == pid) {
                Drain(master, toPeer);
                programOpen = false;
            }
        }
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadInto(conn, toProgram)) return SessionEnd::Peer;
        if ((fds[1].revents & POLLOUT) && !WriteFrom(conn, toPeer)) return SessionEnd::Peer;
        if ((fds[2].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadInto(master, toPeer)) programOpen = false;
        if (programOpen && (fds[2].revents & POLLOUT) && !WriteFrom(master, toProgram)) programOpen = false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kestrel2-pty-console: %s\n%s", error.c_str(), UsageText());
        return kExitUsage;
    }
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&handled, signal);
    ::sigprocmask(SIG_BLOCK, &handled, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Processes of a session whose parent ended come to the console, which reaps them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const int signalFd = ::signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
    int port = 0;
    const int listenFd = Listen(options, port);
    if (signalFd < 0 || listenFd < 0) return kExitFailure;
    std::printf("kestrel2-pty-console listening on %s:%d\n", options.address.c_str(), port);
    std::fflush(stdout);

    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {listenFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return kExitFailure;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info) && info.ssi_signo != SIGCHLD)
                return 0;
            Reap();
        }
        if (!(fds[1].revents & POLLIN)) continue;
        const int conn = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (conn < 0) continue;
        int on = 1;
        ::setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int master = -1;
        const pid_t pid = StartProgram(options, handled, master);
        if (pid < 0) {
            std::fprintf(stderr, "kestrel2-pty-console: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
            ::close(conn);
            continue;
        }
        SetNonBlocking(master);
        const SessionEnd end = Serve(conn, master, pid, signalFd);
        ::close(conn);
        EndSession(pid, master);
        if (end == SessionEnd::Stop) return 0;
    }
}
