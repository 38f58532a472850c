// Drawing: the lines in view on the cell grid and the selection in inverse video.
#include <gtest/gtest.h>

#include <ctime>

#include "ScopedEnv.h"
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

TEST(Rendering, DoubleByteCharacterCutByAnEdgeIsDrawnWhole) {
    TerminalFixture t;
    t.Out("\x82\xa0\x82\xa0\x82\xa0");
    t.ScrollToX(8 * 3);  // the left edge cuts the second character
    EXPECT_EQ(t.Paint().Texts(), Texts{"16,0:ああ"});
    // The 664-pixel client ends at column 83, where the character starts.
    TerminalFixture right;
    right.Out(std::string(83, 'x') + "\x82\xa0");
    EXPECT_EQ(right.Paint().Texts(), Texts{"0,0:" + std::string(83, 'x') + "あ"});
}

TEST(Rendering, ColouredRunsAreDrawnInTheirColoursAndAttributes) {
    TerminalOptions options;
    options.escapeSequences = true;
    TerminalFixture t(options);
    // Red, then bold on blue, then faint (half way to the background), then inverse; then
    // colours of the palette's cube (208: orange) and of its grey ramp (244).
    t.Out("a\x1b[31mbc\x1b[1;44md\x1b[0;2me\x1b[0;7mf\x1b[0;4mg\x1b[m\r\nplain\x1b[38;5;208mh\x1b[48;5;244mi\x1b[m");
    const Texts ops = t.Paint().Ops();
    EXPECT_EQ(ops, (Texts{"Fill(0,0,664,480,#FFFFFF)", "Text(0,0,#000000/#FFFFFF,a)", "Text(8,0,#CD0000/#FFFFFF,bc)",
                          "Text(24,0,#CD0000/#0000EE+b,d)", "Text(32,0,#7F7F7F/#FFFFFF,e)", "Text(40,0,#FFFFFF/#000000,f)",
                          "Text(48,0,#000000/#FFFFFF+u,g)", "Text(0,16,#000000/#FFFFFF,plain)",
                          "Text(40,16,#FF8700/#FFFFFF,h)", "Text(48,16,#FF8700/#808080,i)"}));
}

TEST(Rendering, SelectionInvertsEachColouredRun) {
    TerminalOptions options;
    options.escapeSequences = true;
    TerminalFixture t(options);
    t.Out("ab\x1b[32mcd\x1b[7mef\r\nx");
    t.view->SetSelection(CPoint{1, 0}, CPoint{0, 1});
    EXPECT_EQ(t.view->SelectionText(), "bcdef\n");  // copied as plain text
    const Texts ops = t.Paint().Ops();
    // After the line's own drawing: b, then cd and ef in their colours swapped, then the
    // line break's cell in the terminal's own colours swapped.
    EXPECT_EQ(Texts(ops.end() - 4, ops.end()), (Texts{"Text(8,0,#FFFFFF/#000000,b)", "Text(16,0,#FFFFFF/#00CD00,cd)",
                                                      "Text(32,0,#00CD00/#FFFFFF,ef)", "Text(48,0,#FFFFFF/#000000, )"}));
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

// A line longer than the length limit goes on in continuation rows, each marked by a thin
// bar at its left edge (in the text colour, drawn only while column 0 is in view); a selection
// over all of it draws the cells in view only.
TEST(Rendering, LongLineShowsItsContinuationsMarkedAndSelectedCellsInViewOnly) {
    TerminalFixture t;
    const std::string line(2 * CScreenBuffer::kMaxLineBytes + 3, '\t');
    for (size_t at = 0; at < line.size(); at += 4096) t.Out(line.substr(at, 4096));
    t.Out("\r\nnext");
    t.view->SetSelection(CPoint{0, 0}, CPoint{2, 3});
    CRecordingDC dc = t.Paint();
    Texts fills;
    for (const std::string& op : dc.Ops())
        if (op.rfind("Fill(", 0) == 0) fills.push_back(op);
    EXPECT_EQ(fills, (Texts{"Fill(0,0,664,480,#FFFFFF)", "Fill(0,16,2,32,#000000)", "Fill(0,32,2,48,#000000)"}));
    const Texts highlighted = Highlighted(dc);
    ASSERT_EQ(highlighted.size(), 4u);
    for (const std::string& text : highlighted) EXPECT_LT(text.size(), 200u);  // not 64 KiB
    t.ScrollToX(8 * 8);
    const CRecordingDC scrolled = t.Paint();
    for (const std::string& op : scrolled.Ops()) EXPECT_EQ(op.find(",#000000)"), std::string::npos) << op;
}

// The time gutter stands left of the text: the text, the caret and the cells under the
// mouse move right by its 13 cells; the times and the separators are drawn halfway between
// the text and background colours; a line that gets its first byte repaints its gutter.
TEST(Rendering, TheTimeGutterStandsLeftOfTheText) {
    CScopedEnv tz("TZ", "UTC");
    ::tzset();
    TerminalFixture t;
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
    t.view->Settings().m_nPort = 1;
    t.platform.Loop().SetWallClock(1'800'000'000'000);  // 08:00:00 UTC
    t.Out("one\r\n");
    t.platform.Loop().AdvanceClock(1500);
    t.Out("two\r\n");
    t.view->SetTimeView(TimeView::Absolute);
    t.Window().TakeOps();
    t.Out("x");
    EXPECT_EQ(t.Window().TakeOps(), (Texts{"Invalidate(104,32,112,48)", "Invalidate(0,32,104,48)"}));
    t.view->PlaceCaret();
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{104 + 8, 32}));
    EXPECT_EQ(t.view->MouseToCell(CPoint{104 + 9, 16}), (CPoint{1, 1}));
    EXPECT_EQ(t.view->MouseToCell(CPoint{20, 16}), (CPoint{0, 1}));  // in the gutter: the line's start

    t.view->Settings().m_nAutoConnect = 1;
    t.view->Session().OnBoardReset();  // a separator line
    CRecordingDC dc = t.Paint();
    EXPECT_EQ(dc.Origin(), (CPoint{-104, 0}));
    // The gutter widens the document past the window: the horizontal bar takes 16 pixels.
    EXPECT_EQ(dc.Ops(), (Texts{"Fill(0,0,664,464,#FFFFFF)", "Text(0,0,#000000/#FFFFFF,one)", "Text(0,16,#000000/#FFFFFF,two)",
                               "Text(0,32,#000000/#FFFFFF,x)",
                               "Text(0,48,#7F7F7F/#FFFFFF,── ボードをリセットしました 08:00:01.500 ──)",
                               "Text(-104,0,#7F7F7F/#FFFFFF,08:00:00.000)", "Text(-104,16,#7F7F7F/#FFFFFF,08:00:01.500)",
                               "Text(-104,32,#7F7F7F/#FFFFFF,08:00:01.500)", "Text(-104,48,#7F7F7F/#FFFFFF,08:00:01.500)",
                               "Text(-104,64,#7F7F7F/#FFFFFF,            )"}));
    t.view->SetTimeView(TimeView::Off);
    EXPECT_EQ(t.Paint().Origin(), (CPoint{0, 0}));
    EXPECT_EQ(t.Window().Caret().pos, (CPoint{0, 64}));
}

}  // namespace
