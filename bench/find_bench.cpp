// Find in a 1,000,000-line buffer: one find step whose only match lies just behind the place
// it starts from (the whole buffer is searched, round its end), one slice of the count, and
// the full count. Lines are 80-column boot-log lines, or Shift_JIS lines of 39 Japanese
// characters; the pattern is found on the first line alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "TerminalFixture.h"
#include "platform/Cp932.h"
#include "res/ResourceIds.h"
#include "terminal/BufferSearch.h"

namespace {

constexpr int kLines = 1000000;

// Boot-log lines of at most 80 columns, the target appearing once, on line 0.
std::string BootLogLine(int n) {
    static const char* const kMessages[] = {
        "usb 1-1: new high-speed USB device number %d using ehci-pci",
        "eth0: link up, 100Mbps, full-duplex, lpa 0x%04X",
        "EXT4-fs (mmcblk0p%d): mounted filesystem with ordered data mode",
        "random: crng init done, %d bits of entropy",
        "mmc0: new high speed SDHC card at address %04x",
        "systemd[1]: Started Journal Service (pid %d).",
    };
    char line[128];
    int at = std::snprintf(line, sizeof line, "[%5d.%06d] ", n / 1000, (n * 7919) % 1000000);
    std::snprintf(line + at, sizeof line - at, kMessages[n % 6], n % 4096);
    std::string text(line);
    if (n == 0) text = "[    0.000000] Kernel panic - not syncing: VFS: Unable to mount root";
    return text.substr(0, 80) + "\r\n";
}

std::string JapaneseLine(int n) {
    static const std::string kText[] = {
        Cp932FromUtf8("起動処理を開始します：ボード初期化中、メモリ検査、周辺装置の確認を順に行います"),
        Cp932FromUtf8("ネットワーク設定：アドレスを取得しました。接続先サーバへの経路を確認しています"),
        Cp932FromUtf8("ファイルシステムを読み書き可能で接続しました。ログを保存します。全角文字の試験"),
    };
    static const std::string kTarget = Cp932FromUtf8("E12 電源電圧の異常を検出しました：ただちに停止します。担当者へ連絡してください。");
    return (n == 0 ? kTarget : kText[n % 3]).substr(0, 78) + "\r\n";
}

// The buffers are made once: filling a million lines takes longer than the measurements.
CScreenBuffer& Buffer(bool japanese) {
    static std::unique_ptr<CScreenBuffer> buffers[2];
    std::unique_ptr<CScreenBuffer>& buffer = buffers[japanese ? 1 : 0];
    if (!buffer) {
        buffer = std::make_unique<CScreenBuffer>(kLines + 1);
        for (int n = 0; n < kLines; ++n) {
            const std::string line = japanese ? JapaneseLine(n) : BootLogLine(n);
            buffer->Write(line.data(), static_cast<int>(line.size()));
        }
    }
    return *buffer;
}

struct Pattern {
    const char* label;
    bool japanese;
    std::string text;
    CMatchOptions options;
};

const Pattern& PatternAt(int index) {
    static const Pattern kPatterns[] = {
        {"ascii/plain", false, "panic", {false, false}},
        {"ascii/plain-case", false, "Kernel panic", {false, true}},
        {"ascii/regex", false, "(panic|oops)[ -]+not", {true, false}},
        {"ascii/regex-class", false, "VFS: [A-Z][a-z]+ to", {true, true}},
        {"sjis/plain", true, Cp932FromUtf8("異常"), {false, false}},
        {"sjis/plain-ascii", true, "e12", {false, false}},
        {"sjis/regex", true, Cp932FromUtf8("電.電圧の(異常|故障)"), {true, false}},
        // No character that every match holds: every line is read as units.
        {"sjis/regex-no-literal", true, "\\d\\d\\s", {true, false}},
    };
    return kPatterns[index];
}

CBufferSearch Search(benchmark::State& state, const Pattern& pattern) {
    CBufferSearch search(Buffer(pattern.japanese));
    search.SetPattern(pattern.text, pattern.options);
    state.SetLabel(pattern.label);
    return search;
}

void BM_FindStep(benchmark::State& state) {
    const Pattern& pattern = PatternAt(static_cast<int>(state.range(0)));
    CBufferSearch search = Search(state, pattern);
    for (auto _ : state) {
        // From line 1 forward: 999,999 lines without a match, then line 0 round the end.
        const std::optional<CFindMatch> found = search.Find(CPoint{0, 1}, EFindDirection::Forward);
        if (!found || found->line != 0) state.SkipWithError("the match on line 0 was not found");
    }
}

void BM_CountSlice(benchmark::State& state) {
    const Pattern& pattern = PatternAt(static_cast<int>(state.range(0)));
    CBufferSearch search = Search(state, pattern);
    for (auto _ : state) {
        if (search.CountStep(64 * 1024)) {
            state.PauseTiming();
            search.SetPattern(pattern.text, pattern.options);
            state.ResumeTiming();
        }
    }
}

void BM_FullCount(benchmark::State& state) {
    const Pattern& pattern = PatternAt(static_cast<int>(state.range(0)));
    CBufferSearch search = Search(state, pattern);
    for (auto _ : state) {
        search.SetPattern(pattern.text, pattern.options);
        search.CountStep(SIZE_MAX);
        if (search.Count() != 1) state.SkipWithError("not one match");
    }
}

// The find bar in the view over 20,000 lines of 79 a's and a "!", typed a pattern that
// backtracks without end on every line (arg 0), one that takes most of the steps a line may
// take on every line without passing them (1: 8,190 of 11,280) and one found nowhere that
// costs little (2). An iteration types the
// pattern and runs the event loop until the find and the count are over; "longest_ms" is
// the longest the loop was held at once, in the thread's processor time (a loaded machine
// stretches the wall time): a key typed meanwhile waits that long at most before it goes
// to the board.
double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_FindBarHoldsTheLoop(benchmark::State& state) {
    static const char* const kPatterns[] = {"(a+)+$", "(?:a|aa){1,12}!!", "x{3}"};
    const char* pattern = kPatterns[state.range(0)];
    TerminalOptions options;
    options.lines = 20001;
    TerminalFixture t(options);
    std::string lines;
    for (int n = 0; n < 20000; ++n) lines += std::string(79, 'a') + "!\r\n";
    t.Out(lines);
    t.host->Command(ID_FIND);
    double longest = 0;
    std::string status;
    for (auto _ : state) {
        double started = ThreadCpuMs();
        t.host->FindType(pattern, true);
        longest = std::max(longest, ThreadCpuMs() - started);
        for (int tick = 0; tick < 100000 && t.platform.Loop().HasTimers(); ++tick) {
            started = ThreadCpuMs();
            t.platform.Loop().AdvanceClock(1);
            longest = std::max(longest, ThreadCpuMs() - started);
        }
        status = Utf8FromCp932(t.host->FindStatus());
        t.host->FindType("", true);
    }
    state.counters["longest_ms"] = longest;
    state.SetLabel(std::string(pattern) + ": " + status);
}

BENCHMARK(BM_FindStep)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBarHoldsTheLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CountSlice)->Arg(0)->Arg(4)->Arg(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullCount)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
