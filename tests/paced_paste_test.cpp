// Paste a board can swallow: the line-end rule, lines cut for pacing, the pacer on the
// test's clock (echo, delay, the echo's time limit, Escape, typed bytes held), the view's
// paste path (the question, the status, characters outside code page 932, the middle
// button), and the slow simulated boot loader that loses a plain paste and not a paced one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConnectedFixture.h"
#include "ScratchDir.h"
#include "SimulatorProcess.h"
#include "platform/Cp932.h"
#include "res/ResourceIds.h"
#include "platform/headless/HeadlessEventLoop.h"
#include "net/PastePacer.h"

namespace {

using Lines = std::vector<std::string>;

TEST(PasteLines, LineEndsAndTheCutIntoLines) {
    struct Case {
        const char* text;
        bool crForEachLineEnd;
        const char* sent;
        Lines lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc\rd", false, "a\r\nb\nc\rd", {"a\r\n", "b\n", "c\r", "d"}},
        {"a\r\nb\nc\rd", true, "a\rb\rc\rd", {"a\r", "b\r", "c\r", "d"}},
        {"one\n\n", true, "one\r\r", {"one\r", "\r"}},
        {"\r\n", false, "\r\n", {"\r\n"}},
        {"single", true, "single", {"single"}},
        {"\x82\xa0\n", true, "\x82\xa0\r", {"\x82\xa0\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string sent = ApplyPasteLineEnds(c.text, c.crForEachLineEnd);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(SplitPasteLines(sent), c.lines);
    }
}

class Pacer : public ::testing::Test {
protected:
    void Receive(const std::string& bytes) { pacer.OnReceived(bytes.data(), static_cast<int>(bytes.size())); }

    CHeadlessEventLoop loop;
    Lines sent;
    int changes = 0;
    CPastePacer pacer{loop, [this](const std::string& bytes) { sent.push_back(bytes); }, [this] { ++changes; }};
};

TEST_F(Pacer, EachLineWaitsForTheWholeEchoOfTheLineBefore) {
    pacer.Start({"ver\r", "help\r", "\r", "ver"}, 0);
    EXPECT_EQ(sent, Lines{"ver\r"});
    Receive("ve");
    Receive("r\r\nKestrel2 1.0\r\nboard> ");  // the echo split across chunks
    EXPECT_EQ(sent, (Lines{"ver\r", "help\r"}));
    // The board's answer to the line before names "ver"; "help" is not echoed yet.
    Receive("unknown command: ver\r\n");
    EXPECT_EQ(sent.size(), 2u);
    Receive("help\r\n");
    Receive("\r\n");  // an empty line: its line end's echo
    EXPECT_EQ(sent, (Lines{"ver\r", "help\r", "\r", "ver"}));
    EXPECT_FALSE(pacer.Active());
    EXPECT_EQ(pacer.Sent(), 4);
    EXPECT_FALSE(pacer.WasStopped());
}

TEST_F(Pacer, ABoardThatEchoesNothingHoldsEachLineForTheTimeLimitOnly) {
    pacer.Start({"a\r", "b\r"}, 0);
    loop.AdvanceClock(CPastePacer::kEchoTimeoutMs - 1);
    EXPECT_EQ(sent.size(), 1u);
    loop.AdvanceClock(1);
    EXPECT_EQ(sent, (Lines{"a\r", "b\r"}));
    EXPECT_FALSE(loop.HasTimers());
}

TEST_F(Pacer, PacedByTimeTheEchoDoesNotCount) {
    pacer.Start({"a\r", "b\r", "c\r"}, 300);
    Receive("a\r\n");
    EXPECT_EQ(sent.size(), 1u);
    loop.AdvanceClock(300);
    EXPECT_EQ(sent.size(), 2u);
    loop.AdvanceClock(300);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_FALSE(pacer.Active());
}

TEST_F(Pacer, StopDropsTheRestAndTypedBytesWaitUntilTheEnd) {
    pacer.Start({"a\r", "b\r", "c\r"}, 0);
    pacer.Hold("x");
    pacer.Hold("y\r");
    Receive("a");
    pacer.Stop();
    EXPECT_EQ(sent, (Lines{"a\r", "b\r"}));
    EXPECT_TRUE(pacer.WasStopped());
    EXPECT_EQ(pacer.Sent(), 2);
    EXPECT_EQ(pacer.Total(), 3);
    EXPECT_EQ(pacer.TakeHeld(), "xy\r");
    loop.AdvanceClock(10000);
    EXPECT_EQ(sent.size(), 2u);
}

class ViewPaste : public ConnectedFixture {
protected:
    void SetUp() override {
        Connect();
        t.view->Settings().m_nPastePace = kPastePaceAlways;
    }
    std::string Pane0() { return Utf8FromCp932(t.host->GetPaneText(0)); }
};

TEST_F(ViewPaste, ALineAtATimeWithProgressAndTypedKeysAfterIt) {
    t.platform.ClipboardText().SetSystemText("one\ntwo\nthree");
    t.view->Settings().m_nPasteLineEnds = 1;
    t.view->PasteText();
    EXPECT_EQ(server.Read(4), "one\r");
    EXPECT_EQ(Pane0(), "貼り付け中 1 / 3 行 (Esc で中止)");
    Type("z");  // held: nothing goes out between the lines
    EXPECT_EQ(server.Read(1, 200), "");
    Echo("one\r\n");
    EXPECT_EQ(server.Read(4), "two\r");
    Echo("two\r\n");
    EXPECT_EQ(server.Read(6), "threez");
    EXPECT_EQ(Pane0(), "3 行を貼り付けました");
    EXPECT_FALSE(t.view->Session().IsPasting());
    EXPECT_EQ(t.view->InputLine(), "one\rtwo\rthreez");
}

TEST_F(ViewPaste, EscapeStopsTheRest) {
    t.platform.ClipboardText().SetSystemText("a\nb\nc\n");
    t.view->PasteText();
    EXPECT_EQ(server.Read(2), "a\n");
    Type("\x1b");
    Echo("a\r\n");
    EXPECT_EQ(server.Read(1, 200), "");
    EXPECT_EQ(Pane0(), "貼り付けを中止しました (1 / 3 行)");
    Type("q");  // typing goes to the board again
    EXPECT_EQ(server.Read(1), "q");
}

TEST_F(ViewPaste, TheQuestionDecidesAndCancelSendsNothing) {
    t.view->Settings().m_nPastePace = kPastePaceAsk;
    t.platform.ClipboardText().SetSystemText("a\nb\n");
    struct Case {
        int answer;
        const char* sent;
        bool pasting;
    };
    for (const Case& c : {Case{IDCANCEL, "", false}, Case{IDNO, "a\nb\n", false}, Case{IDYES, "a\n", true}}) {
        SCOPED_TRACE(c.answer);
        t.platform.Boxes().ScriptAnswer(c.answer);
        t.view->PasteText();
        EXPECT_EQ(server.Read(std::string(c.sent).size(), 200), c.sent);
        EXPECT_EQ(t.view->Session().IsPasting(), c.pasting);
        const auto boxes = t.platform.Boxes().TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "貼り付ける文字列は 2 行あります。1 行ずつ送りますか？\n(いいえ: まとめて送ります)");
    }
    // A single line is never asked about.
    Type("\x1b");
    t.platform.ClipboardText().SetSystemText("single\n");
    t.view->PasteText();
    EXPECT_EQ(server.Read(7), "single\n");
    EXPECT_TRUE(t.platform.Boxes().TakeBoxes().empty());
}

TEST_F(ViewPaste, CharactersOutsideCodePage932AreListedBeforeAnythingIsSent) {
    // Each of one, two, three and four bytes in UTF-8 (U+0905 of the three-byte characters
    // whose first byte is 0xE0) goes as one "?" and is listed once.
    t.platform.ClipboardText().SetSystemText("é😀x😀अ");
    for (int answer : {IDCANCEL, IDOK}) {
        t.platform.Boxes().ScriptAnswer(answer);
        t.view->PasteText();
        const auto boxes = t.platform.Boxes().TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "次の文字は Shift_JIS で表せません:\nU+00E9 U+1F600 U+0905\n\"?\" として送りますか？");
        EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_OKCANCEL);
        EXPECT_EQ(server.Read(5, 200), answer == IDOK ? "??x??" : "");
    }
}

