// The output interpreter in the view: what reaches the log, the caret, the buffer clear and
// the exact scroll and repaint requests. The interpretation itself is tested on the buffer
// alone (screen_buffer_test).
#include <gtest/gtest.h>

#include "TerminalFixture.h"

namespace {

TEST(OutputText, EmptyOrOnlyNulChunkChangesAndRepaintsNothing) {
    TerminalFixture t;
    t.view->OutputText("abc", 0);
    t.view->OutputText("\0\0\0", 3);
    EXPECT_EQ(t.Snapshot(), " line=0 pos=0 col=0 empty=1");
    EXPECT_TRUE(t.Window().TakeOps().empty());
    t.view->OutputText("\0abc", 4);  // a leading NUL is dropped alone
    EXPECT_EQ(t.Snapshot(), "[abc] line=0 pos=3 col=3 empty=0");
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

TEST(OutputText, CaretMovesWithTheScrolledContents) {
    TerminalFixture t;
    for (int i = 0; i < 40; ++i) t.Out("line\r\n");
    t.Out("ok");
    t.view->PlaceCaret();
    ASSERT_EQ(t.Window().Caret().pos, (CPoint{16, 29 * 16}));
    t.view->OnMouseWheel(0, 120, CPoint{});  // one line up: the caret's line moves down
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{16, 30 * 16}));
    t.view->OnVScroll(SB_TOP, 0);  // its line far below the window
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{16, 40 * 16}));
    t.view->ScrollToY(11 * 16);
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{16, 29 * 16}));
}

TEST(OutputText, ClearBufferEmptiesScrollsHomeAndRepaintsAll) {
    TerminalFixture t;
    for (int i = 0; i < 40; ++i) t.Out("line\r\n");
    t.Window().TakeOps();
    ASSERT_EQ(t.view->GetScrollPosition().y, 11 * 16);
    t.view->ClearBuffer();
    EXPECT_EQ(t.Snapshot(), " line=0 pos=0 col=0 empty=1");
    EXPECT_EQ(t.view->GetScrollPosition().y, 0);
    // With no line left the vertical bar goes.
    EXPECT_EQ(t.Window().TakeOps(), (std::vector<std::string>{"Scroll(0,176)", "ScrollPos(V,0)", "ScrollRange(H,0,0)",
                                                              "ScrollRange(V,0,0)", "Invalidate(all)"}));
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{0, 0}));
}

// Repaint rules, with 8 by 16 cells and 30 whole rows in view.
struct RepaintCase {
    const char* name;
    std::string setup;  // output before the call that is checked
    int scrollTo;       // -1: leave the scroll position as the setup left it
    std::string input;
    std::vector<std::string> ops;
    bool escapeSequences = false;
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
    // 32 lines no longer fit: the vertical bar comes, covering them.
    {"LineFeedsScrollToBottom", Lines(29), -1, "a\r\nb\r\n",
     {"ScrollRange(H,0,0)", "ScrollRange(V,0,32)", "Scroll(0,-32)", "ScrollPos(V,32)", "Invalidate(0,432,8,480)"}},
    {"OutputWhileScrolledAwayReturns", Lines(40), 0, "z", {"Scroll(0,-176)", "ScrollPos(V,176)", "Invalidate(0,448,8,464)"}},
    {"MidLineEditRepaintsRestOfLine", "abcdef", -1, "\rxy\b", {"Invalidate(0,0,664,16)"}},  // no bar yet
    // After a line feed without carriage return the text starts at column 0 of the new
    // line, left of the cursor column.
    {"BareLineFeedRepaintsTheCellsWritten", "Hello world\n", -1, "boot> ", {"Invalidate(0,16,136,32)"}},
    // "アイウ" then x over the first character: both of its cells.
    {"OverwrittenDoubleByteRepaintsWholeCells", "\x83\x41\x83\x43\x83\x45\r", -1, "x", {"Invalidate(0,0,16,16)"}},
    // The row just below the 30 rows in view is not in view: output there scrolls.
    {"RowBelowTheWindowScrolls", Lines(30), 0, "z", {"Scroll(0,-16)", "ScrollPos(V,16)", "Invalidate(0,448,8,464)"}},
    // With escape sequences: a colour change repaints the cells written, a cursor move none,
    // an erase or a delete the rest of the line.
    {"ColouredOverwriteRepaintsTheCellsWritten", "abc", -1, "\r\x1b[31mab", {"Invalidate(0,0,24,16)"}, true},
    {"CursorMoveRepaintsNoCell", "abcdef", -1, "\x1b[3D", {"Invalidate(48,0,48,16)"}, true},
    {"EraseToTheEndRepaintsTheRest", "abcdef", -1, "\x1b[3D\x1b[K", {"Invalidate(24,0,664,16)"}, true},
    {"DeleteRepaintsTheRest", "abcdef", -1, "\r\x1b[2P", {"Invalidate(0,0,664,16)"}, true},
    {"EraseToTheCursorRepaintsItsCells", "abcdef", -1, "\x1b[3D\x1b[1K", {"Invalidate(0,0,48,16)"}, true},
};

void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.name; }

class OutputRepaint : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(OutputRepaint, RequestsExactAreas) {
    const RepaintCase& c = GetParam();
    TerminalOptions options;
    options.escapeSequences = c.escapeSequences;
    TerminalFixture t(options);
    t.Out(c.setup);
    if (c.scrollTo >= 0) t.view->ScrollToY(c.scrollTo);
    t.Window().TakeOps();
    t.Out(c.input);
    EXPECT_EQ(t.Window().TakeOps(), c.ops);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputRepaint, ::testing::ValuesIn(kRepaintCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scroll range covers the lines that exist, not the line limit: nothing below the
// current line to scroll to.
TEST(OutputText, TheScrollRangeCoversTheLinesThatExist) {
    TerminalFixture t;  // 500 lines kept, 30 rows in view
    t.Out(Lines(10));
    EXPECT_FALSE(t.Window().IsBarShown(SB_VERT));
    t.Out(Lines(30));  // 41 lines with the current one
    EXPECT_EQ(t.view->GetMaxPosition().cy, 41 * 16 - 480);
    t.view->OnVScroll(SB_TOP, 0);
    t.view->OnVScroll(SB_BOTTOM, 0);
    EXPECT_EQ(t.view->GetScrollPosition().y, 41 * 16 - 480);
}

TEST(OutputText, FullBufferAtBottomMovesContentUpAndRepaintsBottomBand) {
    TerminalOptions options;
    options.lines = 40;
    TerminalFixture t(options);
    t.Out(Lines(39));  // the buffer is full: 40 lines, the current one empty
    t.Window().TakeOps();
    ASSERT_EQ(t.view->Buffer().CurLine(), 39);
    t.Out("a\r\nb\r\n");
    EXPECT_EQ(t.Window().TakeOps(),
              (std::vector<std::string>{"Scroll(0,-32)", "ScrollPos(V,160)", "Invalidate(0,432,8,480)"}));
    EXPECT_EQ(t.view->Buffer().LineCount(), 40);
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
    EXPECT_EQ(t.view->Buffer().LineCount(), 1000);
    EXPECT_EQ(t.view->Buffer().Line(998), "4999");
    EXPECT_EQ(t.view->Buffer().Line(0), "4001");
}

}  // namespace
