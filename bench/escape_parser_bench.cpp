// The escape-sequence parser alone against the parser layer of libvterm, on the floods of
// output_text_bench in 256-byte chunks: both report the same events (runs of text, control
// bytes, control sequences with their numbers, other sequences) to a sink that only tallies
// them, so the figures compare the parsing and nothing the screen does with it. Built when
// libvterm's development files are installed; the terminal itself does not use it (see
// docs/ARCHITECTURE.md for why).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vterm.h>

#include "Floods.h"
#include "terminal/ControlBytes.h"
#include "terminal/EscapeParser.h"

namespace {

struct CTally {
    long long text = 0;
    long long controls = 0;
    long long sequences = 0;
    long long numbers = 0;
    long long others = 0;
};

// The parser of the screen buffer, driven as the buffer drives it.
void ParseOwn(CEscapeParser& parser, CTally& tally, const char* bytes, int length) {
    for (int at = 0; at < length;) {
        if (parser.Busy()) {
            switch (parser.Feed(bytes, at, length)) {
            case CEscapeParser::EStep::Pending: break;
            case CEscapeParser::EStep::Csi:
                ++tally.sequences;
                for (int i = 0; i < parser.ParamCount(); ++i) tally.numbers += parser.Param(i, 0);
                tally.numbers += parser.Final();
                break;
            case CEscapeParser::EStep::Ignored:
            case CEscapeParser::EStep::Reprocess: ++tally.others; break;
            case CEscapeParser::EStep::Execute: ++tally.controls; break;
            }
        } else if (!IsSequenceControl(bytes[at])) {
            const int end = FindControl<true>(bytes, at, length);
            tally.text += end - at;
            at = end;
        } else {
            if (bytes[at] == '\x1b')
                parser.Start();
            else
                ++tally.controls;
            ++at;
        }
    }
}

int OnText(const char*, size_t len, void* user) {
    static_cast<CTally*>(user)->text += static_cast<long long>(len);
    return 1;
}
int OnControl(unsigned char, void* user) {
    ++static_cast<CTally*>(user)->controls;
    return 1;
}
int OnEscape(const char*, size_t, void* user) {
    ++static_cast<CTally*>(user)->others;
    return 1;
}
int OnCsi(const char*, const long args[], int argcount, const char*, char command, void* user) {
    CTally& tally = *static_cast<CTally*>(user);
    ++tally.sequences;
    for (int i = 0; i < argcount; ++i) tally.numbers += CSI_ARG_OR(args[i], 0);
    tally.numbers += command;
    return 1;
}
int OnString(const char*, size_t, void* user) {
    ++static_cast<CTally*>(user)->others;
    return 1;
}

void Run(benchmark::State& state, const std::string& data, bool library) {
    CTally tally;
    CEscapeParser own;
    VTerm* vt = vterm_new(24, 80);
    // UTF-8 mode: otherwise bytes 0x80-0x9F, Shift_JIS lead bytes, are C1 controls.
    vterm_set_utf8(vt, 1);
    const VTermParserCallbacks callbacks{OnText, OnControl, OnEscape, OnCsi, OnString, OnString, nullptr};
    vterm_parser_set_callbacks(vt, &callbacks, &tally);
    size_t at = 0;
    for (auto _ : state) {
        const size_t n = std::min<size_t>(256, data.size() - at);
        if (library)
            vterm_input_write(vt, data.data() + at, n);
        else
            ParseOwn(own, tally, data.data() + at, static_cast<int>(n));
        at += n;
        if (at >= data.size()) at = 0;
    }
    benchmark::DoNotOptimize(tally);
    state.counters["sequences"] = benchmark::Counter(static_cast<double>(tally.sequences), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256);
    vterm_free(vt);
}

const std::string& Flood(int kind) {
    static const std::string floods[] = {AsciiLines(1 << 20), ColouredLines(1 << 20), SjisLines(1 << 20)};
    return floods[kind];
}

void BM_OwnParser(benchmark::State& state) { Run(state, Flood(static_cast<int>(state.range(0))), false); }
void BM_LibvtermParser(benchmark::State& state) { Run(state, Flood(static_cast<int>(state.range(0))), true); }

// 0: plain lines, 1: the coloured boot log, 2: Shift_JIS lines.
BENCHMARK(BM_OwnParser)->ArgName("flood")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_LibvtermParser)->ArgName("flood")->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
