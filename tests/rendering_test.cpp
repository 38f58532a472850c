// Drawing: the lines in view on the cell grid, the selection in inverse video and the
// selected text it composes.
#include <gtest/gtest.h>

#include "TerminalFixture.h"
#include "platform/headless/RecordingDC.h"

namespace {

using Texts = std::vector<std::string>;

CRecordingDC Paint(TerminalFixture& t) {
    CRecordingDC dc(t.view->GetClientRect());
    t.view->OnEraseBkgnd(dc);
    t.view->OnPaint(dc);
    return dc;
}

TEST(Rendering, EmptyBufferShowsOnlyTheBackgroundEvenAfterLineFeeds) {
    TerminalFixture t;
    t.Out("\n\n");
    CRecordingDC dc = Paint(t);
    EXPECT_EQ(dc.Ops(), Texts{"Fill(0,0,648,480,#FFFFFF)"});
}

TEST(Rendering, DrawsTheLinesInViewFromTheTop) {
    TerminalFixture t;
    t.Out("one\r\ntwo\r\nthree");
    EXPECT_EQ(Paint(t).Texts(), (Texts{"0,0:one", "0,16:two", "0,32:three"}));
}

TEST(Rendering, EveryCharacterHasItsOwnCellAndTabsReachTheNextStop) {
    TerminalFixture t;
    t.Out("a\tb\r\n\x82\xa0" "c");  // "あ" takes two cells
    EXPECT_EQ(Paint(t).Cells(), (Texts{"0,0:a", "32,0:b", "0,16:U+12354", "16,16:c"}));
}

TEST(Rendering, OnlyTheVisiblePartOfALongLineIsDrawn) {
    TerminalOptions options;
    options.columns = 200000;
    TerminalFixture t(options);
    std::string line(100000, 'x');
    line[50000] = 'M';
    for (size_t at = 0; at < line.size(); at += 256) t.Out(line.substr(at, 256));
    t.view->m_ptPos.x = 8 * 49990;
    const Texts texts = Paint(t).Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0].size(), 120u);
    EXPECT_EQ(texts[0].substr(0, texts[0].find(':')), std::to_string(8 * 49990) + ",0");
    EXPECT_NE(texts[0].find('M'), std::string::npos);
}

TEST(Rendering, DoubleByteCharacterCutByTheLeftEdgeStartsWhole) {
    TerminalFixture t;
    t.Out("\x82\xa0\x82\xa0\x82\xa0");
    t.view->m_ptPos.x = 8 * 3;  // the left edge cuts the second character
    EXPECT_EQ(Paint(t).Texts(), Texts{"16,0:ああ"});
}

struct SelectionCase {
    const char* name;
    CPoint anchor;
    CPoint end;
    std::string text;
};

// Lines: 0 "line0", ..., 5 "fifth line", 6 "sixth", 7 "seventh".
const SelectionCase kSelections[] = {
    {"AcrossLines", {2, 5}, {4, 7}, "fth line\r\nsixth\r\nseve"},
    {"AcrossLinesUpwards", {4, 7}, {2, 5}, "fth line\r\nsixth\r\nseve"},
    {"WithinOneLine", {1, 6}, {4, 6}, "ixt"},
    {"StartBeyondTheLineEnd", {30, 5}, {2, 6}, "\r\nsi"},
    {"EndBeyondTheLineEnd", {3, 6}, {40, 6}, "th"},
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, ComposesTheCopiedText) {
    TerminalFixture t;
    t.Out("line0\r\nline1\r\nline2\r\nline3\r\nline4\r\nfifth line\r\nsixth\r\nseventh");
    t.view->m_ptSelAnchor = GetParam().anchor;
    t.view->m_ptSelEnd = GetParam().end;
    Paint(t);
    EXPECT_EQ(t.view->m_strSelection, GetParam().text);
}

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Selection, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rendering, SelectionIsInverseVideoWithOneCellForTheLineBreak) {
    TerminalFixture t;
    t.Out("ab\r\ncd");
    t.view->m_ptSelAnchor = CPoint{1, 0};
    t.view->m_ptSelEnd = CPoint{1, 1};
    const Texts ops = Paint(t).Ops();
    EXPECT_EQ(ops[ops.size() - 2], "Text(8,0,#FFFFFF/#000000,b )");
    EXPECT_EQ(ops.back(), "Text(0,16,#FFFFFF/#000000,c)");
}

TEST(Rendering, SelectionWhoseLinesAreGoneIsLimitedToTheBuffer) {
    TerminalFixture t;
    t.Out("ab\r\ncd\r\nef");
    t.view->m_ptSelAnchor = CPoint{0, 1};
    t.view->m_ptSelEnd = CPoint{2, 2};
    Paint(t);
    t.view->ClearBuffer();
    t.Out("x");
    Paint(t);  // the selection's lines no longer exist
    EXPECT_EQ(t.view->m_strSelection, "cd\r\nef");
    t.view->m_ptSelAnchor = CPoint{0, 0};
    t.view->m_ptSelEnd = CPoint{5, 9};
    Paint(t);
    EXPECT_EQ(t.view->m_strSelection, "x");
}

TEST(Rendering, BackgroundColourChangesCellsAndSelectionAtOnce) {
    TerminalFixture t;
    t.Out("ab");
    t.platform.Common().AnswerColor(RGB(0, 0, 0x80));
    t.view->ChangeBackColor();
    t.view->m_ptSelAnchor = CPoint{0, 0};
    t.view->m_ptSelEnd = CPoint{1, 0};
    const Texts ops = Paint(t).Ops();
    EXPECT_EQ(ops.front(), "Fill(0,0,648,480,#000080)");
    EXPECT_EQ(ops[1], "Text(0,0,#000000/#000080,ab)");
    EXPECT_EQ(ops[2], "Text(0,0,#000080/#000000,a)");
}

}  // namespace
