// The input history: what Enter records and what F3, F5 and F7 send.
#include "ConnectedFixture.h"
#include "platform/Cp932.h"

namespace {

class History : public ConnectedFixture {
protected:
    explicit History(TerminalOptions options = {}) : ConnectedFixture(options) {}
    void SetUp() override {
        Connect();
        Echo("board> ");
    }
    std::vector<std::string> Entries() const { return t.view->History(); }
    // Echoes what the terminal sent as a board's line editor does.
    void EchoSent(const std::string& sent) {
        std::string echo;
        for (char c : sent) echo += c == '\b' ? std::string("\b \b") : std::string(1, c);
        Echo(echo);
    }
};

TEST_F(History, KeepsTheNewestEntriesWithoutRepeatingTheNewest) {
    for (const char* line : {"a", "b", "c", "d", "e", "f"}) Enter(line);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"b", "c", "d", "e", "f"}));
    EXPECT_EQ(t.view->HistoryPos(), 4);
    for (const char* line : {"ls", "ls", "pwd", "ls"}) Enter(line);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"e", "f", "ls", "pwd", "ls"}));
    Type("\r");  // an empty input is not recorded
    EXPECT_EQ(Entries().back(), "ls");
}

TEST_F(History, F5WalksBackAndWrapsF3ResendsTheEntryJustEntered) {
    for (const char* line : {"a", "b", "c"}) Enter(line);
    Echo("board> ");
    Key(VK_F3);
    EXPECT_EQ(server.Read(1), "c");
    EchoSent("c");
    // Each recall first erases the echo of the previous one.
    std::vector<std::string> sent;
    for (int i = 0; i < 4; ++i) {
        Key(VK_F5);
        sent.push_back(server.Read(2));
        EchoSent(sent.back());
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"\bc", "\bb", "\ba", "\bc"}));
}

TEST_F(History, RecallErasesWhatWasTypedOnTheLine) {
    Enter("ls");
    Echo("board> ");
    Type("xy");
    EchoSent(server.Read(2));
    Key(VK_F3);
    EXPECT_EQ(server.Read(4), "\b\bls");
    EXPECT_EQ(t.view->InputLine(), "ls");
}

TEST_F(History, OtherKeysResetTheRecallPosition) {
    for (const char* line : {"a", "b", "c"}) Enter(line);
    Key(VK_F5);
    Key(VK_F5);
    EXPECT_EQ(t.view->HistoryPos(), 0);
    Key(VK_LEFT);
    EXPECT_EQ(t.view->HistoryPos(), 2);
}

TEST_F(History, F7ListsTheEntriesAndSendsTheChosenOne) {
    for (const char* line : {"a", "b: c", "d"}) Enter(line);
    Echo("board> ");
    t.platform.DialogBoxes().ScriptNext(135, [](CHeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "入力履歴");
        EXPECT_EQ(d.Items(1018), (std::vector<std::string>{"1: a", "2: b: c", "3: d"}));
        EXPECT_EQ(d.CurSel(1018), 2);
        d.Select(1018, 1);
        d.Click(IDOK);
    });
    Key(VK_F7);
    EXPECT_EQ(server.Read(4), "b: c");
    t.platform.DialogBoxes().ScriptNext(135, [](CHeadlessDialog& d) { d.Click(IDCANCEL); });
    Key(VK_F7);
    EXPECT_EQ(server.Read(1, 200), "");
}

TEST_F(History, RecallIsOffWhileTheBufferIsEmpty) {
    Enter("a");
    t.view->ClearBuffer();
    Key(VK_F3);
    EXPECT_EQ(server.Read(1, 200), "");
}

TEST_F(History, FewerEntriesKeepTheNewest) {
    for (const char* line : {"a", "b", "c", "d", "e"}) Enter(line);
    t.platform.DialogBoxes().ScriptNext(131, [](CHeadlessDialog& d) {
        d.Type(1016, "2");
        d.Click(IDOK);
    });
    t.view->ChangeBufferSettings();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(t.view->HistoryPos(), 1);
}

TEST_F(History, PastedTextAndEnterBecomeOneEntry) {
    Type("echo ");
    t.platform.ClipboardText().SetSystemText("one\r\ntwo");
    t.view->PasteText();
    EXPECT_EQ(server.Read(13), "echo one\r\ntwo");
    Type("\r");
    EXPECT_EQ(Entries().back(), "echo one\r\ntwo");
}

// A history entry of megabytes (a large paste entered) is listed by its first 200 bytes,
// whole characters only, and its size; chosen, it is sent whole.
TEST_F(History, F7ListsLongEntriesShortenedAndSendsThemWhole) {
    const std::string big = std::string(199, 'x') + "\x82\xa0" + std::string(5u << 20, 'y');
    Enter("short");
    t.platform.ClipboardText().SetSystemText(Utf8FromCp932(big));
    t.view->PasteText();
    Type("\r");
    EXPECT_EQ(Receive(big.size() + 1).size(), big.size() + 1);
    Echo("board> ");
    t.platform.DialogBoxes().ScriptNext(135, [&](CHeadlessDialog& d) {
        EXPECT_EQ(d.Items(1018), (std::vector<std::string>{"1: short", "2: " + std::string(199, 'x') + " ... (5243081 バイト)"}));
        d.Select(1018, 1);
        d.Click(IDOK);
    });
    Key(VK_F7);
    EXPECT_TRUE(Receive(big.size()) == big);
}

// A board that echoes a backspace as "\b \b" leaves blanks behind the cursor where the
// screen moves the cursor back rather than deleting (escape sequences on): the board's line
// ends at the cursor all the same, and recall erases exactly the input typed on it.
class HistoryAfterErasingEcho : public History, public ::testing::WithParamInterface<bool> {
protected:
    HistoryAfterErasingEcho() : History(Options()) {}
    static TerminalOptions Options() {
        TerminalOptions options;
        options.escapeSequences = GetParam();
        return options;
    }
    void TypeEchoed(const std::string& bytes) {
        Type(bytes);
        EchoSent(server.Read(bytes.size()));
    }
};

TEST_P(HistoryAfterErasingEcho, F3ErasesOnlyWhatIsLeftOfTheTypedInput) {
    Echo("=> ");
    Enter("ls");
    Echo("=> ");
    TypeEchoed("abcd\b\b");
    Key(VK_F3);
    EXPECT_EQ(server.Read(4), "\b\bls");
}

TEST_P(HistoryAfterErasingEcho, F5ErasesEachRecalledEntryExactly) {
    Echo("=> ");
    for (const char* line : {"aa", "ls", "pwd", "ls"}) {
        Enter(line);
        Echo("=> ");
    }
    std::vector<std::string> sent;
    for (size_t size : {2, 5, 5, 4}) {
        Key(VK_F5);
        sent.push_back(server.Read(size));
        EchoSent(sent.back());
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"ls", "\b\bpwd", "\b\b\bls", "\b\baa"}));
    EXPECT_EQ(server.Read(1, 100), "");
    EXPECT_EQ(t.view->Buffer().Line(t.view->Buffer().CurLine()), "=> aa");
}

INSTANTIATE_TEST_SUITE_P(EscapeSequences, HistoryAfterErasingEcho, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace
