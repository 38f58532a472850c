// Selection with the mouse, the copy and the paste commands.
#include "ConnectedFixture.h"
#include "net/SockClient.h"
#include "res/ResourceIds.h"
#include "res/ToolBar.h"

#include <algorithm>

namespace {

using Ops = std::vector<std::string>;

// Client point of cell (column, line) with 8 by 16 cells.
CPoint At(int column, int line) { return CPoint{column * 8 + 2, line * 16 + 5}; }

TEST(MouseToCell, RunOfLeadRangeBytesDecidesBySize) {
    TerminalFixture t;
    t.Out("\x82\x9f\x82\x9f");  // two characters whose trail bytes are in the lead range too
    t.Out("\r");               // stores the lead-range byte held back at the end of the chunk
    struct Case {
        int column;
        int expected;
    };
    for (Case c : {Case{3, 2}, Case{1, 0}, Case{4, 4}, Case{2, 2}, Case{9, 4}}) {
        EXPECT_EQ(t.view->MouseToCell(At(c.column, 0)).x, c.expected) << c.column;
    }
}

TEST(MouseToCell, BelowTheCurrentLineAndWithTheViewScrolled) {
    TerminalFixture t;
    t.Out("abc\r\nabcdefghij");
    EXPECT_EQ(t.view->MouseToCell(At(2, 9)), (CPoint{2, 1}));  // below: on the current line
    t.ScrollToX(8 * 5);                                       // scrolled five columns
    EXPECT_EQ(t.view->MouseToCell(At(1, 1)), (CPoint{6, 1}));
    t.view->ClearBuffer();
    EXPECT_EQ(t.view->MouseToCell(At(4, 0)), (CPoint{0, 0}));  // nothing is read while empty
}

TEST(Selection, DragRepaintsOnlyTheChangedStripsAndCopiesLfText) {
    TerminalFixture t;
    t.Out("line0\r\nline1\r\nline2\r\nthird line\r\nfourth\r\nfifth");
    t.view->OnLButtonDown(0, At(5, 3));
    EXPECT_TRUE(t.Window().HasCapture());
    t.Window().TakeOps();
    t.view->OnMouseMove(0, At(5, 3));  // same cell: nothing
    EXPECT_TRUE(t.Window().TakeOps().empty());
    t.view->OnMouseMove(0, At(2, 5));
    EXPECT_EQ(t.Window().TakeOps(), (Ops{"Invalidate(40,48,98,74)", "Invalidate(0,64,66,90)", "Invalidate(0,80,26,106)"}));
    t.view->OnLButtonUp(0, At(2, 5));
    EXPECT_FALSE(t.Window().HasCapture());
    t.view->CopySelection();
    EXPECT_EQ(t.platform.ClipboardText().SystemText(), std::string(" line\nfourth\nfi"));
}

// At the end of the buffer the top row is cut (the client is no whole number of rows): the
// cell under the pointer and the strips repainted are those of the rows as drawn, not of
// rows counted from the window's top.
TEST(Selection, StripsFollowTheRowsOfAViewScrolledByPartOfARow) {
    TerminalOptions options;
    options.viewHeight = 100;
    TerminalFixture t(options);
    for (int i = 0; i < 20; ++i) t.Out("line " + std::to_string(i) + "\r\n");
    t.Out("last");
    const int y = t.view->GetScrollPosition().y;
    ASSERT_NE(y % 16, 0);
    auto at = [&](int column, int line) { return CPoint{column * 8 + 2, line * 16 - y + 5}; };
    t.view->OnLButtonDown(0, at(1, 18));
    t.Window().TakeOps();
    t.view->OnMouseMove(0, at(2, 19));
    const int top18 = 18 * 16 - y;
    EXPECT_EQ(t.Window().TakeOps(), (Ops{"Invalidate(8," + std::to_string(top18) + ",74," + std::to_string(top18 + 26) + ")",
                                         "Invalidate(0," + std::to_string(top18 + 16) + ",26," + std::to_string(top18 + 42) + ")"}));
}

TEST(Selection, TabLinesSelectTheCellsOnScreen) {
    TerminalFixture t;
    t.Out("a\tb\tc");  // a at column 0, b at 4, c at 8
    EXPECT_EQ(t.view->MouseToCell(At(8, 0)), (CPoint{4, 0}));  // c can be selected
    EXPECT_EQ(t.view->MouseToCell(At(6, 0)), (CPoint{3, 0}));  // inside the second tab
    t.view->OnLButtonDown(0, At(4, 0));
    t.Window().TakeOps();
    t.view->OnMouseMove(0, At(5, 0));
    EXPECT_EQ(t.Window().TakeOps(), (Ops{"Invalidate(32,0,50,26)"}));  // b's cell, not column 2
    t.view->OnLButtonUp(0, At(5, 0));
    t.view->CopySelection();
    EXPECT_EQ(t.platform.ClipboardText().SystemText(), std::string("b"));
}

TEST(Selection, CopiedStrayLeadByteConvertsAloneAndKeepsTheNextByte) {
    struct Case {
        const char* output;
        CPoint end;
        const char* copied;
    };
    for (Case c : {Case{"X\x82\r\nY", CPoint{1, 1}, "X\uFFFD\nY"}, Case{"A\x82 BCD", CPoint{6, 0}, "A\uFFFD BCD"}}) {
        TerminalFixture t;
        t.Out(c.output);
        t.view->OnLButtonDown(0, At(0, 0));
        t.view->OnLButtonUp(0, At(c.end.x, c.end.y));
        t.view->CopySelection();
        EXPECT_EQ(t.platform.ClipboardText().SystemText(), std::string(c.copied)) << c.output;
    }
}

TEST(Selection, PressOnASecondByteAnchorsBeforeTheCharacter) {
    TerminalFixture t;
    t.Out("ab\x82\xa0" "cd");
    t.view->OnLButtonDown(0, At(3, 0));
    t.view->OnLButtonUp(0, At(5, 0));
    EXPECT_EQ(t.view->SelectionText(), "\x82\xa0" "c");
}

TEST(Selection, ClickWithoutDragLeavesTheClipboardAlone) {
    TerminalFixture t;
    t.Out("abc");
    t.platform.ClipboardText().SetSystemText("before");
    t.view->OnLButtonDown(0, At(1, 0));
    t.view->OnLButtonUp(0, At(1, 0));
    t.view->CopySelection();
    EXPECT_EQ(t.platform.ClipboardText().SystemText(), std::string("before"));
}

TEST(Selection, NewPressClearsTheOldHighlight) {
    TerminalFixture t;
    t.Out("abc");
    t.view->OnLButtonDown(0, At(0, 0));
    t.view->OnLButtonUp(0, At(2, 0));
    t.Window().TakeOps();
    t.view->OnLButtonDown(0, At(1, 0));
    EXPECT_EQ(t.Window().TakeOps(), Ops{"Invalidate(all)"});
    EXPECT_EQ(t.view->SelectionText(), "");
}

TEST(Selection, DraggingOutsideScrollsTheView) {
    TerminalFixture t;
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line\r\n";
    t.Out(text);
    t.view->OnLButtonDown(0, At(1, 10));
    const int before = t.view->GetScrollPosition().y;
    t.view->OnMouseMove(0, CPoint{10, -5});
    EXPECT_EQ(t.view->GetScrollPosition().y, before - 32);  // one page: two lines
}

// Accelerator keys: Copy takes them only while text is selected (Ctrl+C is the board's
// interrupt otherwise); commands the menus do not offer never take them.
TEST(Accelerators, CopyTakesItsKeysOnlyWhileTextIsSelected) {
    TerminalFixture t;
    t.Out("abc def");
    t.platform.ClipboardText().SetSystemText("before");
    EXPECT_FALSE(t.frame.TranslateAccelerator(ID_EDIT_COPY));
    EXPECT_EQ(t.platform.ClipboardText().SystemText(), std::string("before"));
    t.view->OnLButtonDown(0, At(4, 0));
    t.view->OnMouseMove(0, At(7, 0));
    t.view->OnLButtonUp(0, At(7, 0));
    EXPECT_TRUE(t.frame.TranslateAccelerator(ID_EDIT_COPY));
    EXPECT_EQ(t.platform.ClipboardText().SystemText(), std::string("def"));
    t.view->OnLButtonDown(0, At(1, 0));  // a click ends the selection
    t.view->OnLButtonUp(0, At(1, 0));
    EXPECT_FALSE(t.frame.TranslateAccelerator(ID_EDIT_COPY));
    EXPECT_TRUE(t.frame.TranslateAccelerator(ID_EDIT_PASTE));  // Paste always
    // New, Open, Save, Print, Undo, Cut, next and previous pane.
    for (UINT id : {57600u, 57601u, 57603u, 57607u, 57643u, 57635u, 57680u, 57681u})
        EXPECT_FALSE(t.frame.TranslateAccelerator(id)) << id;
}

TEST(Selection, ReleasingASelectionMakesItThePrimarySelection) {
    TerminalFixture t;
    t.Out("abc def\r\nghi");
    t.view->OnLButtonDown(0, At(1, 0));
    t.view->OnLButtonUp(0, At(1, 0));  // a click selects nothing: the primary selection stays
    EXPECT_EQ(t.platform.ClipboardText().SystemText(EClipboard::PrimarySelection), std::nullopt);
    t.view->OnLButtonDown(0, At(4, 0));
    t.view->OnMouseMove(0, At(2, 1));
    t.view->OnLButtonUp(0, At(2, 1));
    EXPECT_EQ(t.platform.ClipboardText().SystemText(EClipboard::PrimarySelection), std::string("def\ngh"));
    EXPECT_EQ(t.platform.ClipboardText().SystemText(), std::nullopt);  // the clipboard only on Copy
}

// Shift+Page Up, Page Down, Home and End scroll the view; the keys are the frame's, so they
// never reach the board. 100 lines, 30 rows in view.
TEST(ScrollKeys, PageAndEndsOfTheBuffer) {
    TerminalFixture t;
    for (int i = 0; i < 100; ++i) t.Out("line\r\n");
    struct Step {
        UINT key;
        UINT command;
        int top;  // the top row afterwards
    };
    const Step steps[] = {{VK_PRIOR, ID_SCROLL_PAGE_UP, 41}, {VK_PRIOR, ID_SCROLL_PAGE_UP, 11}, {VK_PRIOR, ID_SCROLL_PAGE_UP, 0},
                          {VK_NEXT, ID_SCROLL_PAGE_DOWN, 30}, {VK_END, ID_SCROLL_CURRENT, 71}, {VK_HOME, ID_SCROLL_OLDEST, 0}};
    const auto& keys = Accelerators();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const CAccelerator& a) {
            return a.key == s.key && !a.ctrl && a.shift && !a.alt && a.command == s.command;
        }));
        EXPECT_TRUE(t.frame.TranslateAccelerator(s.command));
        EXPECT_EQ(t.view->GetScrollPosition().y, s.top * 16);
    }
}

