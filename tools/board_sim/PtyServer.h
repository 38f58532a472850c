// The serial side of the board console: the console on a pseudo-terminal whose slave a
// symbolic link names. A session starts when the terminal opens the line and ends when it
// closes it; `unplug` makes the device go away, and with a replug delay a new one takes
// its place under the same link. A board reset (the state file) restarts the console.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/board_sim/BoardState.h"
#include "tools/board_sim/Console.h"
#include "tools/board_sim/PtyLine.h"

class PtyServer {
public:
    // `replugAfterMs` < 0: an unplugged device stays away.
    PtyServer(const ConsoleConfig& config, std::string link, int replugAfterMs);
    // Removes the link.
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // A new pseudo-terminal under the link; false with `error` set on failure.
    bool Plug(std::string& error);
    const std::string& SlavePath() const { return m_line.SlavePath(); }

    // Serves until `stopFd` becomes readable. False when poll fails or a replug does.
    bool Run(int stopFd);

private:
    void CheckBoardState();
    void StartSession();
    void EndSession();
    void Serve(short revents);
    void Settle();
    void Unplug();
    std::chrono::milliseconds Wait() const;

    ConsoleConfig m_config;  // with the line's `stty` text
    std::string m_link;
    int m_replugAfterMs;
    BoardStateWatcher m_watcher;
    std::uint64_t m_resets = 0;
    PtyLine m_line;
    std::unique_ptr<ConsoleSession> m_session;
    std::optional<std::chrono::steady_clock::time_point> m_replugAt;
};
