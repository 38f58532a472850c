// Throughput of a serial line: the board simulator's `lines N` flood over a pseudo-terminal,
// read through CSerialPort's notifications on the headless event loop into a sink, in
// chunks of the terminal's read size (256) and larger ones; and the same flood into the
// terminal, through the serial connection the settings choose, the interpreter and the
// repaints of the headless view. MB/s is bytes_per_second.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "ScratchDir.h"
#include "SimulatorProcess.h"
#include "TerminalFixture.h"
#include "platform/SerialPort.h"
#include "platform/headless/HeadlessEventLoop.h"

namespace {

constexpr int kLines = 20000;  // 80 bytes each

// Counts what arrives and remembers its last bytes, to see the prompt after the flood.
class SinkPort : public CSerialPort {
public:
    SinkPort(IEventLoop& loop, int chunk) : CSerialPort(loop), m_buffer(static_cast<size_t>(chunk), '\0') {}

    long long bytes = 0;
    std::string tail;

    bool EndsWithPrompt() const { return tail.size() >= 7 && tail.compare(tail.size() - 7, 7, "board> ") == 0; }

protected:
    void OnReceive(int) override {
        const int got = Receive(m_buffer.data(), static_cast<int>(m_buffer.size()));
        if (got <= 0) return;
        bytes += got;
        tail.append(m_buffer.data(), static_cast<size_t>(got));
        if (tail.size() > 64) tail.erase(0, tail.size() - 64);
    }

private:
    std::string m_buffer;
};

// The simulator sits beside this program when KESTREL2_BIN_DIR does not say otherwise.
void FindSimulator() {
    if (std::getenv("KESTREL2_BIN_DIR")) return;
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return;
    std::string dir = self;
    ::setenv("KESTREL2_BIN_DIR", dir.substr(0, dir.rfind('/')).c_str(), 1);
}

void BM_SerialFloodThroughPty(benchmark::State& state) {
    FindSimulator();
    ScratchDir dir;
    const std::string link = dir.Path() + "/line";
    SimulatorProcess sim;
    if (!sim.StartPty(dir.Path(), link)) {
        state.SkipWithError("the board simulator did not start");
        return;
    }
    CHeadlessEventLoop loop;
    SinkPort port(loop, static_cast<int>(state.range(0)));
    SerialSettings settings;
    settings.baud = 4000000;
    if (!port.Open(link.c_str(), settings) || !loop.PumpUntil([&] { return port.EndsWithPrompt(); })) {
        state.SkipWithError("the line did not answer");
        return;
    }
    const std::string command = "lines " + std::to_string(kLines) + "\r";
    long long total = 0;
    for (auto _ : state) {
        port.tail.clear();
        const long long before = port.bytes;
        port.Send(command.data(), static_cast<int>(command.size()));
        if (!loop.PumpUntil([&] { return port.EndsWithPrompt() && port.bytes - before > kLines * 80; }, 60000)) {
            state.SkipWithError("the flood did not end");
            return;
        }
        total += port.bytes - before;
    }
    state.SetBytesProcessed(total);
}

BENCHMARK(BM_SerialFloodThroughPty)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// The flood shown by the terminal (500 lines kept), from the command typed to the prompt after
// its last line.
void BM_SerialFloodIntoTheTerminal(benchmark::State& state) {
    FindSimulator();
    TerminalFixture t;
    const std::string link = t.dir.Path() + "/line";
    SimulatorProcess sim;
    if (!sim.StartPty(t.dir.Path(), link)) {
        state.SkipWithError("the board simulator did not start");
        return;
    }
    CHeadlessEventLoop& loop = t.platform.Loop();
    std::snprintf(t.view->Settings().m_szSerialDevice, sizeof t.view->Settings().m_szSerialDevice, "%s", link.c_str());
    t.view->Settings().m_nBaud = 4000000;
    const CScreenBuffer& buffer = t.view->Buffer();
    auto prompt = [&] { return buffer.LineCount() >= 1 && buffer.Line(buffer.LineCount() - 1) == "board> "; };
    // The flood's lines are numbered in eight columns.
    const std::string last = std::string(8 - std::to_string(kLines).size(), ' ') + std::to_string(kLines) + " ";
    auto ended = [&] { return prompt() && buffer.LineCount() >= 2 && buffer.Line(buffer.LineCount() - 2).rfind(last, 0) == 0; };
    t.frame.OnCmdConnect();
    if (!loop.PumpUntil([&] { return t.view->Session().IsConnected() && prompt(); })) {
        state.SkipWithError("the line did not answer");
        return;
    }
    const std::string command = "lines " + std::to_string(kLines) + "\r";
    for (auto _ : state) {
        state.PauseTiming();
        t.view->ClearBuffer();
        state.ResumeTiming();
        t.view->Session().SendString(command.data(), static_cast<int>(command.size()));
        if (!loop.PumpUntil(ended, 60000)) {
            state.SkipWithError("the flood did not end");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * kLines * 80);
}

BENCHMARK(BM_SerialFloodIntoTheTerminal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
