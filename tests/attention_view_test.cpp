// Lines that call for attention in the view: the dialog (rows, regex boxes, a bad regex
// refused, the colour), the settings it fills, the count since the mark in its status pane,
// the jump to the next such line, and the colour on screen.
#include <gtest/gtest.h>

#include <string>

#include "TerminalFixture.h"
#include "app/SettingsTable.h"
#include "platform/Cp932.h"
#include "platform/headless/RecordingDC.h"
#include "res/ResourceIds.h"
#include "terminal/AttentionDlg.h"

namespace {

using Texts = std::vector<std::string>;

class AttentionFixture : public TerminalFixture {
public:
    // The user fills rows (text, regex) in the dialog and presses OK.
    void Configure(std::vector<std::pair<std::string, bool>> rows, COLORREF colour = RGB(220, 0, 0)) {
        platform.Common().AnswerColor(colour);
        platform.DialogBoxes().ScriptNext(IDD_ATTENTION, [rows](CHeadlessDialog& d) {
            for (size_t i = 0; i < rows.size(); ++i) {
                d.Type(IDC_ATTENTION_PATTERN + static_cast<int>(i), rows[i].first);
                d.SetChecked(IDC_ATTENTION_REGEX + static_cast<int>(i), rows[i].second ? 1 : 0);
            }
            d.Click(IDC_ATTENTION_COLOUR);
            d.Click(IDOK);
        });
        host->Command(ID_ATTENTION);
    }
    std::string Pane() { return Utf8FromCp932(host->GetPaneText(3)); }
    // The texts drawn in a colour other than the text colour: "Text(x,y,#fg/#bg,text)".
    Texts Coloured() {
        const CRecordingDC dc = Paint();  // the ops belong to it
        Texts found;
        for (const std::string& op : dc.Ops())
            if (op.rfind("Text(", 0) == 0 && op.find(",#000000/") == std::string::npos) found.push_back(op);
        return found;
    }
};

TEST(Attention, NoPatternsByDefaultNothingCountedOrDrawn) {
    AttentionFixture t;
    t.view->OnInitialUpdate();
    t.Out("panic: kernel\r\n");
    EXPECT_TRUE(t.view->Attention().Empty());
    EXPECT_EQ(t.Pane(), "");
    EXPECT_TRUE(t.Coloured().empty());
    EXPECT_FALSE(t.host->CommandState(ID_ATTENTION_NEXT).enabled);
    // Nothing of the feature is written to a store that never used it.
    for (const RegValue& v : SettingsToWrite(t.view->Settings(), true, InstanceSettings()))
        EXPECT_TRUE(v.name.rfind("ATTN", 0) != 0 && v.name.rfind("PASTE", 0) != 0) << v.name;
}

TEST(Attention, TheDialogFillsTheSettingsAndRefusesABadRegex) {
    AttentionFixture t;
    t.platform.DialogBoxes().ScriptNext(IDD_ATTENTION, [](CHeadlessDialog& d) {
        d.Type(IDC_ATTENTION_PATTERN + 1, "(oops");
        d.SetChecked(IDC_ATTENTION_REGEX + 1, 1);
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(d.FocusedItem(), IDC_ATTENTION_PATTERN + 1);
        d.Type(IDC_ATTENTION_PATTERN + 1, "oops|panic");
        d.Type(IDC_ATTENTION_PATTERN + 7, "エラー");
        d.Click(IDOK);
    });
    t.host->Command(ID_ATTENTION);
    const auto boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "2 行目の正規表現は使えません (5 文字目): missing closing parenthesis");
    const CSettingsRecord& s = t.view->Settings();
    EXPECT_STREQ(s.m_szAttention2, "oops|panic");
    EXPECT_EQ(std::string(s.m_szAttention8), Cp932FromUtf8("エラー"));
    EXPECT_EQ(s.m_nAttentionRegex, 2);
    EXPECT_EQ(Utf8FromCp932(AttentionPatternsOf(s)[7].text), "エラー");
}

TEST(Attention, CountsMatchingLinesSinceTheMarkAndDrawsThemInTheColour) {
    AttentionFixture t;
    t.Configure({{"panic", false}, {"^err[0-9]", true}}, RGB(0, 0, 255));
    EXPECT_EQ(t.Pane(), "注意 0");
    t.Out("Kernel PANIC\r\nerr1 here\r\nno err2\r\nok\r\npanic, unfinished");
    EXPECT_EQ(t.Pane(), "注意 2");  // the unfinished line is not counted yet
    EXPECT_EQ(t.Coloured(), (Texts{"Text(0,0,#0000FF/#FFFFFF,Kernel PANIC)", "Text(0,16,#0000FF/#FFFFFF,err1 here)",
                                   "Text(0,64,#0000FF/#FFFFFF,panic, unfinished)"}));
    t.host->Command(ID_ATTENTION_MARK);
    EXPECT_EQ(t.Pane(), "注意 0");
    t.Out("\r\n");
    EXPECT_EQ(t.Pane(), "注意 1");
}

// A pattern too complex to match is named in the dialog, in the row the user gave it.
TEST(Attention, ThePatternTooComplexIsNamedInTheDialog) {
    AttentionFixture t;
    t.Configure({{"panic", false}, {"", false}, {"(a+)+$", true}});
    t.Out(std::string(60, 'a') + "!\r\n");
    std::string note;
    t.platform.DialogBoxes().ScriptNext(IDD_ATTENTION, [&](CHeadlessDialog& d) {
        note = d.Text(IDC_ATTENTION_NOTE);
        d.Click(IDCANCEL);
    });
    t.host->Command(ID_ATTENTION);
    EXPECT_EQ(note, "複雑すぎて照合をやめた行: 3");
}

// Matches at lines 5 and 80 of 100; the view shows the last 30.
TEST(Attention, NextGoesRoundTheBufferScrollingEachIntoView) {
    AttentionFixture t;
    t.Configure({{"oops", false}});
    for (int i = 0; i < 100; ++i) t.Out(i == 5 || i == 80 ? "Oops\r\n" : "fine\r\n");
    const auto top = [&] { return t.view->GetScrollPosition().y / 16; };
    t.host->Command(ID_ATTENTION_NEXT);
    EXPECT_EQ(top(), 71);  // line 80 is in view already
    t.host->Command(ID_ATTENTION_NEXT);
    EXPECT_EQ(top(), 0);  // line 5, as near the middle as the top allows
    t.host->Command(ID_ATTENTION_NEXT);
    EXPECT_EQ(top(), 80 - 15);
}

}  // namespace
