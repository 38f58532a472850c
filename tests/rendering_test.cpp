// Drawing: the lines in view on the cell grid and the selection in inverse video.
#include <gtest/gtest.h>

#include "TerminalFixture.h"
#include "platform/headless/RecordingDC.h"

namespace {

using Texts = std::vector<std::string>;

TEST(Rendering, EmptyBufferShowsOnlyTheBackgroundEvenAfterLineFeeds) {
    TerminalFixture t;
    t.Out("\n\n");
    CRecordingDC dc = t.Paint();
    EXPECT_EQ(dc.Ops(), Texts{"Fill(0,0,664,480,#FFFFFF)"});
}

TEST(Rendering, DrawsTheLinesInViewFromTheTop) {
    TerminalFixture t;
    t.Out("one\r\ntwo\r\nthree");
    EXPECT_EQ(t.Paint().Texts(), (Texts{"0,0:one", "0,16:two", "0,32:three"}));
}

TEST(Rendering, EveryCharacterHasItsOwnCellAndTabsReachTheNextStop) {
    TerminalFixture t;
    t.Out("a\tb\r\n\x82\xa0" "c");  // "あ" takes two cells
    EXPECT_EQ(t.Paint().Cells(), (Texts{"0,0:a", "32,0:b", "0,16:U+12354", "16,16:c"}));
}

TEST(Rendering, OnlyTheVisiblePartOfALongLineIsDrawn) {
    TerminalOptions options;
    options.columns = 200000;
    TerminalFixture t(options);
    std::string line(100000, 'x');
    line[50000] = 'M';
    for (size_t at = 0; at < line.size(); at += 256) t.Out(line.substr(at, 256));
    t.ScrollToX(8 * 49990);
    const Texts texts = t.Paint().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0].size(), 120u);
    EXPECT_EQ(texts[0].substr(0, texts[0].find(':')), std::to_string(8 * 49990) + ",0");
    EXPECT_NE(texts[0].find('M'), std::string::npos);
}

TEST(Rendering, DoubleByteCharacterCutByTheLeftEdgeStartsWhole) {
    TerminalFixture t;
    t.Out("\x82\xa0\x82\xa0\x82\xa0");
    t.ScrollToX(8 * 3);  // the left edge cuts the second character
    EXPECT_EQ(t.Paint().Texts(), Texts{"16,0:ああ"});
}

TEST(Rendering, SelectionIsInverseVideoWithOneCellForTheLineBreak) {
    TerminalFixture t;
    t.Out("ab\r\ncd");
    t.view->SetSelection(CPoint{1, 0}, CPoint{1, 1});
    const Texts ops = t.Paint().Ops();
    EXPECT_EQ(ops[ops.size() - 2], "Text(8,0,#FFFFFF/#000000,b )");
    EXPECT_EQ(ops.back(), "Text(0,16,#FFFFFF/#000000,c)");
}

// The inverse-video texts of a paint.
Texts Highlighted(const CRecordingDC& dc) {
    Texts texts;
    for (const std::string& op : dc.Ops())
        if (op.rfind("Text(", 0) == 0 && op.find("#FFFFFF/#000000") != std::string::npos) texts.push_back(op);
    return texts;
}

TEST(Rendering, SelectionWhoseLinesAreGoneIsLimitedToTheBuffer) {
    TerminalFixture t;
    t.Out("ab\r\ncd\r\nef");
    t.view->SetSelection(CPoint{0, 1}, CPoint{2, 2});
    EXPECT_EQ(t.view->SelectionText(), "cd\nef");
    t.view->ClearBuffer();
    t.Out("x");
    EXPECT_TRUE(Highlighted(t.Paint()).empty());  // the selection's lines no longer exist
    EXPECT_EQ(t.view->SelectionText(), "");
    t.view->SetSelection(CPoint{0, 0}, CPoint{5, 9});
    EXPECT_EQ(Highlighted(t.Paint()), Texts{"Text(0,0,#FFFFFF/#000000,x)"});
    EXPECT_EQ(t.view->SelectionText(), "x");
}

TEST(Rendering, SelectionDrawsOnlyTheSelectedRowsInView) {
    TerminalFixture t;
    for (int i = 0; i < 200; ++i) t.Out("line " + std::to_string(i) + "\r\n");
    t.Out("end");
    t.view->SetSelection(CPoint{2, 3}, CPoint{2, 185});  // rows 171 to 200 are in view
    const Texts highlighted = Highlighted(t.Paint());
    ASSERT_EQ(highlighted.size(), 15u);
    EXPECT_EQ(highlighted.front(), "Text(0,2736,#FFFFFF/#000000,line 171 )");
    EXPECT_EQ(highlighted.back(), "Text(0,2960,#FFFFFF/#000000,li)");
}

TEST(Rendering, SelectionOnTabLinesCoversTheCellsAsDrawn) {
    TerminalFixture t;
    t.Out("a\tb\tc\r\nxy");
    t.view->SetSelection(CPoint{2, 0}, CPoint{3, 0});  // b, drawn at column 4
    EXPECT_EQ(Highlighted(t.Paint()), Texts{"Text(32,0,#FFFFFF/#000000,b)"});
    t.view->SetSelection(CPoint{1, 0}, CPoint{1, 1});  // from the first tab through the line break
    EXPECT_EQ(Highlighted(t.Paint()), (Texts{"Text(8,0,#FFFFFF/#000000,\tb\tc )", "Text(0,16,#FFFFFF/#000000,x)"}));
}

TEST(Rendering, BackgroundColourChangesCellsAndSelectionAtOnce) {
    TerminalFixture t;
    t.Out("ab");
    t.platform.Common().AnswerColor(RGB(0, 0, 0x80));
    t.view->ChangeBackColor();
    t.view->SetSelection(CPoint{0, 0}, CPoint{1, 0});
    const Texts ops = t.Paint().Ops();
    EXPECT_EQ(ops.front(), "Fill(0,0,664,480,#000080)");
    EXPECT_EQ(ops[1], "Text(0,0,#000000/#000080,ab)");
    EXPECT_EQ(ops[2], "Text(0,0,#000080/#000000,a)");
}

}  // namespace
