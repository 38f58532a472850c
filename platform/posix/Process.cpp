#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Cp932.h"
#include "platform/Shell.h"

extern char** environ;

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{Utf8FromCp932(path)};
    for (const std::string& argument : arguments) argv.push_back(Utf8FromCp932(argument));
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    // The program outlives this one and is nobody's child to wait for: a middle process
    // starts it and ends at once, so no zombie is left behind.
    const pid_t middle = ::fork();
    if (middle < 0) return false;
    if (middle == 0) {
        ::setsid();
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Every descriptor this program opens is close-on-exec; this also keeps back what
        // libraries or whoever started this program left open without that flag.
        ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        // None of this program's signal handling: it blocks the termination signals to take
        // them from its event loop, and what it ignores would stay ignored.
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        ::posix_spawnattr_setsigdefault(&attributes, &signals);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, raw[0], &actions, &attributes, raw.data(), environ);
        ::_exit(rc == 0 ? 0 : 127);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string CurrentDirectory() {
    char path[4096];
    return ::getcwd(path, sizeof path) ? Cp932FromUtf8(path) : std::string();
}