class Paste : public ConnectedFixture {};

TEST_F(Paste, SendsTheClipboardInOnePieceOnceUnmappableCharactersAreAccepted) {
    Connect();
    t.view->Settings().m_nPastePace = kPastePaceAtOnce;
    t.platform.ClipboardText().SetSystemText("日本\r\n😀x");
    t.view->PasteText();
    EXPECT_EQ(server.Read(9), "\x93\xfa\x96{\r\n?x");
    const auto boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "次の文字は Shift_JIS で表せません:\nU+1F600\n\"?\" として送りますか？");
    EXPECT_EQ(t.view->InputLine(), "\x93\xfa\x96{\r\n?x");
}

TEST_F(Paste, EmptyOrMissingTextDoesNothing) {
    Connect();
    t.platform.ClipboardText().SetSystemText(std::nullopt);
    t.view->PasteText();
    t.platform.ClipboardText().SetSystemText("");
    t.view->PasteText();
    EXPECT_EQ(server.Read(1, 200), "");
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
}

TEST_F(Paste, SeveralMegabytesArriveWhole) {
    Connect();
    std::string big;
    while (big.size() < (4u << 20)) big += "0123456789abcdef\r\n";
    t.platform.ClipboardText().SetSystemText(big);
    t.view->PasteText();
    const std::string received = Receive(big.size());
    EXPECT_EQ(received.size(), big.size());
    EXPECT_TRUE(received == big);
}

