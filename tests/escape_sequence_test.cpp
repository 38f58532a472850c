// The screen buffer with escape sequences interpreted: bytes in, whole and split at every
// offset (a sequence or a double-byte character cut between two reads stays whole), give
// the text, the style runs (the colours of every cell: a run lasts up to the next one), the
// cursor column, the log lines and the count of sequences ignored. Then the byte streams of
// tests/fixtures/ansi: a coloured boot log, bash editing a line with three kinds of TERM and
// a boot loader's line editor inserting in the middle.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "BufferInvariants.h"
#include "BufferSnapshot.h"

namespace {

class CLogSink : public ILineSink {
public:
    void OnLineCompleted(const CBufferLine& line) override { lines += "<" + line.text + ">"; }
    std::string lines;
};

// What a stream left: the lines and the cursor column, the styles, the log, ignored count.
struct Screen {
    std::string text;
    std::string styles;
    std::string log;
    long long ignored;
    bool operator==(const Screen& o) const {
        return text == o.text && styles == o.styles && log == o.log && ignored == o.ignored;
    }
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << "text=" << s.text << " styles=" << s.styles << " log=" << s.log << " ignored=" << s.ignored;
}

Screen Feed(const std::vector<std::string>& chunks) {
    CScreenBuffer buffer(500);
    buffer.SetInterpretSequences(true);
    CLogSink log;
    buffer.SetLineSink(&log);
    for (const std::string& chunk : chunks) buffer.Write(chunk.data(), static_cast<int>(chunk.size()));
    std::string text;
    for (int i = 0; i < buffer.LineCount(); ++i) text += "[" + buffer.Line(i) + "]";
    text += " col=" + std::to_string(buffer.CurCol());
    return Screen{text, StylesSnapshot(buffer), log.lines, buffer.IgnoredSequences()};
}

// The stream whole, in two reads split at every offset, and one byte a read: all the same.
void ExpectSameAtEverySplit(const std::string& bytes, const Screen& expected) {
    EXPECT_EQ(Feed({bytes}), expected) << "whole";
    for (size_t at = 1; at < bytes.size(); ++at)
        ASSERT_EQ(Feed({bytes.substr(0, at), bytes.substr(at)}), expected) << "split at " << at;
    std::vector<std::string> single;
    for (const char b : bytes) single.emplace_back(1, b);
    EXPECT_EQ(Feed(single), expected) << "one byte a read";
}

struct SequenceCase {
    const char* name;
    std::string bytes;
    Screen screen;
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

// あ = 82 A0, い = 82 A2: two cells each.
const SequenceCase kCases[] = {
    // Select graphic rendition: runs of colours and attributes.
    {"ColourRun", "a\x1b[31mbc\x1b[0md", {"[abcd] col=4", "0{1:fg=P1 3:-}", "", 0}},
    {"BrightAndBackground", "\x1b[91;44mX\x1b[39mY\x1b[49mZ", {"[XYZ] col=3", "0{0:fg=P9,bg=P4 1:bg=P4 2:-}", "", 0}},
    {"Palette256AndRgb", "\x1b[38;5;208mA\x1b[48;2;1;2;3mB\x1b[38:2::10:20:30mC\x1b[38:5:17mD",
     {"[ABCD] col=4", "0{0:fg=P208 1:fg=P208,bg=#010203 2:fg=#0A141E,bg=#010203 3:fg=P17,bg=#010203}", "", 0}},
    {"AttributesOnAndOff", "\x1b[1;2;3;4;7mA\x1b[22;23;24;27mB\x1b[4:3mC\x1b[4:0mD",
     {"[ABCD] col=4", "0{0:bfiur 1:- 2:u 3:-}", "", 0}},
    // The last number of each range of colours.
    {"ColourRangeEnds", "\x1b[37;47mA\x1b[97;107mB\x1b[30;40mC\x1b[90;100mD",
     {"[ABCD] col=4", "0{0:fg=P7,bg=P7 1:fg=P15,bg=P15 2:fg=P0,bg=P0 3:fg=P8,bg=P8}", "", 0}},
    {"EmptySgrResets", "\x1b[1mA\x1b[mB", {"[AB] col=2", "0{0:b 1:-}", "", 0}},
    // More numbers than kept: the first 16 count, nothing is overrun.
    {"ManyNumbers", "\x1b[" + Repeat("1;", 40) + "31mX",
     {"[X] col=1", "0{0:b}", "", 0}},
    {"LineLoggedWithoutSequences", "\x1b[32mok\x1b[0m done\r\n", {"[ok done][] col=0", "0{0:fg=P2 2:-}", "<ok done>", 0}},
    // Moves and edits within the line.
    {"BackspaceMovesThenOverwrites", "abc\b\bX", {"[aXc] col=2", "", "", 0}},
    {"CursorLeftRightToColumn", "abcdef\x1b[3DX\x1b[CY\x1b[2GZ", {"[aZcXeY] col=2", "", "", 0}},
    {"CursorPastTheEndPads", "ab\x1b[5GX\x1b[D\x1b[3C\x1b[31mY", {"[ab  X  Y] col=8", "0{7:fg=P1}", "", 0}},
    {"EraseToTheEnd", "abcdef\x1b[3D\x1b[K", {"[abc] col=3", "", "", 0}},
    {"EraseToTheEndExplicit", "abcdef\x1b[3D\x1b[0KX", {"[abcX] col=4", "", "", 0}},
    {"EraseToTheCursor", "ab\x1b[31mcdef\x1b[3D\x1b[1K", {"[    ef] col=3", "0{4:fg=P1}", "", 0}},
    {"EraseTheLine", "abcdef\x1b[3D\x1b[2KX", {"[   X] col=4", "", "", 0}},
    {"InsertCharacters", "abcdef\r\x1b[2@", {"[  abcdef] col=0", "", "", 0}},
    {"DeleteCharacters", "ab\x1b[31mcdef\r\x1b[2P", {"[cdef] col=0", "0{0:fg=P1}", "", 0}},
    {"EraseCharacters", "abcdef\r\x1b[2X", {"[  cdef] col=0", "", "", 0}},
    {"InsertMode", "abcdef\r\x1b[4hXY\x1b[4lZ", {"[XYZbcdef] col=3", "", "", 0}},
    {"BareLineFeedStartsAtColumnZero", "abc\ndef", {"[abc][def] col=3", "", "<abc>", 0}},
    {"TabInsideTheLineMoves", "abcdefgh\r\tX", {"[abcdXfgh] col=5", "", "", 0}},
    {"WriteInsideATabSplitsIt", "a\tb\r\x1b[2CX", {"[a X b] col=3", "", "", 0}},
    // The tab's cells keep the tab's colour, not that of the text after it.
    {"WriteInsideATabBeforeAColour", "a\t\x1b[31mb\x1b[m\r\x1b[2CX", {"[a X b] col=3", "0{4:fg=P1}", "", 0}},
    // At the line's end a tab is stored, so copy, find and the log get it.
    {"TabAtTheEndIsStored", "a\tb\r\n", {"[a\tb][] col=0", "", "<a\tb>", 0}},
    // Bytes that are no text.
    {"BellIsNoGlyph", "a\x07" "b", {"[ab] col=2", "", "", 0}},
    {"OtherSequencesConsumedUnseen", "a\x1b[?25l\x1b]0;title\x07\x1bP1$r\x1b\\\x1b(Bb\x1b[2J\x1b[Hc\x1b_x\x1b\\d",
     {"[abcd] col=4", "", "", 7}},
    {"OtherControlBytesIgnored", "a\x01\x0e\x7f" "b", {"[ab] col=2", "", "", 3}},
    {"ControlByteInsideASequenceActs", "ab\x1b[3\r1mX", {"[Xb] col=1", "0{0:fg=P1 1:-}", "", 0}},
    {"CancelAbortsTheSequence", "a\x1b[31\x18mb", {"[amb] col=3", "", "", 1}},
    {"UnterminatedStringEndsAtLineFeed", "a\x1b]0;title\r\nb", {"[a][b] col=1", "", "<a>", 1}},
    {"EscapeBeforeTextDropsOnlyItself", "\x1b\x82\xa0", {"[\x82\xa0] col=2", "", "", 1}},
    {"HugeNumbersStopAtTheLimit", "a\x1b[99999999Cb", {"[a" + std::string(4094, ' ') + "b] col=4096", "", "", 0}},
    // Past 2^32 a number would wrap round to 1 unless it stops at the limit on the way.
    {"NumbersPastThirtyTwoBitsStopAtTheLimit", "a\x1b[4294967297Cb", {"[a" + std::string(4094, ' ') + "b] col=4096", "", "", 0}},
    // Shift_JIS double-byte characters stay whole.
    {"DoubleByteAcrossColours", "\x82\xa0\x1b[31m\x82\xa2", {"[\x82\xa0\x82\xa2] col=4", "0{2:fg=P1}", "", 0}},
    {"WritingOnTheSecondHalf", "\x82\xa0\x82\xa2\bX", {"[\x82\xa0 X] col=4", "", "", 0}},
    {"WritingOnTheFirstHalf", "\x82\xa0\x82\xa2\r\x1b[CX", {"[ X\x82\xa2] col=2", "", "", 0}},
    {"DoubleByteOverTwoCharacters", "abcd\r\x1b[C\x82\xa0", {"[a\x82\xa0" "d] col=3", "", "", 0}},
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class SequenceRows : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceRows, GiveTextStylesAndLogAtEverySplit) { ExpectSameAtEverySplit(GetParam().bytes, GetParam().screen); }

INSTANTIATE_TEST_SUITE_P(Cases, SequenceRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Fixture(const char* name) {
    std::ifstream in(std::string(KESTREL2_ANSI_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every bash leaves the same screen: the coloured prompt and the edited line as typed.
constexpr const char* kBashText = "[board:~$ echo hello world][hello world][board:~$ exit][exit][] col=0";
constexpr const char* kBashStyles = "0{0:fg=P2,b 5:- 6:fg=P4,b 7:-}2{0:fg=P2,b 5:- 6:fg=P4,b 7:-}";
constexpr const char* kBashLog = "<board:~$ echo hello world><hello world><board:~$ exit><exit>";

struct FixtureCase {
    const char* file;
    Screen screen;
};

const FixtureCase kFixtures[] = {
    // Insert and delete character.
    {"bash-xterm.bin", {kBashText, kBashStyles, kBashLog, 4}},
    // Insert mode.
    {"bash-vt102.bin", {kBashText, kBashStyles, kBashLog, 4}},
    // The rest of the line rewritten (NUL padding among it).
    {"bash-vt100.bin", {kBashText, kBashStyles, kBashLog, 4}},
    {"uboot-edit.bin",
     {"[U-Boot 2024.01][][=> print bootdelay][bootdelay=3][=> ] col=3", "", "<U-Boot 2024.01><><=> print bootdelay><bootdelay=3>",
      0}},
    {"boot-log.bin",
     {"[[    0.000000] Booting Linux on physical CPU 0x0][[    1.234567] WARNING: clock skew detected]"
      "[[  OK  ] Started Journal Service.][[FAILED] Failed to start Network Time.]"
      "[[  OK  ] Reached target Multi-User System.][README][etc][init][linuxrc]"
      "[256-colour orange 24-bit on navy][bold faint italic under inverse][\x8bN\x93\xae\x82\xb5\x82\xdc\x82\xb5\x82\xbd OK][] col=0",
      "1{15:fg=P3 22:-}2{1:fg=P2 7:- 17:b 32:-}3{1:fg=P1,b 7:- 25:b 37:-}4{1:fg=P2 7:- 24:b 41:-}"
      "6{0:fg=P4,b}7{0:fg=P2,b}8{0:fg=P6,b}9{0:fg=P208 17:- 18:fg=P15,bg=#000080}"
      "10{0:b 4:- 5:f 10:- 11:i 17:- 18:u 23:- 24:r}11{0:fg=P6 12:-}",
      "<[    0.000000] Booting Linux on physical CPU 0x0><[    1.234567] WARNING: clock skew detected>"
      "<[  OK  ] Started Journal Service.><[FAILED] Failed to start Network Time.>"
      "<[  OK  ] Reached target Multi-User System.><README><etc><init><linuxrc>"
      "<256-colour orange 24-bit on navy><bold faint italic under inverse><\x8bN\x93\xae\x82\xb5\x82\xdc\x82\xb5\x82\xbd OK>",
      1}},
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class SequenceFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SequenceFixtures, LookAsOnAVideoTerminalAtEverySplit) {
    const std::string bytes = Fixture(GetParam().file);
    ASSERT_FALSE(bytes.empty()) << GetParam().file;
    ExpectSameAtEverySplit(bytes, GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Streams, SequenceFixtures, ::testing::ValuesIn(kFixtures), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

TEST(EscapeSequences, OffStoresEveryByteAsTheBareInterpreterDoes) {
    CScreenBuffer buffer(500);
    ASSERT_FALSE(buffer.InterpretsSequences());
    buffer.Write("a\x1b[31mb\x07\b", 9);
    EXPECT_EQ(BufferSnapshot(buffer), "[a\x1b[31mb] line=0 pos=7 col=7 empty=0");
    EXPECT_EQ(StylesSnapshot(buffer), "");
    EXPECT_EQ(buffer.IgnoredSequences(), 0);
}

TEST(EscapeSequences, SwitchingKeepsTheTextAndPutsTheCursorWhereTextWouldGo) {
    CScreenBuffer buffer(500);
    buffer.Write("Hello world\nboot> ", 18);  // the bare interpreter keeps column 17 after the line feed
    buffer.SetInterpretSequences(true);
    EXPECT_EQ(BufferSnapshot(buffer), "[Hello world][boot> ] line=1 pos=6 col=6 empty=0");
    buffer.Write("\x1b[1mok", 6);
    buffer.SetInterpretSequences(false);
    buffer.Write("\rX\x1b", 3);  // stored as they come
    EXPECT_EQ(BufferSnapshot(buffer), "[Hello world][X\x1bot> ok] line=1 pos=2 col=2 empty=0");
    EXPECT_EQ(StylesSnapshot(buffer), "1{6:b}");
}

// A board inserting blanks or typing in insert mode at the start of a full line, or splitting
// its tabs into spaces, pushes the line's end out; the line never passes the length limit,
// and the double-byte character that would straddle it goes whole.
TEST(EscapeSequences, EditsInsideAFullLineKeepItWithinTheLimit) {
    const std::string full = std::string(CScreenBuffer::kMaxLineBytes - 3, 'x') + "\x82\xa0\t";
    const std::vector<std::string> edits = {"\x1b[4095@", "\x1b[4h" + std::string(100, 'i'), "\x1b[1G\x1b[1X", "\x1b[G\x1b[2@"};
    for (const std::string& edit : edits) {
        CScreenBuffer buffer(500);
        buffer.SetInterpretSequences(true);
        buffer.Write(full.data(), static_cast<int>(full.size()));
        const std::string moves = "\r" + edit + "\r" + edit;
        buffer.Write(moves.data(), static_cast<int>(moves.size()));
        EXPECT_EQ(BrokenInvariant(buffer), "") << edit.substr(1);
        EXPECT_EQ(buffer.LineCount(), 1) << edit.substr(1);
    }
}

}  // namespace
