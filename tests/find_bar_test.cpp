// The find bar in the view: opening and closing it, the text it shows, stepping through the
// matches with the view scrolled to each, the highlights, and the count made a slice at a
// time from the event loop while the buffer keeps changing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TerminalFixture.h"
#include "platform/Cp932.h"
#include "platform/headless/RecordingDC.h"
#include "res/ResourceIds.h"
#include "res/ToolBar.h"

namespace {

using Texts = std::vector<std::string>;

class FindFixture : public TerminalFixture {
public:
    explicit FindFixture(TerminalOptions options = {}) : TerminalFixture(options) { host->Command(ID_FIND); }
    // Lets the count run to its end.
    void CountAll() { platform.Loop().AdvanceClock(1000); }
    std::string Status() { return Utf8FromCp932(host->FindStatus()); }
    int CurrentLine() { return view->Find().Current() ? view->Find().Current()->line : -1; }
    bool LineInView(int line) {
        const int top = view->GetScrollPosition().y / 16;
        return line >= top && line < top + view->GetClientRect().Height() / 16;
    }
    // The texts drawn on a highlight: "x,y,colour:text".
    Texts Highlights() {
        const CRecordingDC dc = Paint();  // the ops belong to it
        Texts found;
        for (const std::string& op : dc.Ops())
            if (op.find("/#FFEB00,") != std::string::npos || op.find("/#FF8C00,") != std::string::npos) found.push_back(op);
        return found;
    }
};

// Lines: "Error one", "no problem", "ERROR two", "errors", then the empty current line.
TEST(FindBar, ShowsThePlaceAndCountOrWhyNot) {
    struct Case {
        const char* pattern;
        bool regex;
        bool matchCase;
        const char* status;  // UTF-8; "" for none
    };
    const Case cases[] = {
        {"error", false, false, "1 / 3 件"},
        {"error", false, true, "1 / 1 件"},
        {"err.r+", true, false, "1 / 3 件"},
        {"panic", false, false, "見つかりません"},
        {"", false, false, ""},
        {"ERR(", true, false, "正規表現の誤り (4 文字目): missing closing parenthesis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        FindFixture t;
        t.Out("Error one\r\nno problem\r\nERROR two\r\nerrors\r\n");
        t.host->FindType(c.pattern, c.regex, c.matchCase);
        t.CountAll();
        EXPECT_EQ(t.Status(), c.status);
    }
}

TEST(FindBar, OpensFromTheMenuAndItsChordAndEscapeClosesIt) {
    TerminalFixture t;
    const auto& keys = Accelerators();
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const CAccelerator& a) {
        return a.key == 'F' && a.ctrl && a.shift && !a.alt && a.command == ID_FIND;
    }));
    EXPECT_TRUE(t.frame.TranslateAccelerator(ID_FIND));
    ASSERT_TRUE(t.host->FindBarShown());
    EXPECT_EQ(Utf8FromCp932(t.host->FindBarTexts().label), "検索:");

    t.Out("abcb\r\n");
    t.host->FindType("b");
    t.host->FindEscape();
    EXPECT_FALSE(t.host->FindBarShown());
    EXPECT_FALSE(t.view->Find().Active());
}

TEST(FindBar, DrawsEveryMatchInViewAndTheCurrentOneApart) {
    FindFixture t;
    t.Out("abcb\r\nxb\r\n");
    t.host->FindType("b");
    EXPECT_EQ(t.Highlights(),
              (Texts{"Text(8,0,#000000/#FF8C00,b)", "Text(24,0,#000000/#FFEB00,b)", "Text(8,16,#000000/#FFEB00,b)"}));
    t.host->FindEnter();
    t.host->FindEnter();
    EXPECT_EQ(t.Highlights(),
              (Texts{"Text(8,0,#000000/#FFEB00,b)", "Text(24,0,#000000/#FFEB00,b)", "Text(8,16,#000000/#FF8C00,b)"}));
    t.host->FindEscape();
    EXPECT_TRUE(t.Highlights().empty());
}

