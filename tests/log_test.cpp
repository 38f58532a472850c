// The terminal log: start, stop, clear and folder, and the file's exact bytes.
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OtherUser.h"
#include "ReadFile.h"
#include "ScopedEnv.h"
#include "TerminalFixture.h"
#include "res/ResourceIds.h"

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
constexpr UINT kRawBytes = 32819;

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

TEST_F(LogTest, WithEscapeSequencesTheLogHoldsTheTextWithoutThem) {
    t.view->SetEscapeSequences(true);
    Command(kStart);
    t.Out("\x1b[32m[  OK  ]\x1b[0m boot\x1b]0;title\x07\r\nab\x1b[1mc\bC");
    Command(kStop);
    EXPECT_EQ(Content(), "[  OK  ] boot\r\nabC");
}

TEST_F(LogTest, RawOptionLogsTheBytesAsReceivedAndIsFixedWhileLogging) {
    t.view->SetEscapeSequences(true);
    Command(kRawBytes);
    ASSERT_EQ(t.view->Settings().m_bLogRaw, 1);
    Command(kStart);
    Command(kRawBytes);  // no change while the log is written
    EXPECT_EQ(t.view->Settings().m_bLogRaw, 1);
    const std::string received("\x1b[31mred\x1b[0m\r\nab\0\x82", 18);
    t.Out(received);
    t.Out(std::string(2, '\0'));  // a chunk the screen drops whole
    t.Out("\xa0\n");
    Command(kStop);  // the unfinished line is in the file already
    EXPECT_EQ(Content(), received + std::string(2, '\0') + "\xa0\n");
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

// A log that cannot be started says why in a box, and logging stays off (Start unchecked):
// a chosen folder that is gone, or a path longer than 255 characters, which a chosen folder
// or the working folder the log starts in may give.
TEST_F(LogTest, LogThatCannotBeOpenedSaysWhyAndStaysOff) {
    const std::string longFolder = folder + "/" + std::string(120, 'a') + "/" + std::string(120, 'b');
    ASSERT_EQ(::mkdir((folder + "/" + std::string(120, 'a')).c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(longFolder.c_str(), 0700), 0);
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    struct Case {
        const char* name;
        std::string folder;  // empty: the working folder, which a new frame starts in
        UINT command;
        std::string path;
        const char* reason;
    };
    const std::string name = "/Kestrel2(X000N00).log";
    const Case cases[] = {
        {"folder removed", folder + "/missing", kStart, folder + "/missing" + name, "No such file or directory"},
        {"folder removed, clear", folder + "/missing", kClear, folder + "/missing" + name, "No such file or directory"},
        {"chosen folder too long", std::string(250, 'f'), kStart, std::string(250, 'f') + name,
         "パスが255文字を超えています"},
        {"working folder too long", "", kStart, longFolder + name, "パスが255文字を超えています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame frame(t.app);
        frame.AttachPort(t.host.get());
        frame.SetActiveView(t.view.get());
        ASSERT_EQ(::chdir(c.folder.empty() ? longFolder.c_str() : previous), 0);
        ASSERT_EQ(frame.OnCreate(), 0);
        if (!c.folder.empty()) std::snprintf(frame.m_szLogFolder, sizeof frame.m_szLogFolder, "%s", c.folder.c_str());
        frame.OnCommand(c.command);
        ASSERT_EQ(::chdir(previous), 0);
        EXPECT_EQ(frame.m_bLogging, 0);
        EXPECT_EQ(frame.m_pLogFile, nullptr);
        EXPECT_EQ(t.host->GetPaneText(2), " -----");
        CCmdUI start;
        start.id = kStart;
        ASSERT_TRUE(frame.OnUpdateCommand(start));
        EXPECT_FALSE(start.checked);
        const auto boxes = t.platform.Boxes().TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "ログファイルを開けません！\n" + c.path + "\n" + c.reason);
        EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);
        frame.AttachPort(nullptr);
    }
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
    EXPECT_TRUE(t.platform.Boxes().Boxes().empty());
    const std::string tooLong = t.dir.Path() + "/" + std::string(255, 'x');
    t.platform.Common().AnswerFolder(tooLong);
    Command(kFolder);
    EXPECT_STREQ(t.frame.m_szLogFolder, t.dir.Path().c_str());  // kept rather than cut short
    const auto boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ログファイルを開けません！\n" + tooLong + "\nパスが255文字を超えています");
    CMainFrame another(t.app);
    another.AttachPort(t.host.get());
    ASSERT_EQ(another.OnCreate(), 0);
    char cwd[4096];
    EXPECT_STREQ(another.m_szLogFolder, ::getcwd(cwd, sizeof cwd));  // not remembered
}

// The log folder is often shared: names another user planted there at the log's name are
// refused with the reason, never followed, waited on, emptied or written, and logging stays
// off. The folder is open to all and sticky, as /tmp is.
TEST_F(LogTest, NamesPlantedByAnotherUserAreRefusedAndLeftAlone) {
    ASSERT_EQ(t.frame.OnCreate(), 0);  // the panes' first texts; it starts in the working folder
    std::snprintf(t.frame.m_szLogFolder, sizeof t.frame.m_szLogFolder, "%s", folder.c_str());
    ASSERT_EQ(::chmod(t.dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const std::string victim = t.dir.Path() + "/victim";  // some other file of this user's
    const std::string log = File();
    const auto asOther = [](std::function<int()> plant) {
        return [plant] { return InChildAsOtherUser([&] { return std::to_string(plant()); }) == "0"; };
    };
    struct Case {
        const char* name;
        std::function<bool()> plant;
        const char* reason;
        bool withReader = false;  // a FIFO that some process reads
    };
    const char* const notRegular = "通常のファイルではありません (シンボリックリンク、FIFO など)";
    const Case cases[] = {
        {"link to another file", asOther([&] { return ::symlink(victim.c_str(), log.c_str()); }), notRegular},
        {"dangling link", asOther([&] { return ::symlink((folder + "/new").c_str(), log.c_str()); }), notRegular},
        {"FIFO nobody reads", asOther([&] { return ::mkfifo(log.c_str(), 0666); }), notRegular},
        {"FIFO read by its planter", asOther([&] { return ::mkfifo(log.c_str(), 0666); }), notRegular, true},
        {"file of another user", asOther([&] {
             const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
             return fd >= 0 && ::write(fd, "theirs", 6) == 6 ? ::close(fd) : -1;
         }),
         "他のユーザーのファイルです"},
        {"second name of a file of ours", [&] { return ::link(victim.c_str(), log.c_str()) == 0; },
         "ほかの名前 (ハードリンク) を持つファイルです"},
    };
    for (const Case& c : cases) {
        for (const UINT command : {kStart, kClear}) {
            SCOPED_TRACE(std::string(c.name) + (command == kStart ? ", start" : ", clear"));
            ::unlink(log.c_str());
            ::unlink((folder + "/new").c_str());
            std::ofstream(victim, std::ios::trunc) << "precious";
            ASSERT_TRUE(c.plant());
            struct stat planted {};
            ASSERT_EQ(::lstat(log.c_str(), &planted), 0);
            const int reader = c.withReader ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            Command(command);
            t.Out("board output\r\n");
            t.platform.Loop().Pump(0);
            EXPECT_EQ(t.frame.m_bLogging, 0);
            EXPECT_EQ(t.frame.m_pLogFile, nullptr);
            EXPECT_EQ(t.host->GetPaneText(2), " -----");
            const auto boxes = t.platform.Boxes().TakeBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "ログファイルを開けません！\n" + log + "\n" + c.reason);
            EXPECT_EQ(ReadFile(victim), "precious");
            EXPECT_FALSE(::access((folder + "/new").c_str(), F_OK) == 0) << "created through the link";
            struct stat after {};
            ASSERT_EQ(::lstat(log.c_str(), &after), 0);
            EXPECT_EQ(after.st_size, planted.st_size);
            EXPECT_EQ(after.st_uid, planted.st_uid);
            if (reader >= 0) {
                char byte;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "the FIFO got data";
                ::close(reader);
            }
        }
    }
}

// Only the user may read a new log, whatever the umask lets through.
TEST_F(LogTest, NewLogIsReadableByItsOwnerOnly) {
    const mode_t previous = ::umask(0);
    Command(kStart);
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The disk fills up while logging: logging stops, what reached the file stays, the pane stops
// claiming a log, and one box says why. The log folder is a small file system of its own
// (a private mount, gone with this test's process).
TEST_F(LogTest, FullDiskStopsLoggingKeepsWhatWasWrittenAndSaysSoOnce) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k,mode=0700"), 0);
    Command(kStart);
    std::string sent;
    for (int i = 0; i < 2000 && t.frame.m_bLogging == 1; ++i) {
        const std::string line = "line " + std::to_string(i) + " of the board's endless output\r\n";
        t.Out(line);
        sent += line;
        t.platform.Loop().Pump(0);
    }
    EXPECT_EQ(t.frame.m_bLogging, 0);
    EXPECT_EQ(t.frame.m_pLogFile, nullptr);
    EXPECT_EQ(t.host->GetPaneText(2), " -----");
    t.Out("more output after the stop\r\n");
    t.platform.Loop().Pump(0);
    const auto boxes = t.platform.Boxes().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ログファイルに書き込めないため、ロギングを終了しました。\n" + File() +
                                 "\nNo space left on device\nそれまでに書いた内容は残っています。");
    const std::string kept = Content();
    EXPECT_GE(kept.size(), 8192u);
    EXPECT_EQ(kept, sent.substr(0, kept.size()));
    std::printf("[reliability] full disk (16 KiB file system): %zu bytes of lines sent, %zu kept, then logging off\n",
                sent.size(), kept.size());
    ::umount2(folder.c_str(), MNT_DETACH);
}

// The log's options from the menu: each line after its time of day (the unfinished line at
// the stop too), or its time from the mark (F8), and a header line at each start and at a
// clear that goes on logging.
TEST_F(LogTest, TimesAndHeaderLineFromTheMenu) {
    CScopedEnv tz("TZ", "UTC");
    ::tzset();
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "127.0.0.1");
    t.platform.Loop().SetWallClock(1'800'000'000'000);  // 2027-01-15 08:00:00 UTC
    Command(ID_LOG_HEADER);
    Command(ID_LOG_TIMES_ABSOLUTE);
    Command(kStart);
    t.Out("one\r\n");
    t.platform.Loop().AdvanceClock(1250);
    t.Out("two\r\nthr");
    Command(kStop);
    t.platform.Loop().AdvanceClock(750);
    t.frame.OnCommand(ID_SET_MARK);
    EXPECT_EQ(t.host->GetPaneText(0), "\x83\x7d\x81\x5b\x83\x4e 08:00:02.000");  // "マーク 08:00:02.000"
    Command(ID_LOG_TIMES_RELATIVE);
    Command(kStart);
    t.platform.Loop().AdvanceClock(40);
    t.Out("ee\r\nfour\r\n");
    Command(kClear);
    t.Out("five\r\n");
    Command(ID_LOG_HEADER);
    Command(ID_LOG_TIMES_OFF);
    t.Out("six\r\n");
    Command(kStop);
    EXPECT_EQ(Content(), "--- Kestrel2 log 2027-01-15 08:00:02 X000N00 127.0.0.1:30023 ---\r\n"
                         "+0.040 five\r\nsix\r\n");
    EXPECT_EQ(t.view->Settings().m_nTimeLog, 0);
    EXPECT_EQ(t.view->Settings().m_nLogHeader, 0);
}

