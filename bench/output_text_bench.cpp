// Throughput of the output interpreter on the headless backend, in 256-byte chunks as the
// socket delivers them, for four kinds of output and two buffer sizes, with the headless
// window recording every repaint request (as tests see them) and recording nothing (the
// program's own cost); the bare interpreter, then with escape sequences interpreted, plain
// and Shift_JIS lines and a coloured boot log (the goal: 80% of the plain lines' rate).
// Dropping the oldest line must cost the same at a million lines as at 500.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "Floods.h"
#include "TerminalFixture.h"

namespace {

std::string EndlessLine(size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += static_cast<char>('!' + out.size() % 94);
    return out;
}

std::string TabsAndBackspaces(size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += "col\tvalue\t12\b3\tend\b\b  \r\nx\ty\b\bz\r\n";
    return out;
}

void Feed(benchmark::State& state, const std::string& data, bool escapeSequences = false) {
    TerminalOptions options;
    options.lines = static_cast<int>(state.range(0));
    options.escapeSequences = escapeSequences;
    TerminalFixture t(options);
    const bool recording = state.range(1) != 0;
    t.Window().SetRecording(recording);
    // Fill the buffer first, so that every line feed drops the oldest line.
    const std::string fill = AsciiLines(static_cast<size_t>(options.lines + 10) * 80);
    for (size_t at = 0; at < fill.size(); at += 256)
        t.view->OutputText(fill.c_str() + at, static_cast<int>(std::min<size_t>(256, fill.size() - at)));
    char chunk[257] = {};
    size_t at = 0;
    for (auto _ : state) {
        const size_t n = std::min<size_t>(256, data.size() - at);
        std::memcpy(chunk, data.data() + at, n);
        chunk[n] = '\0';
        t.view->OutputText(chunk, static_cast<int>(n));
        at += n;
        if (at >= data.size()) at = 0;
        if (recording) t.Window().TakeOps();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256);
}

void BM_AsciiLines(benchmark::State& state) { Feed(state, AsciiLines(1 << 20)); }
void BM_ShiftJisLines(benchmark::State& state) { Feed(state, SjisLines(1 << 20)); }
void BM_EndlessLine(benchmark::State& state) { Feed(state, EndlessLine(1 << 20)); }
void BM_TabsAndBackspaces(benchmark::State& state) { Feed(state, TabsAndBackspaces(1 << 20)); }
void BM_AsciiLinesWithSequences(benchmark::State& state) { Feed(state, AsciiLines(1 << 20), true); }
void BM_ShiftJisLinesWithSequences(benchmark::State& state) { Feed(state, SjisLines(1 << 20), true); }
void BM_ColouredLines(benchmark::State& state) { Feed(state, ColouredLines(1 << 20), true); }

// BFYSZ, then whether the window records.
void Sizes(benchmark::internal::Benchmark* b) { b->ArgNames({"lines", "rec"})->ArgsProduct({{500, 1000000}, {0, 1}}); }

BENCHMARK(BM_AsciiLines)->Apply(Sizes);
BENCHMARK(BM_ShiftJisLines)->Apply(Sizes);
BENCHMARK(BM_EndlessLine)->Apply(Sizes);
BENCHMARK(BM_TabsAndBackspaces)->Apply(Sizes);
BENCHMARK(BM_AsciiLinesWithSequences)->Apply(Sizes);
BENCHMARK(BM_ShiftJisLinesWithSequences)->Apply(Sizes);
BENCHMARK(BM_ColouredLines)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
