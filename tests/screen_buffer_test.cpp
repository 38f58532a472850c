// The screen buffer on its own: bytes in, possibly split into chunks, give the lines, the
// cursor and what the last write changed; the log of completed lines; the cells under
// columns and the text between two cells.
#include <gtest/gtest.h>

#include <cstring>

#include "BufferSnapshot.h"

namespace {

struct WriteCase {
    const char* name;
    std::vector<std::string> chunks;
    int maxLines;
    std::string buffer;  // after all chunks
    std::string damage;  // of the last chunk
};

// L and T: the lead and trail byte of one double-byte character (0x82 0xA0, "あ").
const WriteCase kWriteCases[] = {
    {"LineIntoEmptyBuffer", {"abc\r\n"}, 500, "[abc][] line=1 pos=0 col=0 empty=0", "first=0 lf=1 dropped=0 cells=0..3"},
    {"LineFeedIntoEmptyBuffer", {"\n"}, 500, "[] line=1 pos=0 col=0 empty=1", "first=0 lf=1 dropped=0 cells=0..0"},
    {"ByteAfterLineFeedIntoEmpty", {"\n", "X"}, 500, "[][X] line=1 pos=1 col=1 empty=0", "first=1 lf=0 dropped=0 cells=0..1"},
    {"CarriageReturnOverwrites", {"abc\rX"}, 500, "[Xbc] line=0 pos=1 col=1 empty=0", "first=0 lf=0 dropped=0 cells=0..3"},
    {"OverwriteAcrossChunks", {"12345", "\r67"}, 500, "[67345] line=0 pos=2 col=2 empty=0", "first=0 lf=0 dropped=0 cells=0..5"},
    {"BackspaceSpaceBackspace", {"ab\b \b"}, 500, "[a] line=0 pos=1 col=1 empty=0", "first=0 lf=0 dropped=0 cells=0..2"},
    {"TabStoredAtEnd", {"a\tb"}, 500, "[a\tb] line=0 pos=3 col=5 empty=0", "first=0 lf=0 dropped=0 cells=0..5"},
    {"BackspaceAfterTab", {"a\tb", "\b"}, 500, "[a\t] line=0 pos=2 col=4 empty=0", "first=0 lf=0 dropped=0 cells=4..5"},
    {"BackspaceOverTabRecomputes", {"a\tb\b", "\b"}, 500, "[a] line=0 pos=1 col=1 empty=0", "first=0 lf=0 dropped=0 cells=1..5"},
    {"TabInsideLineMovesOnly", {"abcdef\r\t"}, 500, "[abcdef] line=0 pos=4 col=4 empty=0", "first=0 lf=0 dropped=0 cells=0..6"},
    {"TabInsideShortLineStopsAtEnd", {"ab\r\t"}, 500, "[ab] line=0 pos=2 col=2 empty=0", "first=0 lf=0 dropped=0 cells=0..2"},
    {"OverwritingTabKeepsItsCells", {"a\tb", "\rxy"}, 500, "[xy  b] line=0 pos=2 col=2 empty=0", "first=0 lf=0 dropped=0 cells=0..5 shifted"},
    {"OverwritingDoubleByteKeepsCells", {"\x82\xa0" "a", "\rx"}, 500, "[x a] line=0 pos=1 col=1 empty=0", "first=0 lf=0 dropped=0 cells=0..3"},
    {"LeadByteHeldAcrossChunks", {"a\x82", "\xa0"}, 500, "[a\x82\xa0] line=0 pos=3 col=3 empty=0", "first=0 lf=0 dropped=0 cells=1..3"},
    {"LeadRangeTrailAloneNotHeld", {"a\x82", "\x82"}, 500, "[a\x82\x82] line=0 pos=3 col=3 empty=0", "first=0 lf=0 dropped=0 cells=1..3"},
    {"HeldLeadWaitsWhileEmpty", {"\x82"}, 500, " line=0 pos=0 col=0 empty=1 held=82", "first=0 lf=0 dropped=0 cells=0..0"},
    {"HeldLeadStartsTheLineWhenEmpty", {"\r\n\x82", "\xa0" "ok"}, 500, "[][\x82\xa0ok] line=1 pos=4 col=4 empty=0", "first=1 lf=0 dropped=0 cells=0..4"},
    {"HeldLeadInsertedMidLine", {"abc\r\x82", "\r"}, 500, "[\x82" "abc] line=0 pos=0 col=0 empty=0", "first=0 lf=0 dropped=0 cells=0..2 shifted"},
    {"LineLimitDropsOldest", {"1\n2\n3\n4\n"}, 3, "[3][4][] line=2 pos=4 col=4 empty=0", "first=0 lf=4 dropped=2 cells=0..4"},
    {"TabFirstByteAfterClear", {"\t"}, 500, "[\t] line=0 pos=1 col=4 empty=0", "first=0 lf=0 dropped=0 cells=0..4"},
    {"BackspaceAtStartIgnored", {"\b"}, 500, " line=0 pos=0 col=0 empty=1", "first=0 lf=0 dropped=0 cells=0..0"},
    {"OnlyControlBytes", {"\r\n\b\t\r\n"}, 500, "[][\t][] line=2 pos=0 col=0 empty=0", "first=0 lf=2 dropped=0 cells=0..4"},
    {"LineFeedsIntoFullEmptyBuffer", {"\n\n\n\n"}, 3, "[][] line=2 pos=0 col=0 empty=1", "first=0 lf=4 dropped=2 cells=0..0"},
    {"BackspaceInsideDoubleByte", {"\x82\xa0", "\b"}, 500, "[\x82] line=0 pos=1 col=1 empty=0", "first=0 lf=0 dropped=0 cells=0..2"},
    // A NUL is dropped alone; the bytes around it, line ends included, are kept.
    {"NulDroppedAlone", {std::string("ab\0cd", 5)}, 500, "[abcd] line=0 pos=4 col=4 empty=0", "first=0 lf=0 dropped=0 cells=0..4"},
    {"NulInsideLines", {std::string("line1\r\nAB\0CD\r\nline3\r\n", 21)}, 500, "[line1][ABCD][line3][] line=3 pos=0 col=0 empty=0", "first=0 lf=3 dropped=0 cells=0..5"},
    {"NulSplitByChunks", {std::string("line1\r\nAB\0", 10), std::string("CD\r\n\0line3", 10)}, 500, "[line1][ABCD][line3] line=2 pos=5 col=5 empty=0", "first=1 lf=1 dropped=0 cells=0..5"},
    {"OnlyNulKeepsTheHeldLead", {"a\x82", std::string("\0\0", 2)}, 500, "[a] line=0 pos=1 col=1 empty=0 held=82", "first=0 lf=0 dropped=0 cells=1..1"},
    {"NulBetweenLeadAndTrail", {"a\x82", std::string("\0\xa0", 2)}, 500, "[a\x82\xa0] line=0 pos=3 col=3 empty=0", "first=0 lf=0 dropped=0 cells=1..3"},
    // After a line feed without carriage return the bytes go to the start of the new line
    // while the cursor column stays: the cells written are changed, not the column's.
    {"BareLineFeedChangesTheCellsWritten", {"Hello world\n", "boot> "}, 500, "[Hello world][boot> ] line=1 pos=17 col=17 empty=0", "first=1 lf=0 dropped=0 cells=0..17"},
    {"EchoAfterBareLineFeed", {"Hello world\nboot> ", "x"}, 500, "[Hello world][boot> x] line=1 pos=18 col=18 empty=0", "first=1 lf=0 dropped=0 cells=6..18"},
    // "アイウ" then x over the first character: both of its cells change.
    {"OverwrittenDoubleByteWholeCells", {"\x83\x41\x83\x43\x83\x45\r", "x"}, 500, "[x \x83\x43\x83\x45] line=0 pos=1 col=1 empty=0", "first=0 lf=0 dropped=0 cells=0..2"},
    {"OverwrittenTrailByteWholeCharacter", {"aaa\x83\x41" "bb\r\t", "x"}, 500, "[aaa\x83xbb] line=0 pos=5 col=5 empty=0", "first=0 lf=0 dropped=0 cells=3..5"},
    // A lead byte overwritten takes the tab after it along: the tab's cells are gone.
    {"LeadOverwriteSwallowsATab", {"a\x82\t", "\rxy"}, 500, "[xy ] line=0 pos=2 col=2 empty=0", "first=0 lf=0 dropped=0 cells=0..4 shifted"},
    // A prompt ending in "＞" (0x81 0x84): the trail byte in the lead range is stored at once;
    // a lead byte after whole characters is held.
    {"TrailInLeadRangeEndsChunk", {"=>\x81\x84"}, 500, "[=>\x81\x84] line=0 pos=4 col=4 empty=0", "first=0 lf=0 dropped=0 cells=0..4"},
    {"LeadAfterWholeCharactersHeld", {"=>\x81\x84\x82"}, 500, "[=>\x81\x84] line=0 pos=4 col=4 empty=0 held=82", "first=0 lf=0 dropped=0 cells=0..4"},
    {"HeldLeadThenCharacterAndLead", {"\x81", "\x84\x82"}, 500, "[\x81\x84] line=0 pos=2 col=2 empty=0 held=82", "first=0 lf=0 dropped=0 cells=0..2"},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class BufferWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(BufferWrite, LeavesLinesCursorAndDamage) {
    const WriteCase& c = GetParam();
    CScreenBuffer buffer(c.maxLines);
    CDamage damage;
    for (const std::string& chunk : c.chunks) damage = buffer.Write(chunk.data(), static_cast<int>(chunk.size()));
    EXPECT_EQ(BufferSnapshot(buffer), c.buffer);
    EXPECT_EQ(DamageText(damage), c.damage);
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CRecordingSink : public ILineSink {
public:
    void OnLineCompleted(const CBufferLine& line) override { lines.push_back(line.text); }
    std::vector<std::string> lines;
};

TEST(ScreenBuffer, HandsEachCompletedLineOnceInItsFinalForm) {
    CScreenBuffer buffer(500);
    CRecordingSink sink;
    buffer.SetLineSink(&sink);
    for (const char* chunk : {"\n", "abc\rX", "y\r\nnext\n", "open"}) buffer.Write(chunk, static_cast<int>(std::strlen(chunk)));
    // Nothing for the line feed into the empty buffer, nor for the unfinished line.
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"Xyc", "next"}));
}

