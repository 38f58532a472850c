// Cost of one paint of the terminal view on the headless backend, 30 rows in view at the
// end of a 100,000-line buffer, without a selection and with every line selected. The
// draw calls of one paint are reported as a counter: a paint draws what is in view, so
// both figures must not depend on the size of the selection.
#include <benchmark/benchmark.h>

#include <string>

#include "CountingDC.h"
#include "TerminalFixture.h"

namespace {

constexpr int kLines = 100000;

void BM_Paint(benchmark::State& state) {
    TerminalOptions options;
    options.lines = kLines + 1;
    TerminalFixture t(options);
    std::string text;
    for (int i = 0; i < kLines; ++i) text += "line " + std::to_string(i) + " of the board's output\r\n";
    for (size_t at = 0; at < text.size(); at += 256) t.Out(text.substr(at, 256));
    t.Window().TakeOps();
    const int selected = static_cast<int>(state.range(0));
    t.view->SetSelection(CPoint{0, kLines - selected}, CPoint{0, kLines});
    MeasurePaints(state, *t.view);
}

BENCHMARK(BM_Paint)->Arg(0)->Arg(kLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
