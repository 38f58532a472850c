// A Linux board's console for tests: a real shell (bash, or busybox's ash) on a
// pseudo-terminal served as a raw TCP console on 127.0.0.1 by kestrel2-pty-console (found in
// KESTREL2_BIN_DIR, as the board simulator is).
//
// - Each connection gets a fresh shell; when the connection ends the shell's whole session
//   is hung up and killed, and when the shell exits the console closes the connection.
// - The shell sees the terminal the options describe: TERM, LANG=C, the size on its terminal
//   (`stty size` answers "rows cols"), the prompt kPrompt, and nothing else of the test's
//   environment but PATH. HOME, the working folder and TMPDIR are a scratch folder (Home())
//   removed with the object: commands run there never touch the user's files. Files a test
//   sends with `rz` land in Home().
// - Stop() and the object's end stop the console and every shell; so does the test
//   program's death.
//
//   ShellConsole shell;
//   ASSERT_TRUE(shell.Start({ShellConsole::Shell::Ash}));
//   ConsoleClient console;
//   ASSERT_TRUE(console.Connect(shell.Port()));
//   ASSERT_TRUE(console.ReadUntil(ShellConsole::kPrompt));
//   console.Send("echo $((6*7))\r");
//   ASSERT_TRUE(console.ReadUntil("42\r\n"));
// With the real program (e2e): UseConsole(shell.Port()) before Start().
#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "ChildProcess.h"
#include "ScratchDir.h"

class ShellConsole {
public:
    enum class Shell { Bash, Ash };
    struct Options {
        Shell shell = Shell::Bash;
        std::string term = "xterm";
        int rows = 24;
        int cols = 80;
        // More variables of the shell's environment (or other values for its own).
        std::map<std::string, std::string> environment;
    };
    // The prompt of both shells (PS1), the same for root.
    static constexpr const char* kPrompt = "$ ";

    ShellConsole() = default;
    ShellConsole(const ShellConsole&) = delete;
    ShellConsole& operator=(const ShellConsole&) = delete;
    ~ShellConsole() { Stop(); }

    // Starts the console; fails when the console program or the shell is missing or does not
    // listen within the deadline.
    ::testing::AssertionResult Start(const Options& options,
                                     std::chrono::milliseconds deadline = std::chrono::seconds(20));
    ::testing::AssertionResult Start() { return Start(Options()); }
    int Port() const { return m_nPort; }
    // The shell's HOME and working folder.
    std::string Home() const { return m_dir.Path() + "/home"; }
    void Stop() { m_process.Stop(); }
    // What the console program wrote on its standard error.
    std::string Output() const;

private:
    ScratchDir m_dir;
    ChildProcess m_process;
    int m_nPort = 0;
};