TEST(ScreenBuffer, ClearKeepsAHeldLeadByteAndSmallerLimitEmpties) {
    CScreenBuffer buffer(500);
    buffer.Write("abc\r\nde\x82", 8);
    buffer.Clear();
    EXPECT_EQ(BufferSnapshot(buffer), " line=0 pos=0 col=0 empty=1 held=82");
    buffer.Write("\xa0", 1);
    buffer.SetMaxLines(600);
    EXPECT_EQ(BufferSnapshot(buffer), "[\x82\xa0] line=0 pos=2 col=2 empty=0");
    buffer.SetMaxLines(400);
    EXPECT_EQ(BufferSnapshot(buffer), " line=0 pos=0 col=0 empty=1");
    EXPECT_EQ(buffer.MaxLines(), 400);
}

TEST(ScreenBuffer, CellUnderAColumnFollowsTabsAndDoubleByteCharacters) {
    CScreenBuffer buffer(500);
    // Line 0: a TAB b TAB c, drawn as a at 0, b at 4, c at 8. Line 1: two characters whose
    // trail bytes lie in the lead range too.
    buffer.Write("a\tb\tc\r\n\x82\x9f\x82\x9f\r", 12);
    struct Case {
        int line;
        int column;
        int offset;
    };
    for (Case c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 3, 1}, Case{0, 4, 2}, Case{0, 5, 3}, Case{0, 7, 3},
                   Case{0, 8, 4}, Case{0, 9, 5}, Case{0, 40, 5}, Case{1, 1, 0}, Case{1, 2, 2}, Case{1, 3, 2},
                   Case{1, 4, 4}, Case{1, 9, 4}}) {
        EXPECT_EQ(buffer.CellAt(c.line, c.column), (CPoint{c.offset, c.line})) << c.line << " " << c.column;
    }
    EXPECT_EQ(buffer.ColumnOf(CPoint{4, 0}), 8);
    EXPECT_EQ(buffer.ColumnOf(CPoint{9, 0}), 9);  // past the end: the line's width
    EXPECT_EQ(buffer.ColumnOf(CPoint{0, 5}), 0);  // no such line
}

