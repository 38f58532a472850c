// A board on 127.0.0.1 that a test makes misbehave: it sends a long stream without ever
// blocking the test's thread (the terminal is pumped on that same thread), and then closes,
// resets or stops answering at the moment the test chooses.
#pragma once

#include <linux/filter.h>
#include <linux/sockios.h>
#include <string>
#include <sys/ioctl.h>

#include "LoopbackServer.h"

class FaultyBoard : public LoopbackServer {
public:
    bool Accept(int timeoutMs = 5000) { return LoopbackServer::Accept(timeoutMs, true); }

    // The bytes to send from now on; Flush hands them to the kernel as it takes them.
    void Send(std::string bytes) {
        m_out = std::move(bytes);
        m_sent = 0;
    }
    // True when every byte has been handed to the kernel.
    bool Flush() {
        while (m_sent < m_out.size()) {
            const ssize_t n = ::send(Connection(), m_out.data() + m_sent, m_out.size() - m_sent, MSG_NOSIGNAL);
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
        if (::ioctl(Connection(), SIOCOUTQ, &unacknowledged) != 0) return 0;
        return m_sent - static_cast<size_t>(unacknowledged);
    }
    // The board's side stops acknowledging anything, keep-alive probes included, as a board
    // that lost power does: a socket filter that accepts no packet makes this side's
    // kernel drop every segment for the connection before TCP sees it. Only this one
    // socket is affected. False when the filter cannot be attached.
    bool StopAnswering() {
        sock_filter dropAll[] = {{BPF_RET | BPF_K, 0, 0, 0}};
        sock_fprog program{1, dropAll};
        return ::setsockopt(Connection(), SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
    }

private:
    std::string m_out;
    size_t m_sent = 0;
};