// A NUL is no character a board line editor takes: each is dropped, the text after it goes.
TEST_F(ViewPaste, NulsAreDroppedAndTheTextAfterThemSent) {
    t.view->Settings().m_nPastePace = kPastePaceAtOnce;
    t.platform.ClipboardText().SetSystemText(std::string("ver\0\r\0\0help\r", 12));
    t.view->PasteText();
    EXPECT_EQ(server.Read(9, 200), "ver\rhelp\r");
    EXPECT_EQ(t.view->InputLine(), "ver\rhelp\r");
    t.platform.ClipboardText().SetSystemText(std::string("\0\0", 2));  // nothing left: nothing sent
    t.view->PasteText();
    EXPECT_EQ(server.Read(1, 200), "");
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
}

TEST_F(ViewPaste, TheMiddleButtonPastesThePrimarySelection) {
    t.platform.ClipboardText().SetSystemText("clipboard");
    t.platform.ClipboardText().SetSystemText("ver\n", EClipboard::PrimarySelection);
    t.view->OnMButtonDown(0, CPoint{10, 10});
    EXPECT_EQ(server.Read(4), "ver\n");
}

TEST(PasteSettings, TheDialogSetsTheThreeValuesAndRefusesABadDelay) {
    TerminalFixture t;
    t.platform.DialogBoxes().ScriptNext(IDD_PASTE, [](CHeadlessDialog& d) {
        EXPECT_EQ(d.CurSel(IDC_PASTE_PACE), kPastePaceAsk);
        EXPECT_EQ(d.Text(IDC_PASTE_DELAY), "0");
        d.Select(IDC_PASTE_PACE, kPastePaceAlways);
        d.SetChecked(IDC_PASTE_CR, 1);
        for (const char* bad : {"", "12x", "-1", "60001"}) {
            d.Type(IDC_PASTE_DELAY, bad);
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded()) << bad;
        }
        d.Type(IDC_PASTE_DELAY, "250");
        d.Click(IDOK);
    });
    t.host->Command(ID_PASTE_SETTINGS);
    EXPECT_EQ(t.platform.Boxes().TakeBoxes().size(), 4u);
    const CSettingsRecord& s = t.view->Settings();
    EXPECT_EQ(s.m_nPastePace, kPastePaceAlways);
    EXPECT_EQ(s.m_nPasteDelay, 250);
    EXPECT_EQ(s.m_nPasteLineEnds, 1);
}

