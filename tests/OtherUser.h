// Work done as another user: the attacks of a second local user (files planted in shared
// folders) and opens that root would pass.
#pragma once

#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t kNobody = 65534;

// Runs `work` in a child process as the user "nobody" when this test runs as root (root
// passes every permission check and TIOCEXCL), else in a child as ourselves; the text it
// returns comes back through a pipe.
inline std::string InChildAsOtherUser(const std::function<std::string()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string text = "could not become nobody";
        if (::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0))
            text = work();
        (void)!::write(pipeFds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[1024];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}
