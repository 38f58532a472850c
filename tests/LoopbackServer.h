// A TCP peer on 127.0.0.1 (or another loopback address) for tests: listens on a free port
// (or the one given), accepts one connection at a time, and reads, writes, closes or resets
// it on request.
#pragma once

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "WaitUntil.h"

class LoopbackServer {
public:
    explicit LoopbackServer(const char* address = "127.0.0.1", int port = 0) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, address, &addr.sin_addr);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~LoopbackServer() {
        Close();
        ::close(m_listen);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    int Connection() const { return m_conn; }

    // A non-blocking connection never holds up the test's thread, which also pumps the
    // terminal.
    bool Accept(int timeoutMs = 5000, bool nonBlocking = false) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0));
        return m_conn >= 0;
    }
    void Send(const std::string& bytes) { ::send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Whatever arrives within the time, up to `atLeast` bytes if given.
    std::string Read(size_t atLeast = 1, int timeoutMs = 2000) {
        std::string out;
        while (out.size() < atLeast) {
            pollfd p{m_conn, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) break;
            char buffer[65536];
            ssize_t n = ::recv(m_conn, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    // Everything that arrives until nothing more comes for quietMs, or for at most
    // timeoutMs from a peer that never stops.
    std::string Drain(int quietMs = 100, int timeoutMs = 10000) {
        std::string out;
        const CDeadline deadline{std::chrono::milliseconds(timeoutMs)};
        while (!deadline.Passed()) {
            std::string more = Read(1, quietMs);
            if (more.empty()) break;
            out += more;
        }
        return out;
    }
    void Close() {
        if (m_conn >= 0) ::close(m_conn);
        m_conn = -1;
    }
    // Closes with a reset instead of an orderly close.
    void Reset() {
        linger l{1, 0};
        ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        Close();
    }
    // Stops listening, so that connection attempts are refused.
    void StopListening() {
        ::close(m_listen);
        m_listen = -1;
    }

private:
    int m_listen = -1;
    int m_conn = -1;
    int m_port = 0;
};
