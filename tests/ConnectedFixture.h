// A terminal connected to a test peer on 127.0.0.1: what the view sends arrives at the
// peer, what the peer sends reaches the view when the loop is pumped.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "LoopbackServer.h"
#include "TerminalFixture.h"
#include "WaitUntil.h"

class ConnectedFixture : public ::testing::Test {
protected:
    explicit ConnectedFixture(TerminalOptions options = {}) : t(options) {
        std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
        t.view->Settings().m_nPort = server.Port();
    }
    CHeadlessEventLoop& Loop() { return t.platform.Loop(); }
    std::string Status() { return t.host->GetPaneText(1); }
    void Connect() {
        ASSERT_NE(t.view->Session().ConnectTarget(), 0);
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected(); }));
    }
    void Type(const std::string& bytes) {
        for (unsigned char c : bytes) t.view->OnChar(c, 1, 0);
    }
    void Key(UINT vk) { t.view->OnKeyDown(vk, 1, 0); }
    // Types a line and lets the peer echo it, as a board does.
    void Enter(const std::string& line) {
        Type(line + "\r");
        server.Read(line.size() + 1);
        Echo(line + "\r\n");
    }
    // The peer sends; the view has shown it when the loop has nothing more to do.
    void Echo(const std::string& bytes) {
        server.Send(bytes);
        EXPECT_TRUE(Loop().PumpIdle(30)) << "the event loop never went quiet";
    }
    // What the peer receives of a large send, which leaves as the loop runs: up to `bytes`,
    // or less when nothing more comes and nothing waits to be sent, or the time is up.
    std::string Receive(size_t bytes) {
        std::string received;
        const CDeadline deadline(std::chrono::seconds(30));
        while (received.size() < bytes) {
            Loop().Pump(0);
            std::string more = server.Read(1, 100);
            if (more.empty() && t.view->Session().Connection()->PendingBytes() == 0) break;
            received += more;
            if (deadline.Passed()) {
                ADD_FAILURE() << "only " << received.size() << " of " << bytes << " bytes arrived in 30 s, "
                              << t.view->Session().Connection()->PendingBytes() << " still wait to be sent";
                break;
            }
        }
        return received;
    }
    bool ShowsLine(int index, const std::string& text) {
        return Loop().PumpUntil([&] {
            return t.view->Buffer().LineCount() > index && t.view->Buffer().Line(index) == text;
        }, 3000);
    }

    TerminalFixture t;
    LoopbackServer server;
};
