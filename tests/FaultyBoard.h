// A board on 127.0.0.1 that a test makes misbehave: it sends a long stream without ever
// blocking the test's thread (the terminal is pumped on that same thread), and then closes,
// resets or stops answering at the moment the test chooses.
#pragma once

#include <arpa/inet.h>
#include <linux/filter.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

class FaultyBoard {
public:
    FaultyBoard() {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~FaultyBoard() {
        Close();
        ::close(m_listen);
    }
    FaultyBoard(const FaultyBoard&) = delete;
    FaultyBoard& operator=(const FaultyBoard&) = delete;

    int Port() const { return m_port; }
    int Connection() const { return m_conn; }

    bool Accept(int timeoutMs = 5000) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return m_conn >= 0;
    }

    // The bytes to send from now on; Flush hands them to the kernel as it takes them.
    void Send(std::string bytes) {
        m_out = std::move(bytes);
        m_sent = 0;
    }
    // True when every byte has been handed to the kernel.
    bool Flush() {
        while (m_sent < m_out.size()) {
            const ssize_t n = ::send(m_conn, m_out.data() + m_sent, m_out.size() - m_sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            m_sent += static_cast<size_t>(n);
        }
        return true;
    }
    size_t Sent() const { return m_sent; }
    // Bytes sent that the terminal's kernel has acknowledged: they sit in its receive
    // queue or were read, so a reset can no longer take them back.
    size_t Acknowledged() const {
        int unacknowledged = 0;
        if (::ioctl(m_conn, SIOCOUTQ, &unacknowledged) != 0) return 0;
        return m_sent - static_cast<size_t>(unacknowledged);
    }

    // Whatever the terminal sends within the time, up to `atLeast` bytes.
    std::string Read(size_t atLeast, int timeoutMs = 2000) {
        std::string in;
        while (in.size() < atLeast) {
            pollfd p{m_conn, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(m_conn, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            in.append(buffer, static_cast<size_t>(n));
        }
        return in;
    }

    void Close() {
        if (m_conn >= 0) ::close(m_conn);
        m_conn = -1;
    }
    // Closes with a reset: what the kernel still holds unsent is thrown away.
    void Reset() {
        linger option{1, 0};
        ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &option, sizeof option);
        Close();
    }
    // The board's side stops acknowledging anything, keep-alive probes included, as a board
    // that lost power does: a socket filter that accepts no packet makes this side's
    // kernel drop every segment for the connection before TCP sees it. Only this one
    // socket is affected. False when the filter cannot be attached.
    bool StopAnswering() {
        sock_filter dropAll[] = {{BPF_RET | BPF_K, 0, 0, 0}};
        sock_fprog program{1, dropAll};
        return ::setsockopt(m_conn, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
    }

private:
    int m_listen = -1;
    int m_conn = -1;
    int m_port = 0;
    std::string m_out;
    size_t m_sent = 0;
};
