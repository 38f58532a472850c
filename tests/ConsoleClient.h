// A TCP client of a board's console on the loopback interface (a UBootBoard, a ShellConsole)
// for tests that talk to the board themselves: connects, sends, and waits for what the board
// answers, each wait with its own deadline and a failure that shows what did arrive.
#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class ConsoleClient {
public:
    ConsoleClient() = default;
    ~ConsoleClient() { Close(); }
    ConsoleClient(const ConsoleClient&) = delete;
    ConsoleClient& operator=(const ConsoleClient&) = delete;

    ::testing::AssertionResult Connect(int port) {
        Close();
        m_nFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            Close();
            return ::testing::AssertionFailure() << "no console listens on 127.0.0.1:" << port;
        }
        int on = 1;
        ::setsockopt(m_nFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return ::testing::AssertionSuccess();
    }
    bool Connected() const { return m_nFd >= 0; }

    bool Send(const std::string& bytes) {
        size_t sent = 0;
        while (m_nFd >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(m_nFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return sent == bytes.size();
    }

    // Waits until `text` has arrived. What came up to its end is taken (Taken() has it); what
    // came after stays for the next wait. The failure shows what arrived meanwhile.
    ::testing::AssertionResult ReadUntil(const std::string& text,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        size_t found = std::string::npos;
        bool open = true;
        while ((found = m_strPending.find(text)) == std::string::npos && open) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            open = Receive(static_cast<int>(left.count()));
        }
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << text << "\" " << (open ? "within " : "before the console closed, ")
                                                 << timeout.count() << " ms; it sent: \"" << m_strPending << "\"";
        m_strTaken = m_strPending.substr(0, found + text.size());
        m_strPending.erase(0, found + text.size());
        return ::testing::AssertionSuccess();
    }
    // What the last successful ReadUntil took, the awaited text at its end.
    const std::string& Taken() const { return m_strTaken; }

    // Everything not yet taken and what arrives until nothing more comes for `quietMs`.
    std::string Drain(int quietMs = 100) {
        while (Receive(quietMs) && m_bNew) {
        }
        std::string out;
        out.swap(m_strPending);
        return out;
    }

    // True once the console has closed the connection (within `timeoutMs`); what it sent
    // before is kept for Drain.
    bool ClosedByPeer(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Receive(5)) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
        }
        return true;
    }

    void Close() {
        if (m_nFd >= 0) ::close(m_nFd);
        m_nFd = -1;
    }

private:
    // Waits up to `timeoutMs` for bytes; false when the connection has ended.
    bool Receive(int timeoutMs) {
        m_bNew = false;
        if (m_nFd < 0) return false;
        pollfd p{m_nFd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return true;
        char buffer[65536];
        const ssize_t n = ::recv(m_nFd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        m_strPending.append(buffer, static_cast<size_t>(n));
        m_bNew = true;
        return true;
    }

    int m_nFd = -1;
    bool m_bNew = false;
    std::string m_strPending;
    std::string m_strTaken;
};
