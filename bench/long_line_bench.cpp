// Hostile output without line ends, on the headless backend. A line holds at most
// CScreenBuffer::kMaxLineBytes; past that it goes on in continuation lines, so:
// - BM_Stream: throughput of an endless line (plain, and with a tab every 8 bytes) against
//   lines of 78 characters, in 256-byte chunks with a paint every 64 KiB as the window's
//   frames come; `held_MB` is what the buffer holds at the end (BFYSZ 500);
// - BM_EditNearStart: a carriage return, a character and a backspace near the start of the
//   current line (the backspace moves the rest of the line), with the output before the edit
//   of the given size: the cost stops growing at the limit;
// - BM_PaintSelected: one paint of the view with a selection over one line of the given size,
//   plain or of tabs: the cost stops growing at the limit too.
#include <benchmark/benchmark.h>

#include <string>

#include "CountingDC.h"
#include "TerminalFixture.h"

namespace {

enum Kind { kLines, kEndless, kEndlessTabs };

std::string Output(Kind kind, size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        const size_t i = out.size();
        if (kind == kLines)
            out += i % 80 == 78 ? "\r\n" : std::string(1, static_cast<char>('!' + i % 94));
        else
            out += kind == kEndlessTabs && i % 8 == 7 ? '\t' : static_cast<char>('!' + i % 94);
    }
    return out;
}

void Feed(TerminalFixture& t, const std::string& data) {
    for (size_t at = 0; at < data.size(); at += 4096) t.Out(data.substr(at, 4096));
    t.Window().TakeOps();
}

size_t HeldBytes(const CScreenBuffer& buffer) {
    size_t bytes = 0;
    for (int i = 0; i < buffer.LineCount(); ++i) bytes += buffer.Line(i).size();
    return bytes;
}

void BM_Stream(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    TerminalFixture t;
    const std::string data = Output(kind, 1 << 20);
    const CRect client = t.view->GetClientRect();
    size_t at = 0;
    for (auto _ : state) {
        t.view->OutputText(data.data() + at, 256);
        at = (at + 256) % data.size();
        if (at % 65536 == 0) {
            CCountingDC dc(client);
            t.view->OnEraseBkgnd(dc);
            t.view->OnPaint(dc);
            t.Window().TakeOps();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256);
    state.counters["held_MB"] = static_cast<double>(HeldBytes(t.view->Buffer())) / 1e6;
    state.SetLabel(kind == kLines ? "lines" : kind == kEndless ? "endless" : "endless, tabs");
}

void BM_EditNearStart(benchmark::State& state) {
    const auto before = static_cast<size_t>(state.range(0));
    TerminalFixture t;
    const std::string line = Output(kEndless, before);
    Feed(t, line);
    const char edit[] = "\rx\by";  // the backspace erases the first byte: the line shrinks by one
    for (auto _ : state) {
        t.view->OutputText(edit, 4);
        if (t.view->Buffer().Line(t.view->Buffer().CurLine()).size() < std::min(before, CScreenBuffer::kMaxLineBytes) / 2) {
            state.PauseTiming();
            Feed(t, "\r\n" + line);
            state.ResumeTiming();
        }
    }
    state.counters["line_KiB"] = static_cast<double>(t.view->Buffer().Line(t.view->Buffer().CurLine()).size()) / 1024;
}

void BM_PaintSelected(benchmark::State& state) {
    const auto bytes = static_cast<size_t>(state.range(0));
    const bool tabs = state.range(1) != 0;
    TerminalOptions options;
    options.lines = 2000;
    TerminalFixture t(options);
    Feed(t, tabs ? std::string(bytes, '\t') : Output(kEndless, bytes));
    t.view->SetSelection(CPoint{0, 0}, CPoint{1, t.view->Buffer().CurLine()});
    MeasurePaints(state, *t.view);
    state.SetLabel(tabs ? "tabs" : "text");
}

BENCHMARK(BM_Stream)->Arg(kLines)->Arg(kEndless)->Arg(kEndlessTabs)->MinTime(2);
BENCHMARK(BM_EditNearStart)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintSelected)
    ->Args({64 << 10, 0})
    ->Args({5 << 20, 0})
    ->Args({20 << 20, 0})
    ->Args({64 << 10, 1})
    ->Args({5 << 20, 1})
    ->Args({20 << 20, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
