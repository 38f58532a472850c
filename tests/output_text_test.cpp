// The output interpreter: buffer contents and cursor after each input, and the exact
// repaint requests.
#include <gtest/gtest.h>

#include "TerminalFixture.h"

namespace {

struct BufferCase {
    const char* name;
    std::vector<std::string> chunks;
    int maxLines;
    std::string expected;
};

// L and T: the lead and trail byte of one double-byte character (0x82 0xA0, "あ").
const BufferCase kBufferCases[] = {
    {"LineIntoEmptyBuffer", {"abc\r\n"}, 500, "[abc][] line=1 pos=0 col=0 empty=0"},
    {"LineFeedIntoEmptyBuffer", {"\n"}, 500, "[] line=1 pos=0 col=0 empty=1"},
    {"ByteAfterLineFeedIntoEmpty", {"\n", "X"}, 500, "[][X] line=1 pos=1 col=1 empty=0"},
    {"CarriageReturnOverwrites", {"abc\rX"}, 500, "[Xbc] line=0 pos=1 col=1 empty=0"},
    {"OverwriteAcrossChunks", {"12345", "\r67"}, 500, "[67345] line=0 pos=2 col=2 empty=0"},
    {"BackspaceSpaceBackspace", {"ab\b \b"}, 500, "[a] line=0 pos=1 col=1 empty=0"},
    {"TabStoredAtEnd", {"a\tb"}, 500, "[a\tb] line=0 pos=3 col=5 empty=0"},
    {"BackspaceAfterTab", {"a\tb\b"}, 500, "[a\t] line=0 pos=2 col=4 empty=0"},
    {"BackspaceOverTabRecomputes", {"a\tb\b\b"}, 500, "[a] line=0 pos=1 col=1 empty=0"},
    {"TabInsideLineMovesOnly", {"abcdef\r\t"}, 500, "[abcdef] line=0 pos=4 col=4 empty=0"},
    {"TabInsideShortLineStopsAtEnd", {"ab\r\t"}, 500, "[ab] line=0 pos=2 col=2 empty=0"},
    {"OverwritingTabKeepsItsCells", {"a\tb\rxy"}, 500, "[xy  b] line=0 pos=2 col=2 empty=0"},
    {"OverwritingDoubleByteKeepsCells", {"\x82\xa0" "a\rx"}, 500, "[x a] line=0 pos=1 col=1 empty=0"},
    {"LeadByteHeldAcrossChunks", {"a\x82", "\xa0"}, 500, "[a\x82\xa0] line=0 pos=3 col=3 empty=0"},
    {"LeadRangeTrailAloneNotHeld", {"a\x82", "\x82"}, 500, "[a\x82\x82] line=0 pos=3 col=3 empty=0"},
    {"HeldLeadWaitsWhileEmpty", {"\x82"}, 500, " line=0 pos=0 col=0 empty=1"},
    {"HeldLeadStartsTheLineWhenEmpty", {"\r\n\x82", "\xa0" "ok"}, 500, "[][\x82\xa0ok] line=1 pos=4 col=4 empty=0"},
    {"HeldLeadInsertedMidLine", {"abc\r\x82", "\r"}, 500, "[\x82" "abc] line=0 pos=0 col=0 empty=0"},
    {"LineLimitDropsOldest", {"1\n2\n3\n4\n"}, 3, "[3][4][] line=2 pos=4 col=4 empty=0"},
    {"NulEndsChunk", {std::string("ab\0cd", 5)}, 500, "[ab] line=0 pos=2 col=2 empty=0"},
    {"TabFirstByteAfterClear", {"\t"}, 500, "[\t] line=0 pos=1 col=4 empty=0"},
    {"BackspaceAtStartIgnored", {"\b"}, 500, " line=0 pos=0 col=0 empty=1"},
    {"OnlyControlBytes", {"\r\n\b\t\r\n"}, 500, "[][\t][] line=2 pos=0 col=0 empty=0"},
    {"LineFeedsIntoFullEmptyBuffer", {"\n\n\n\n"}, 3, "[][] line=2 pos=0 col=0 empty=1"},
    {"BackspaceInsideDoubleByte", {"\x82\xa0\b"}, 500, "[\x82] line=0 pos=1 col=1 empty=0"},
};

void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class OutputBuffer : public ::testing::TestWithParam<BufferCase> {};

TEST_P(OutputBuffer, LeavesExpectedBuffer) {
    const BufferCase& c = GetParam();
    TerminalOptions options;
    options.lines = c.maxLines;
    TerminalFixture t(options);
    for (const std::string& chunk : c.chunks) t.Out(chunk);
    EXPECT_EQ(t.Snapshot(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputBuffer, ::testing::ValuesIn(kBufferCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputText, EmptyOrNulFirstChunkChangesAndRepaintsNothing) {
    TerminalFixture t;
    t.view->OutputText("abc", 0);
    t.view->OutputText("\0abc", 4);
    EXPECT_EQ(t.Snapshot(), " line=0 pos=0 col=0 empty=1");
    EXPECT_TRUE(t.Window().TakeOps().empty());
}

TEST(OutputText, NegativeLengthStoresNothingButStillRepaints) {
    TerminalFixture t;
    t.view->OutputText("abc", -1);
    EXPECT_EQ(t.Snapshot(), " line=0 pos=0 col=0 empty=1");
    EXPECT_EQ(t.Window().TakeOps(), std::vector<std::string>{"Invalidate(0,0,0,16)"});
}

TEST(OutputText, LogsEachCompletedLineOnceInItsFinalForm) {
    TerminalFixture t;
    char path[] = "/tmp/kestrel2-log-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    t.frame.m_pLogFile = fdopen(fd, "wb");
    t.frame.m_bLogging = 1;
    t.Out("\n");          // nothing is logged while the buffer is empty
    t.Out("abc\rX");      // overwritten before its line feed
    t.Out("y\r\nnext\n");
    std::fclose(t.frame.m_pLogFile);
    t.frame.m_pLogFile = nullptr;
    FILE* f = std::fopen(path, "rb");
    char content[64] = {};
    size_t n = std::fread(content, 1, sizeof content, f);
    std::fclose(f);
    std::remove(path);
    EXPECT_EQ(std::string(content, n), "Xyc\r\nnext\r\n");
}

TEST(OutputText, CaretAndCompositionWindowFollowTheCursorCell) {
    TerminalFixture t;
    t.Out("abc\r\nde");
    t.view->PlaceCaret();
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{16, 16}));
    EXPECT_EQ(t.Window().CompositionPoint(), (CPoint{16, 16}));
}

TEST(OutputText, ClearBufferEmptiesScrollsHomeAndRepaintsAll) {
    TerminalFixture t;
    for (int i = 0; i < 40; ++i) t.Out("line\r\n");
    t.Window().TakeOps();
    ASSERT_EQ(t.view->m_ptPos.y, 11 * 16);
    t.view->ClearBuffer();
    EXPECT_EQ(t.Snapshot(), " line=0 pos=0 col=0 empty=1");
    EXPECT_EQ(t.view->m_ptPos.y, 0);
    EXPECT_EQ(t.Window().TakeOps(), (std::vector<std::string>{"Scroll(0,176)", "ScrollPos(V,0)", "Invalidate(all)"}));
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{0, 0}));
}

