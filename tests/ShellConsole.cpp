/*
 * Starts the console program with a chosen shell under an environment built from scratch, then
 * learns the port from the first line the program prints; Output reads back the program's standard
 * error, which a failed start quotes.
 */
#include "ShellConsole.h"

#include <cstdlib>
#include <filesystem>

#include "ReadFile.h"

::testing::AssertionResult ShellConsole::Start(const Options& options, std::chrono::milliseconds deadline) {
    // A second Start first ends the console a previous Start left running.
    Stop();
    const char* binDir = std::getenv("KESTREL2_BIN_DIR");
    if (!binDir) return ::testing::AssertionFailure() << "KESTREL2_BIN_DIR is not set";
    std::filesystem::create_directories(Home() + "/tmp");
    // The shell's whole environment: nothing of the user's (names, folders, sessions) gets in.
    std::map<std::string, std::string> variables{
        {"PATH", "/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin"},
        {"HOME", Home()},
        {"TMPDIR", Home() + "/tmp"},
        {"HISTFILE", Home() + "/.history"},
        {"TERM", options.term},
        {"LANG", "C"},
        {"PS1", kPrompt},
    };
    // Entries from the options replace defaults of the same name, so a test can change TERM or PS1
    // too.
    for (const auto& [name, value] : options.environment) variables[name] = value;
    std::vector<std::string> argv{std::string(binDir) + "/kestrel2-pty-console", "--rows", std::to_string(options.rows),
                                  "--cols", std::to_string(options.cols), "--", "env", "-i"};
    // The map yields the variables sorted by name, each as NAME=value for env -i.
    for (const auto& [name, value] : variables) argv.push_back(name + "=" + value);
    if (options.shell == Shell::Bash)
        argv.insert(argv.end(), {"bash", "--norc", "--noprofile", "-i"});
    else
        argv.insert(argv.end(), {"busybox", "ash", "-i"});
    ChildProcess::Options childOptions;
    childOptions.workingDirectory = Home();
    childOptions.outputFile = m_dir.Path() + "/console.err";
    const std::string line = m_process.StartAndReadLine(argv, childOptions, deadline);
    const std::string prefix = "kestrel2-pty-console listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        Stop();
        return ::testing::AssertionFailure() << "kestrel2-pty-console did not start from KESTREL2_BIN_DIR: " << Output();
    }
    // A line ending in ":40123" gives port 40123.
    m_nPort = std::atoi(line.c_str() + prefix.size());
    return ::testing::AssertionSuccess();
}

std::string ShellConsole::Output() const { return ReadFile(m_dir.Path() + "/console.err"); }