struct TextCase {
    const char* name;
    CPoint a;
    CPoint b;
    std::string text;
};

// Lines: 0 "line0", ..., 5 "fifth line", 6 "sixth", 7 "seventh".
const TextCase kTextCases[] = {
    {"AcrossLines", {2, 5}, {4, 7}, "fth line\nsixth\nseve"},
    {"AcrossLinesUpwards", {4, 7}, {2, 5}, "fth line\nsixth\nseve"},
    {"WithinOneLine", {1, 6}, {4, 6}, "ixt"},
    {"StartBeyondTheLineEnd", {30, 5}, {2, 6}, "\nsi"},
    {"EndBeyondTheLineEnd", {3, 6}, {40, 6}, "th"},
    {"EndPastTheLastLine", {5, 6}, {0, 20}, "\nseventh"},
    {"EndJustPastTheLastLine", {5, 6}, {0, 8}, "\nseventh"},
    {"StartPastTheLastLine", {0, 8}, {0, 20}, ""},
    {"SameCell", {2, 6}, {2, 6}, ""},
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class BufferText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BufferText, IsTheBytesBetweenTwoCells) {
    CScreenBuffer buffer(500);
    const std::string text = "line0\r\nline1\r\nline2\r\nline3\r\nline4\r\nfifth line\r\nsixth\r\nseventh";
    buffer.Write(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(buffer.Text(GetParam().a, GetParam().b), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines at the length limit. A line is shown by its length with its first and last bytes
// ("+" for a continuation); the log gets each part as a line, so the parts are the input.
constexpr size_t kCap = CScreenBuffer::kMaxLineBytes;
std::string A(size_t n) { return std::string(n, 'a'); }

std::string Shown(const std::string& line) {
    return line.size() <= 12 ? line : line.substr(0, 4) + "<" + std::to_string(line.size()) + ">" + line.substr(line.size() - 4);
}

std::string LongLines(const CScreenBuffer& b) {
    std::string s;
    for (int i = 0; i < b.LineCount(); ++i) s += (b.IsContinuation(i) ? "[+" : "[") + Shown(b.Line(i)) + "]";
    return s + " pos=" + std::to_string(b.CurPos()) + " col=" + std::to_string(b.CurCol());
}

struct LongLineCase {
    const char* name;
    std::vector<std::string> chunks;
    int maxLines;
    std::string buffer;
    std::vector<std::string> logged;  // lines the sink got, shown as the buffer shows them
};

const LongLineCase kLongLineCases[] = {
    {"EndlessLineGoesOnInAContinuation", {A(kCap + 10)}, 500, "[aaaa<65536>aaaa][+aaaaaaaaaa] pos=10 col=10",
     {"aaaa<65536>aaaa"}},
    {"ChunksAcrossTheLimit", {A(kCap - 2), A(4)}, 500, "[aaaa<65536>aaaa][+aa] pos=2 col=2", {"aaaa<65536>aaaa"}},
    {"DoubleByteCharacterIsNotSplit", {A(kCap - 1) + "\x82\xa0" "b"}, 500, "[aaaa<65535>aaaa][+\x82\xa0" "b] pos=3 col=3",
     {"aaaa<65535>aaaa"}},
    {"TrailByteInTheLeadRangeEndsTheLine", {A(kCap - 2) + "\x82\x82\x82\x82"}, 500,
     "[aaaa<65536>aa\x82\x82][+\x82\x82] pos=2 col=2", {"aaaa<65536>aa\x82\x82"}},
    {"TabCountsItsStopInTheContinuation", {A(kCap) + "\tb"}, 500, "[aaaa<65536>aaaa][+\tb] pos=2 col=5",
     {"aaaa<65536>aaaa"}},
    {"CarriageReturnEditsOnlyTheLastPart", {A(kCap + 5), "\r\b\bXY"}, 500, "[aaaa<65536>aaaa][+XYaaa] pos=2 col=2",
     {"aaaa<65536>aaaa"}},
    {"LineFeedEndsTheContinuation", {A(kCap + 1) + "\r\nz"}, 500, "[aaaa<65536>aaaa][+a][z] pos=1 col=1",
     {"aaaa<65536>aaaa", "a"}},
    {"OverwrittenTabsDoNotGrowAFullLine", {std::string(kCap, '\t'), "\rxyz"}, 500, "[xyz\t<65536>\t\t\t\t] pos=3 col=3", {}},
    {"HeldLeadOverwritesInAFullLine", {A(kCap), "\r\x82", "\xa0"}, 500, "[\x82\xa0" "aa<65536>aaaa] pos=2 col=2", {}},
    {"LineLimitBoundsTheMemory", {A(10 * kCap + 3)}, 3, "[+aaaa<65536>aaaa][+aaaa<65536>aaaa][+aaa] pos=3 col=3",
     std::vector<std::string>(10, "aaaa<65536>aaaa")},
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }

class LongLine : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLine, StopsAtTheLimitAndGoesOnInAContinuation) {
    const LongLineCase& c = GetParam();
    CScreenBuffer buffer(c.maxLines);
    CRecordingSink sink;
    buffer.SetLineSink(&sink);
    for (const std::string& chunk : c.chunks) buffer.Write(chunk.data(), static_cast<int>(chunk.size()));
    EXPECT_EQ(LongLines(buffer), c.buffer);
    std::vector<std::string> logged;
    for (const std::string& line : sink.lines) logged.push_back(Shown(line));
    EXPECT_EQ(logged, c.logged);
    for (int i = 0; i < buffer.LineCount(); ++i) EXPECT_LE(buffer.Line(i).size(), kCap) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, LongLine, ::testing::ValuesIn(kLongLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A long line copied across the cut is the line as received (line ends as LF).
TEST(ScreenBuffer, TextAcrossAContinuationHasNoLineEndThere) {
    CScreenBuffer buffer(500);
    const std::string text = "head\r\n" + A(kCap) + "tail\r\nnext";
    buffer.Write(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(buffer.Text(CPoint{0, 0}, CPoint{4, 3}), "head\n" + A(kCap) + "tail\nnext");
}

// Each chunk is written at its own time (the n-th at n seconds); each line shows the
// chunk whose time it took, 0 for none. The same with escape sequences on or off.
struct TimeCase {
    const char* name;
    std::vector<std::string> chunks;
    std::string times;
};

const TimeCase kTimeCases[] = {
    {"ABurstSharesItsTime", {"a\r\nb\r\nc"}, "1 1 1"},
    {"ALineKeepsTheTimeOfItsFirstByte", {"ab", "c\r\n", "d"}, "1 3"},
    {"ALineWrittenOverByCarriageReturnKeepsItsTime", {"progress 10%", "\rprogress 20%\r\n"}, "1 0"},
    {"AnEmptyLineTakesTheTimeOfItsLineFeed", {"a\n", "\n", "b"}, "1 2 3"},
    {"LineFeedsIntoTheEmptyBufferStampNothing", {"\n\n", "x"}, "0 0 2"},
    {"AHeldLeadByteStartsItsLineWithItsTrail", {"\x82", "\xa0"}, "2"},
    {"APromptEndingABurstKeepsItsTime", {"boot\r\n=> ", "x"}, "1 1"},
    {"ALineStartedByTheNextBurstTakesItsTime", {"boot\r\n", "\r=> ", "x"}, "1 2"},
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class BufferTimes : public ::testing::TestWithParam<std::tuple<TimeCase, bool>> {};

TEST_P(BufferTimes, EachLineHasTheTimeOfItsFirstByte) {
    const auto& [c, sequences] = GetParam();
    CScreenBuffer buffer(500);
    buffer.SetInterpretSequences(sequences);
    long long n = 0;
    for (const std::string& chunk : c.chunks) {
        ++n;
        buffer.Write(chunk.data(), static_cast<int>(chunk.size()), CLineTime{n * 1000, n});
    }
    std::string times;
    for (int i = 0; i < buffer.LineCount(); ++i) {
        const CLineTime time = buffer.LineAt(i).Time();
        EXPECT_EQ(time.wallMs, time.monoMs * 1000LL);
        times += (i ? " " : "") + std::to_string(time.monoMs);
    }
    EXPECT_EQ(times, c.times);
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferTimes, ::testing::Combine(::testing::ValuesIn(kTimeCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Sequences" : "");
                         });

// A separator ends the line under way, is a line of its own kind with its own time, goes to
// the sink as a line, and the board's next bytes start the line after it.
TEST(ScreenBuffer, SeparatorIsALineOfItsOwnKind) {
    struct Sink : ILineSink {
        void OnLineCompleted(const CBufferLine& line) override {
            lines.push_back(std::to_string(line.monoMs) + (line.kind == LineKind::Separator ? " sep " : " ") + line.text);
        }
        std::vector<std::string> lines;
    } sink;
    for (const char* before : {"=> ", "done\r\n", ""}) {
        SCOPED_TRACE(before);
        CScreenBuffer buffer(500);
        buffer.SetLineSink(&sink);
        sink.lines.clear();
        buffer.Write(before, static_cast<int>(std::strlen(before)), CLineTime{1000, 1});
        const CDamage damage = buffer.AddSeparator("-- closed --", CLineTime{2000, 2});
        buffer.Write("boot", 4, CLineTime{3000, 3});
        const std::string first = std::strlen(before) ? std::string("1 ") + (before[0] == 'd' ? "done" : before) : "";
        std::vector<std::string> expected;
        if (!first.empty()) expected.push_back(first);
        expected.push_back("2 sep -- closed --");
        EXPECT_EQ(sink.lines, expected);
        const int sep = buffer.CurLine() - 1;
        EXPECT_EQ(buffer.LineAt(sep).kind, LineKind::Separator);
        EXPECT_EQ(buffer.LineAt(buffer.CurLine()).kind, LineKind::Text);
        EXPECT_EQ(buffer.Line(buffer.CurLine()), "boot");
        EXPECT_EQ(buffer.LineAt(buffer.CurLine()).monoMs, 3u);
        EXPECT_EQ(damage.maxColumn, 12);
        EXPECT_GE(damage.lineFeeds, 1);
    }
}

}  // namespace