// A paste is sent whole or not at all: one larger than what may wait to be sent (64 MiB, less
// what waits already) is refused before a byte leaves, and says so.
TEST_F(Paste, TooLargeForWhatMayWaitIsRefusedAndSendsNothing) {
    Connect();
    const auto paste = [&](size_t bytes, char fill) {
        t.platform.ClipboardText().SetSystemText(std::string(bytes, fill));
        t.view->PasteText();
    };
    const auto refusal = [](size_t bytes, size_t room) {
        return "貼り付けるテキストが大きすぎます (" + std::to_string(bytes) + " バイト、上限 " + std::to_string(room) +
               " バイト)。\n何も送信していません。";
    };
    paste((64u << 20) + 1, 'x');
    EXPECT_EQ(server.Read(1, 200), "");
    EXPECT_EQ(t.view->InputLine(), "");
    auto boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, refusal((64u << 20) + 1, 64u << 20));

    paste(40u << 20, 'a');  // the peer reads nothing yet: most of it waits
    const size_t room = t.view->Session().Connection()->SendRoom();
    ASSERT_LT(room, 64u << 20);
    paste(room + 1, 'b');
    boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, refusal(room + 1, room));
    const std::string received = Receive((40u << 20) + 1);
    EXPECT_EQ(received.size(), 40u << 20);
    EXPECT_EQ(received.find_first_not_of('a'), std::string::npos);
}

}  // namespace
