// The terminal font and its cell, the font, colour and buffer dialogs, and refresh.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "TerminalFixture.h"
#include "platform/headless/RecordingDC.h"

namespace {

TEST(DisplaySettings, DefaultFontIsTerminalTenPointsAtMinusThirteenPixels) {
    TerminalFixture t;
    EXPECT_STREQ(t.view->LogFont().lfFaceName, "Terminal");
    EXPECT_EQ(t.view->LogFont().lfHeight, -13);
    EXPECT_EQ(t.view->LogFont().lfWeight, 200);
    // The width is 80 columns of 8-pixel cells.
    EXPECT_EQ(t.view->GetTotalSize(), (CSize{80 * 8, 16}));  // the lines that exist: none yet, one row
    EXPECT_EQ(t.view->GetPageSize(), (CSize{64, 32}));
    // One cell: 8 pixels wide and 16 high.
    EXPECT_EQ(t.view->GetLineSize(), (CSize{8, 16}));
}

TEST(DisplaySettings, UnknownOrWronglyCasedFaceFallsBackToFixedSys) {
    // A lower-case "terminal" is refused like an empty or unknown face, so the face name is
    // matched with its case.
    for (const char* face : {"terminal", "", "No Such Font"}) {
        TerminalFixture t;
        std::snprintf(t.view->Settings().m_szFontFace, sizeof t.view->Settings().m_szFontFace, "%s", face);
        t.view->CreateTerminalFont();
        EXPECT_STREQ(t.view->Settings().m_szFontFace, "FixedSys") << face;
        EXPECT_STREQ(t.view->LogFont().lfFaceName, "FixedSys");
        EXPECT_EQ(t.view->LogFont().lfCharSet, SHIFTJIS_CHARSET);  // the default font's other fields
    }
}

TEST(DisplaySettings, HugeBufferExtentsAreCappedAt32BitPixels) {
    TerminalOptions options;
    // 8 * (INT_MAX / 2) pixels does not fit in an int, so the width is capped at INT_MAX.
    options.lines = INT_MAX;
    options.columns = INT_MAX / 2;
    TerminalFixture t(options);
    // Columns by the setting; lines by those that exist (the same cap applies to them).
    EXPECT_EQ(t.view->GetTotalSize(), (CSize{INT_MAX, 16}));
    t.Out("still works\r\n");
    EXPECT_EQ(t.view->Buffer().Line(0), "still works");
}

TEST(DisplaySettings, FontDialogKeepsWholePointsAndRebuildsTheCell) {
    TerminalFixture t;
    LOGFONTA chosen{};
    std::strcpy(chosen.lfFaceName, "MS Gothic");
    chosen.lfCharSet = SHIFTJIS_CHARSET;
    chosen.lfWeight = 700;
    // 105 is in tenths of a point, 10.5 points, and is kept as a whole 10, which leaves the height
    // at -13.
    t.platform.Common().AnswerFont(CFontAnswer{chosen, 105, RGB(0, 0x80, 0)});
    // The new cell is 14 high, and both the line size and the caret height follow it.
    t.platform.FontSystem().SetCellSize(7, 14);
    t.view->ChangeFont();
    // The dialog opens on the current face with sizes from 6 to 24.
    EXPECT_EQ(t.platform.Common().Shown().back(), "Font(Terminal,6..24)");
    EXPECT_EQ(t.view->Settings().m_nFontSize, 10);
    EXPECT_EQ(t.view->LogFont().lfHeight, -13);
    EXPECT_EQ(t.view->LogFont().lfWeight, 700);  // the dialog's style lasts for this run
    EXPECT_STREQ(t.view->Settings().m_szFontFace, "MS Gothic");
    EXPECT_EQ(t.view->Settings().m_crText, RGB(0, 0x80, 0));
    EXPECT_EQ(t.view->GetLineSize(), (CSize{8, 14}));
    EXPECT_EQ(t.Window().Caret().height, 14);
}

TEST(DisplaySettings, CancelledFontDialogStillRecreatesTheCaretAndRepaints) {
    TerminalFixture t;
    // Clears the recorded operations, so only those made by ChangeFont are checked.
    t.Window().TakeOps();
    // No answer is scripted, so the dialog counts as cancelled.
    t.view->ChangeFont();
    EXPECT_STREQ(t.view->Settings().m_szFontFace, "Terminal");
    EXPECT_TRUE(t.Window().Caret().visible);
    EXPECT_EQ(t.Window().TakeOps().back(), "Invalidate(all)");
}

struct BufferCase {
    const char* name;
    const char* lines;
    const char* columns;
    const char* history;
    int focus;  // the field refused, 0 when accepted
};

// Items 1002, 1010 and 1016 are the lines, columns and history fields. When several fields are
// bad, focus goes to the earliest of them.
const BufferCase kBufferInputs[] = {
    {"Accepted", "600", "120", "10", 0},
    {"ZeroLines", "0", "120", "10", 1002},
    {"EmptyColumns", "500", "", "10", 1010},
    {"NotANumber", "500", "12x", "10", 1010},
    {"HistoryAboveItsLimit", "500", "100", "101", 1016},
    {"EarlierFieldFirst", "abc", "0", "0", 1002},
    {"NegativeLines", "-4", "100", "5", 1002},
};

class BufferDialog : public ::testing::TestWithParam<BufferCase> {};

TEST_P(BufferDialog, RefusesInvalidInputOnTheFirstBadField) {
    const BufferCase& c = GetParam();
    TerminalFixture t;
    bool refused = false;
    // 131 is the buffer dialog; the script types into all three fields and presses OK.
    t.platform.DialogBoxes().ScriptNext(131, [&](CHeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "バッファ設定");
        EXPECT_EQ(d.Text(1002), "500");
        EXPECT_EQ(d.Text(1010), "80");
        EXPECT_EQ(d.Text(1016), "5");
        d.Type(1002, c.lines);
        d.Type(1010, c.columns);
        d.Type(1016, c.history);
        d.Click(IDOK);
        // A dialog still open after OK means the input was refused.
        refused = !d.HasEnded();
        if (refused) {
            EXPECT_EQ(d.FocusedItem(), c.focus);
            // The refused field gets focus with its whole text selected.
            EXPECT_EQ(d.Selection(c.focus), std::make_pair(0, static_cast<int>(d.Text(c.focus).size())));
        }
    });
    t.view->ChangeBufferSettings();
    EXPECT_EQ(refused, c.focus != 0);
    const auto boxes = t.platform.Boxes().Boxes();
    if (c.focus != 0) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "入力が不正です");
        EXPECT_EQ(boxes[0].type, MB_ICONSTOP | MB_OK);
        // A refused dialog leaves the buffer at its 500 lines.
        EXPECT_EQ(t.view->Buffer().MaxLines(), 500);
    } else {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(t.view->Buffer().MaxLines(), 600);
        EXPECT_EQ(t.view->Settings().m_nColumns, 120);
        EXPECT_EQ(t.view->Settings().m_nHistoryMax, 10);
    }
}

