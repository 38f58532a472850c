// The program's own time from a typed character to its byte leaving the socket: OnChar,
// the typed-line bookkeeping and SendString's send on a connected loopback socket.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "LoopbackServer.h"
#include "TerminalFixture.h"

namespace {

void BM_TypedCharacterToSocket(benchmark::State& state) {
    TerminalFixture t;
    LoopbackServer server;
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
    t.view->Settings().m_nPort = server.Port();
    t.view->Session().ConnectTarget();
    server.Accept();
    t.platform.Loop().PumpUntil([&] { return t.view->Session().IsConnected(); });
    int typed = 0;
    for (auto _ : state) {
        t.view->OnChar('x', 1, 0);
        if (++typed % 64 == 0) {
            t.view->OnChar('\r', 1, 0);  // keeps the typed line short, as Enter does
            state.PauseTiming();
            server.Read(65, 1000);
            state.ResumeTiming();
        }
    }
}

BENCHMARK(BM_TypedCharacterToSocket);

}  // namespace

BENCHMARK_MAIN();
