// The terminal log: start, stop, clear and folder, and the file's exact bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "TerminalFixture.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    LogTest() {
        t.app.m_strInstanceKey = "X000N00";
        folder = t.dir.Path() + "/logs";
        ::mkdir(folder.c_str(), 0700);
        std::snprintf(t.frame.m_szLogFolder, sizeof t.frame.m_szLogFolder, "%s", folder.c_str());
    }
    std::string File() const { return folder + "/Kestrel2(X000N00).log"; }
    std::string Content() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Command(UINT id) { t.frame.OnCommand(id); }

    TerminalFixture t;
    std::string folder;
};

constexpr UINT kStart = 32777;
constexpr UINT kStop = 32778;
constexpr UINT kClear = 32779;
constexpr UINT kFolder = 32812;

TEST_F(LogTest, CompletedLinesEndInCrLfAndTheUnfinishedLineHasNone) {
    Command(kStart);
    EXPECT_EQ(t.host->GetPaneText(2), "Logging ...");
    t.Out("abc\r\ndef\r\n");
    t.Out("gh");
    Command(kStop);
    EXPECT_EQ(t.host->GetPaneText(2), " -----");
    EXPECT_EQ(Content(), "abc\r\ndef\r\ngh");
}

TEST_F(LogTest, RestartInTheMiddleOfALineWritesItsStartTwiceAndRunsAppend) {
    Command(kStart);
    t.Out("par");
    Command(kStop);
    Command(kStart);
    t.Out("tial\r\n");
    Command(kStop);
    EXPECT_EQ(Content(), "parpartial\r\n");
}

TEST_F(LogTest, LineFeedsAfterABufferClearWriteNothing) {
    Command(kStart);
    t.Out("kept\r\n");
    t.view->ClearBuffer();
    t.Out("\n\n");
    Command(kStop);
    EXPECT_EQ(Content(), "kept\r\n");
}

TEST_F(LogTest, ClearEmptiesTheFileWhetherLoggingOrNot) {
    std::ofstream(File()) << "old";
    Command(kClear);
    EXPECT_EQ(Content(), "");
    EXPECT_EQ(t.frame.m_bLogging, 0);
    Command(kStart);
    t.Out("one\r\n");
    Command(kClear);
    t.Out("two\r\n");
    EXPECT_EQ(t.frame.m_bLogging, 1);
    Command(kStop);
    EXPECT_EQ(Content(), "two\r\n");
}

// Programs the terminal starts must not hold its log open.
TEST_F(LogTest, LogFileIsClosedOnExec) {
    for (UINT command : {kStart, kClear}) {
        Command(command);
        ASSERT_NE(t.frame.m_pLogFile, nullptr);
        EXPECT_NE(::fcntl(::fileno(t.frame.m_pLogFile), F_GETFD) & FD_CLOEXEC, 0) << command;
    }
}

TEST_F(LogTest, LogThatCannotBeOpenedStaysOffWithoutMessage) {
    std::snprintf(t.frame.m_szLogFolder, sizeof t.frame.m_szLogFolder, "%s", (folder + "/missing").c_str());
    Command(kStart);
    EXPECT_EQ(t.frame.m_bLogging, 0);
    EXPECT_EQ(t.host->GetPaneText(2), "");
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
}

TEST_F(LogTest, FolderRemovedWhileLoggingLosesNothingWrittenAndDoesNotCrash) {
    Command(kStart);
    t.Out("before\r\n");
    t.platform.Loop().Pump(0);  // the end of a pass flushes the log
    EXPECT_EQ(Content(), "before\r\n");
    std::remove(File().c_str());
    ::rmdir(folder.c_str());
    t.Out("after\r\n");
    Command(kStop);
    EXPECT_EQ(t.frame.m_bLogging, 0);
}

TEST_F(LogTest, ClosingTheWindowStopsTheLogWithTheUnfinishedLine) {
    Command(kStart);
    t.Out("last words");
    t.frame.OnClose();
    EXPECT_TRUE(t.host->IsDestroyed());
    EXPECT_EQ(Content(), "last words");
}

TEST_F(LogTest, FolderCommandUsesTheBrowserAndStartsAtTheCurrentFolder) {
    t.platform.Common().AnswerFolder(t.dir.Path());
    Command(kFolder);
    EXPECT_EQ(t.platform.Common().Shown().back(), "Folder(ログファイルの保存先を指定してください," + folder + ")");
    EXPECT_STREQ(t.frame.m_szLogFolder, t.dir.Path().c_str());
    CMainFrame another(t.app);
    another.AttachPort(t.host.get());
    ASSERT_EQ(another.OnCreate(), 0);
    char cwd[4096];
    EXPECT_STREQ(another.m_szLogFolder, ::getcwd(cwd, sizeof cwd));  // not remembered
}

}  // namespace