TEST_F(LogTest, TimesBeforeEachLineAndTheUnfinishedOne) {
    CScopedEnv tz("TZ", "UTC");
    ::tzset();
    t.platform.Loop().SetWallClock(1'800'000'000'000);
    t.view->Settings().m_nTimeLog = 1;
    t.view->Settings().m_nLogHeader = 1;
    std::snprintf(t.view->Settings().m_szIPAddress, sizeof t.view->Settings().m_szIPAddress, "10.0.0.7");
    Command(kStart);
    t.Out("one\r\n");
    t.platform.Loop().AdvanceClock(1250);
    t.Out("two\r\nthr");
    Command(kStop);
    EXPECT_EQ(Content(), "--- Kestrel2 log 2027-01-15 08:00:00 X000N00 10.0.0.7:30023 ---\r\n"
                         "08:00:00.000 one\r\n08:00:01.250 two\r\n08:00:01.250 thr");
}

// What a line editor's echo leaves is logged as the board's line holds it, with escape
// sequences on or off: blanks written and backed over to erase are no part of it; blanks
// printed inside the text, or left before the cursor, are.
struct EditedLineCase {
    const char* name;
    std::string received;
    std::string logged;
};

const EditedLineCase kEditedLineCases[] = {
    {"ErasedByBackspaceSpaceBackspace", "=> echo wxyz\b \b\b \bQ\r\n", "=> echo wxQ\r\n"},
    {"AllInputErased", "=> ab\b \b\b \b\r\n", "=> \r\n"},
    {"BlanksInsideTheTextStay", "=> a  b\b \b\r\n", "=> a  \r\n"},
    {"PromptsTrailingBlankStays", "=> \r\n", "=> \r\n"},
};

void PrintTo(const EditedLineCase& c, std::ostream* os) { *os << c.name; }

class LogOfEditedLine : public ::testing::TestWithParam<std::tuple<EditedLineCase, bool>> {};

TEST_P(LogOfEditedLine, HoldsTheLineAsTheBoardHasIt) {
    const auto& [c, sequences] = GetParam();
    TerminalOptions options;
    options.escapeSequences = sequences;
    TerminalFixture t(options);
    t.app.m_strInstanceKey = "X000N00";
    const std::string folder = t.dir.Path() + "/logs";
    ::mkdir(folder.c_str(), 0700);
    std::snprintf(t.frame.m_szLogFolder, sizeof t.frame.m_szLogFolder, "%s", folder.c_str());
    t.frame.OnCommand(kStart);
    t.Out(c.received);
    t.frame.OnCommand(kStop);
    EXPECT_EQ(ReadFile(folder + "/Kestrel2(X000N00).log"), c.logged);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogOfEditedLine, ::testing::Combine(::testing::ValuesIn(kEditedLineCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_On" : "_Off");
                         });

}  // namespace