// Repaint rules, with 8 by 16 cells and 30 whole rows in view.
struct RepaintCase {
    const char* name;
    std::string setup;  // output before the call that is checked
    int scrollTo;       // -1: leave the scroll position as the setup left it
    std::string input;
    std::vector<std::string> ops;
};

std::string Lines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "x\r\n";
    return s;
}

const RepaintCase kRepaintCases[] = {
    {"WithinLineTouchedColumnsOnly", "", -1, "abc\rX", {"Invalidate(0,0,24,16)"}},
    {"SecondChunkFromCarriageReturn", "12345", -1, "\r67", {"Invalidate(0,0,40,16)"}},
    {"LineFeedBandOfLines", "ab", -1, "c\r\nd", {"Invalidate(0,0,24,32)"}},
    {"LineFeedsScrollToBottom", Lines(29), -1, "a\r\nb\r\n", {"Scroll(0,-32)", "ScrollPos(V,32)", "Invalidate(0,432,8,480)"}},
    {"OutputWhileScrolledAwayReturns", Lines(40), 0, "z", {"Scroll(0,-176)", "ScrollPos(V,176)", "Invalidate(0,448,8,464)"}},
    {"MidLineEditRepaintsRestOfLine", "abcdef", -1, "\rxy\b", {"Invalidate(0,0,648,16)"}},
};

void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.name; }

class OutputRepaint : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(OutputRepaint, RequestsExactAreas) {
    const RepaintCase& c = GetParam();
    TerminalFixture t;
    t.Out(c.setup);
    if (c.scrollTo >= 0) t.view->ScrollToY(c.scrollTo);
    t.Window().TakeOps();
    t.Out(c.input);
    EXPECT_EQ(t.Window().TakeOps(), c.ops);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputRepaint, ::testing::ValuesIn(kRepaintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputText, FullBufferAtBottomMovesContentUpAndRepaintsBottomBand) {
    TerminalOptions options;
    options.lines = 40;
    TerminalFixture t(options);
    t.Out(Lines(39));  // the buffer is full: 40 lines, the current one empty
    t.Window().TakeOps();
    ASSERT_EQ(t.view->m_nCurLine, 39);
    t.Out("a\r\nb\r\n");
    EXPECT_EQ(t.Window().TakeOps(),
              (std::vector<std::string>{"Scroll(0,-32)", "ScrollPos(V,160)", "Invalidate(0,432,8,480)"}));
    EXPECT_EQ(t.view->m_lines.GetSize(), 40);
}

TEST(OutputText, LinesDroppedWhileCurrentLineAdvancedRepaintsAll) {
    TerminalOptions options;
    options.lines = 3;
    TerminalFixture t(options);
    t.Out("1");
    t.Window().TakeOps();
    t.Out("\n2\n3\n4\n");
    EXPECT_EQ(t.Window().TakeOps(), std::vector<std::string>{"Invalidate(all)"});
}

TEST(OutputText, DroppingLinesCostsNoCopyOfTheBuffer) {
    // A million-line buffer keeps working at the same per-line cost; here only the
    // invariants are checked, the cost is measured by the benchmark.
    TerminalOptions options;
    options.lines = 1000;
    TerminalFixture t(options);
    std::string chunk;
    for (int i = 0; i < 5000; ++i) chunk += std::to_string(i) + "\r\n";
    for (size_t at = 0; at < chunk.size(); at += 256) t.Out(chunk.substr(at, 256));
    EXPECT_EQ(t.view->m_lines.GetSize(), 1000);
    EXPECT_EQ(t.view->m_lines.GetAt(998), "4999");
    EXPECT_EQ(t.view->m_lines.GetAt(0), "4001");
}

}  // namespace
