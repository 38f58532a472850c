// Memory of the scrollback: the screen buffer's heap after it has filled with lines of 80
// columns (78 printable characters and CR LF) and dropped as many again, for 100,000 and
// 1,000,000 lines. `ratio` is the heap it holds divided by the bytes of text received for
// the lines it keeps (80 a line); the time is that of filling it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "terminal/ScreenBuffer.h"

namespace {

// Allocated bytes, chunk headers included; large blocks are mapped apart from the heap.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_Scrollback(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    std::string chunk;
    for (int n = 0; n < 64; ++n) {
        std::string line = std::to_string(n);
        while (line.size() < 78) line += static_cast<char>('!' + (line.size() + n) % 94);
        chunk += line + "\r\n";
    }
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        CScreenBuffer buffer(lines);
        for (long long written = 0; written < 2LL * lines; written += 64)
            buffer.Write(chunk.data(), static_cast<int>(chunk.size()));
        held = HeapInUse() - before;
        benchmark::DoNotOptimize(buffer.LineCount());
    }
    state.counters["heap_MB"] = static_cast<double>(held) / 1e6;
    state.counters["bytes_per_line"] = static_cast<double>(held) / lines;
    state.counters["ratio"] = static_cast<double>(held) / (80.0 * lines);
}

BENCHMARK(BM_Scrollback)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