// A boot loader that takes one character a millisecond from a 128-byte buffer.
class SlowBoard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.Start(state.Path(), 0, {"--slow-editor", "1"}));
        std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
        t.view->Settings().m_nPort = sim.Port();
        ASSERT_NE(t.view->Session().ConnectTarget(), 0);
        ASSERT_TRUE(Loop().PumpUntil([&] { return t.view->Session().IsConnected() && BufferText().find("board> ") != std::string::npos; }));
        for (int i = 0; i < 8; ++i) paste += "paste-line-" + std::to_string(i) + "-abcdefghijklmnopqrstuvwxyz\n";
        t.platform.ClipboardText().SetSystemText(paste);
    }
    void TearDown() override { sim.Stop(); }
    CHeadlessEventLoop& Loop() { return t.platform.Loop(); }
    std::string BufferText() {
        std::string text;
        for (int i = 0; i < t.view->Buffer().LineCount(); ++i) text += t.view->Buffer().Line(i) + "\n";
        return text;
    }
    // The lines the board answered, once it has been quiet for a while.
    int Answered() {
        EXPECT_TRUE(Loop().PumpIdle(600)) << "the event loop never went quiet";
        const std::string text = BufferText();
        int count = 0;
        for (int i = 0; i < 8; ++i)
            if (text.find("unknown command: paste-line-" + std::to_string(i) + "-abcdefghijklmnopqrstuvwxyz\n") != std::string::npos)
                ++count;
        return count;
    }

    ScratchDir state;
    SimulatorProcess sim;
    TerminalFixture t;
    std::string paste;
};

TEST_F(SlowBoard, APlainPasteLosesLinesAPacedOneNone) {
    t.view->Settings().m_nPastePace = kPastePaceAtOnce;
    t.view->PasteText();
    EXPECT_LT(Answered(), 8);

    t.view->ClearBuffer();
    t.view->OnChar('\r', 1, 0);  // a fresh line after what was lost
    t.view->Settings().m_nPastePace = kPastePaceAlways;
    t.view->PasteText();
    ASSERT_TRUE(Loop().PumpUntil([&] { return !t.view->Session().IsPasting(); }, 10000));
    EXPECT_EQ(Answered(), 8);
}

}  // namespace
