// Throughput of the output interpreter on the headless backend, in 256-byte chunks as the
// socket delivers them, for four kinds of output and two buffer sizes, with the headless
// window recording every repaint request (as tests see them) and recording nothing (the
// program's own cost); the bare interpreter, then with escape sequences interpreted, plain
// and Shift_JIS lines and a coloured boot log (the goal: 80% of the plain lines' rate).
// Dropping the oldest line must cost the same at a million lines as at 500.
// The flood rows compare the buffer alone without and with the time of each line, the clock
// read for every chunk (the real program reads it once per burst): the time may cost at most 5 %.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Floods.h"
#include "TerminalFixture.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "res/ResourceIds.h"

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

// The buffer alone, full (every line feed drops the oldest line): arg 0 without the time of
// each line; 1 with it, read from the system's clocks for each chunk (the worst case); 2 with
// it read once per 16 chunks, as a burst of the real program shares one reading.
void FloodBuffer(benchmark::State& state, const std::string& data) {
    const int mode = static_cast<int>(state.range(1));
    CScreenBuffer buffer(static_cast<int>(state.range(0)));
    const std::string fill = AsciiLines(static_cast<size_t>(state.range(0) + 10) * 80);
    for (size_t at = 0; at < fill.size(); at += 256)
        buffer.Write(fill.c_str() + at, static_cast<int>(std::min<size_t>(256, fill.size() - at)));
    size_t at = 0;
    CLineTime time;
    int chunks = 0;
    for (auto _ : state) {
        const size_t n = std::min<size_t>(256, data.size() - at);
        if (mode == 1 || (mode == 2 && chunks++ % 16 == 0)) {
            const CClockTime now = ReadSystemClock();
            time = CLineTime{now.wallMs, now.monoMs};
        }
        benchmark::DoNotOptimize(buffer.Write(data.data() + at, static_cast<int>(n), time));
        at += n;
        if (at >= data.size()) at = 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256);
    state.SetLabel(mode == 0 ? "without times" : mode == 1 ? "times, clock per chunk" : "times, clock per burst");
}

void BM_FloodAscii(benchmark::State& state) { FloodBuffer(state, AsciiLines(1 << 20)); }
void BM_FloodShortLines(benchmark::State& state) {
    // Boot-log lines of 20 bytes: the most lines, so the most stamps, per byte.
    std::string out;
    for (int n = 0; out.size() < (1u << 20); ++n) out += "[    " + std::to_string(1000 + n % 9000) + "] ok line\r\n";
    FloodBuffer(state, out);
}

void BM_AsciiLines(benchmark::State& state) { Feed(state, AsciiLines(1 << 20)); }
void BM_ShiftJisLines(benchmark::State& state) { Feed(state, SjisLines(1 << 20)); }
void BM_EndlessLine(benchmark::State& state) { Feed(state, EndlessLine(1 << 20)); }
void BM_TabsAndBackspaces(benchmark::State& state) { Feed(state, TabsAndBackspaces(1 << 20)); }
void BM_AsciiLinesWithSequences(benchmark::State& state) { Feed(state, AsciiLines(1 << 20), true); }
void BM_ShiftJisLinesWithSequences(benchmark::State& state) { Feed(state, SjisLines(1 << 20), true); }
void BM_ColouredLines(benchmark::State& state) { Feed(state, ColouredLines(1 << 20), true); }

// A flood with attention patterns (arg 0: none; 1: eight a user might keep, plain and regular
// expressions; 2: the same with "(a+)+$" in place of the last, which backtracks without end
// on a line of a's), of 78-column lines (arg 1 = 0) or of lines of 77 a's and a "!" (1).
void BM_AttentionFlood(benchmark::State& state) {
    static const std::vector<std::pair<std::string, bool>> kEight = {
        {"panic", false}, {"Oops", false}, {"error", false}, {"BUG:", false}, {"segfault", false},
        {"(warn|fail)(ing|ed)?:", true}, {"^\\[ *[0-9]+\\.[0-9]+\\] (usb|mmc)", true}, {"timeout [0-9]+ ms", true}};
    std::vector<std::pair<std::string, bool>> patterns;
    if (state.range(0) >= 1) patterns = kEight;
    if (state.range(0) == 2) patterns.back() = {"(a+)+$", true};
    std::string lines;
    while (lines.size() < (1u << 20)) lines += std::string(77, 'a') + "!\r\n";
    const std::string data = state.range(1) == 0 ? AsciiLines(1 << 20) : lines;
    TerminalFixture t;
    t.platform.DialogBoxes().ScriptNext(IDD_ATTENTION, [&](CHeadlessDialog& d) {
        for (size_t i = 0; i < patterns.size(); ++i) {
            d.Type(IDC_ATTENTION_PATTERN + static_cast<int>(i), patterns[i].first);
            d.SetChecked(IDC_ATTENTION_REGEX + static_cast<int>(i), patterns[i].second ? 1 : 0);
        }
        d.Click(IDOK);
    });
    t.host->Command(ID_ATTENTION);
    t.Window().SetRecording(false);
    size_t at = 0;
    for (auto _ : state) {
        const size_t n = std::min<size_t>(4096, data.size() - at);
        t.view->OutputText(data.data() + at, static_cast<int>(n));
        at += n;
        if (at >= data.size()) at = 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
    state.SetLabel(std::to_string(patterns.size()) + " patterns, too complex: " +
                   std::to_string(t.view->Attention().TooComplex().size()));
}

// BFYSZ, then whether the window records.
void Sizes(benchmark::internal::Benchmark* b) { b->ArgNames({"lines", "rec"})->ArgsProduct({{500, 1000000}, {0, 1}}); }

BENCHMARK(BM_AsciiLines)->Apply(Sizes);
BENCHMARK(BM_ShiftJisLines)->Apply(Sizes);
BENCHMARK(BM_EndlessLine)->Apply(Sizes);
BENCHMARK(BM_TabsAndBackspaces)->Apply(Sizes);
BENCHMARK(BM_AsciiLinesWithSequences)->Apply(Sizes);
BENCHMARK(BM_ShiftJisLinesWithSequences)->Apply(Sizes);
BENCHMARK(BM_ColouredLines)->Apply(Sizes);
BENCHMARK(BM_FloodAscii)->ArgsProduct({{500, 1000000}, {0, 1, 2}});
BENCHMARK(BM_FloodShortLines)->ArgsProduct({{500}, {0, 1, 2}});
BENCHMARK(BM_AttentionFlood)->ArgNames({"patterns", "a"})->ArgsProduct({{0, 1, 2}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