// Three matches among 100 lines; the view shows the last 30.
TEST(FindBar, EnterAndShiftEnterStepRoundTheBufferAndScrollEachIntoView) {
    FindFixture t;
    for (int i = 0; i < 100; ++i) t.Out(i == 10 || i == 50 || i == 90 ? "match\r\n" : "filler\r\n");
    t.host->FindType("match");
    EXPECT_EQ(t.CurrentLine(), 90);  // the first from the top of the view on
    EXPECT_TRUE(t.LineInView(90));

    struct Step {
        bool back;
        int line;
        const char* status;
    };
    const Step steps[] = {{false, 10, "1 / 3 件"}, {false, 50, "2 / 3 件"}, {true, 10, "1 / 3 件"}, {true, 90, "3 / 3 件"}};
    t.CountAll();
    for (const Step& s : steps) {
        t.host->FindEnter(s.back);
        EXPECT_EQ(t.CurrentLine(), s.line);
        EXPECT_TRUE(t.LineInView(s.line));
        EXPECT_EQ(t.Status(), s.status);
    }
}

// 12000 lines of 80 bytes: more than one slice of the count.
TEST(FindBar, CountsInSlicesWhileOutputGoesOn) {
    FindFixture t(TerminalOptions{80, 20000});
    const std::string filler(74, '.');
    std::string chunk;
    for (int i = 0; i < 12000; ++i) chunk += "line " + filler + "\r\n";
    t.Out(chunk);
    t.host->FindType("LINE");
    EXPECT_EQ(t.Status(), "- / 0 件以上");  // nothing counted before the event loop runs
    t.platform.Loop().AdvanceClock(1);
    const std::string partial = t.Status();
    EXPECT_NE(partial.find("件以上"), std::string::npos) << partial;

    t.Out("line\r\nline\r\n");  // arrives between two slices
    t.CountAll();
    EXPECT_EQ(t.Status(), "11972 / 12002 件");  // found from the top of the view on
    EXPECT_FALSE(t.platform.Loop().HasTimers());  // the count's timer stops once it is done
}

// 30000 lines of 80 bytes, the only match on line 29000, just above the view at the bottom:
// the find goes round the buffer's end in slices from the event loop and shows the match then.
TEST(FindBar, FindsInSlicesAndShowsTheMatchWhenFound) {
    FindFixture t(TerminalOptions{80, 40000});
    std::string chunk;
    for (int i = 0; i < 30000; ++i) chunk += (i == 29000 ? "needle " : "hay... ") + std::string(71, '.') + "\r\n";
    t.Out(chunk);
    t.host->FindType("needle");
    EXPECT_EQ(t.CurrentLine(), -1);  // not found in the first slice
    EXPECT_TRUE(t.platform.Loop().HasTimers());
    t.CountAll();
    EXPECT_EQ(t.CurrentLine(), 29000);
    EXPECT_TRUE(t.LineInView(29000));
    EXPECT_EQ(t.Status(), "1 / 1 件");
    EXPECT_FALSE(t.platform.Loop().HasTimers());
}

// A regular expression that backtracks without end gives up on its first line of a's (and
// a last character that is none) and ends the search: the bar says so, nothing is
// highlighted, nothing is left to run.
TEST(FindBar, APatternTooComplexEndsTheSearchAndSaysSo) {
    FindFixture t;
    std::string chunk;
    for (int i = 0; i < 2000; ++i) chunk += std::string(77, 'a') + "!\r\n";
    t.Out(chunk);
    t.host->FindType("(a+)+$", true);
    EXPECT_EQ(t.Status(), "正規表現が複雑すぎます");
    EXPECT_FALSE(t.view->Find().Active());
    EXPECT_TRUE(t.Highlights().empty());
    EXPECT_FALSE(t.platform.Loop().HasTimers());
    t.host->FindEnter();
    EXPECT_EQ(t.CurrentLine(), -1);
    t.host->FindType("a{77}!", true);  // a pattern that is not too complex
    EXPECT_TRUE(t.LineInView(t.CurrentLine()));
}

TEST(FindBar, FollowsLinesDroppedAtTheTopAndAClearedBuffer) {
    FindFixture t(TerminalOptions{80, 10});
    t.Out("a\r\nmatch 1\r\nb\r\nmatch 2\r\n");
    t.host->FindType("match");
    t.host->FindEnter();
    EXPECT_EQ(t.CurrentLine(), 3);
    t.Out("c\r\nd\r\ne\r\nf\r\ng\r\nmatch 3\r\n");  // one line dropped at the top
    t.CountAll();
    EXPECT_EQ(t.CurrentLine(), 2);
    EXPECT_EQ(t.Status(), "2 / 3 件");

    t.view->ClearBuffer();
    t.CountAll();
    EXPECT_EQ(t.Status(), "見つかりません");
    EXPECT_EQ(t.CurrentLine(), -1);
}

}  // namespace