// Prints the case by its name in gtest messages.
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, BufferDialog, ::testing::ValuesIn(kBufferInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplaySettings, FewerLinesEmptyTheBufferMoreOrOtherColumnsKeepIt) {
    struct Case {
        const char* lines;
        const char* columns;
        bool kept;
        int top;  // lines above the view: wider columns bring a horizontal bar and one row less
    };
    // 41 lines (40 plus the current line) in 30 rows leave 11 above the view; 120 columns add a
    // bar and take a row, which makes it 12.
    for (Case c : {Case{"400", "80", false, 0}, Case{"600", "80", true, 11}, Case{"500", "120", true, 12}}) {
        TerminalFixture t;
        for (int i = 0; i < 40; ++i) t.Out("text\r\n");
        t.platform.DialogBoxes().ScriptNext(131, [&](CHeadlessDialog& d) {
            d.Type(1002, c.lines);
            d.Type(1010, c.columns);
            d.Click(IDOK);
        });
        t.view->ChangeBufferSettings();
        EXPECT_EQ(t.view->Buffer().IsEmpty(), !c.kept) << c.lines << " " << c.columns;
        EXPECT_EQ(t.view->Buffer().LineCount(), c.kept ? 41 : 0);
        EXPECT_EQ(t.view->GetScrollPosition().y, c.top * 16);
        EXPECT_EQ(t.view->GetTotalSize().cy, (c.kept ? 41 : 1) * 16);  // the lines that exist
    }
}

TEST(DisplaySettings, CurrentLineComesIntoViewAsTheLastWholeRow) {
    struct Case {
        int lines;
        int top;
    };
    for (Case c : {Case{30, 1}, Case{29, 0}}) {  // 30 rows: line 30 scrolls one line, line 29 does not
        TerminalFixture t;
        for (int i = 0; i < c.lines; ++i) t.Out("x\r\n");
        // Scrolls to the top first, so the refresh has to bring the current line back: 31 lines in
        // 30 rows puts 1 above.
        t.view->ScrollToY(0);
        t.view->RefreshScreen();
        EXPECT_EQ(t.view->GetScrollPosition().y, c.top * 16) << c.lines;
        EXPECT_TRUE(t.Window().Caret().visible);
    }
}

TEST(DisplaySettings, BackgroundColourDialogCancelChangesNothing) {
    TerminalFixture t;
    // No colour answer is scripted, so this call is cancelled and white stays.
    t.view->ChangeBackColor();
    EXPECT_EQ(t.view->Settings().m_crBack, RGB(255, 255, 255));
    t.platform.Common().AnswerColor(RGB(1, 2, 3));
    t.view->ChangeBackColor();
    EXPECT_EQ(t.view->Settings().m_crBack, RGB(1, 2, 3));
    // The background is erased with the new colour's brush (0x00BBGGRR: #010203).
    CRecordingDC dc(t.view->GetClientRect());
    t.view->OnEraseBkgnd(dc);
    EXPECT_EQ(dc.Ops(), std::vector<std::string>{"Fill(0,0,664,480,#010203)"});  // no bar: no lines
}

}  // namespace
