// The TCP side of the board console: one listener, one connection at a time, all on
// non-blocking sockets in a single poll loop that also watches the board's state file.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/board_sim/BoardState.h"
#include "tools/board_sim/Console.h"

class BoardServer {
public:
    // `config` must outlive the server.
    explicit BoardServer(const ConsoleConfig& config);
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    // Binds and listens on an IPv4 address; port 0 picks a free port.
    bool Listen(const std::string& address, int port, std::string& error);
    int port() const { return m_port; }

    // Serves connections one after another until `stopFd` becomes readable (a signalfd
    // for SIGTERM and SIGINT). False when poll itself fails.
    bool Run(int stopFd);

private:
    void Accept();
    void CheckBoardState();
    short ConnectionEvents() const;
    void ServeConnection(short revents);
    void Settle();
    void BeginClose();
    void CloseConnection(bool reset);

    const ConsoleConfig& m_config;
    BoardStateWatcher m_watcher;
    std::uint64_t m_resets = 0;
    int m_listenFd = -1;
    int m_port = 0;
    int m_fd = -1;
    std::unique_ptr<ConsoleSession> m_session;
    bool m_peerClosed = false;  // the peer sent FIN: finish the output, then close
    bool m_closing = false;     // our FIN is sent: discard input until the peer closes too
                                // or the next connection arrives
    std::chrono::steady_clock::time_point m_closeDeadline;
};
