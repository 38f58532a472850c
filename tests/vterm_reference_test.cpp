// The recordings of real full-screen programs, replayed through the reference terminal:
// what each program showed at known moments, which proves the recordings and the reference
// alike before other tests compare a terminal with them.
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

#include "VtRecording.h"
#include "VtermReference.h"

namespace {

struct ScreenFact {
    const char* recording;
    const char* before;  // the keys at whose typing the screen is looked at; nullptr: the end
    int row;
    int col;
    const char* text;  // the row's text from that column begins so
    bool altScreen;
};

// A test's name from a recording's: letters, digits and underscores only.
std::string TestName(std::string name, size_t index) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(index);
}

void PrintTo(const ScreenFact& f, std::ostream* os) {
    *os << f.recording << " " << (f.before ? "before a key" : "at the end") << ", row " << f.row;
}

class Recorded : public ::testing::TestWithParam<ScreenFact> {};

TEST_P(Recorded, ShowsWhatTheProgramShowed) {
    const ScreenFact& fact = GetParam();
    const VtRecording recording = VtRecording::Load(fact.recording);
    ASSERT_FALSE(recording.bytes.empty()) << "no recording " << fact.recording;
    VtermReference vt;
    vt.Feed(fact.before ? recording.Before(fact.before) : recording.bytes);
    EXPECT_EQ(vt.Row(fact.row, fact.col).substr(0, std::string(fact.text).size()), fact.text)
        << "row " << fact.row << ": " << vt.Row(fact.row) << "\nscreen:\n" << vt.ScreenText();
    EXPECT_EQ(vt.AltScreen(), fact.altScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Recorded,
    ::testing::Values(
        ScreenFact{"vim", "\x1b", 23, 0, "-- INSERT --", true},
        ScreenFact{"vim", ":q!\r", 12, 0, "line 0inserted by the test 13: kernel", true},
        ScreenFact{"vim", ":q!\r", 13, 0, "a new line below", true},
        ScreenFact{"vim", nullptr, 0, 0, "$ vim -u DEFAULTS -i NONE -N notes.txt", false},
        ScreenFact{"less", "G", 0, 0, "line 077:", true},
        ScreenFact{"less", "q", 22, 0, "line 120:", true},
        ScreenFact{"less", "q", 23, 0, "(END)", true},
        ScreenFact{"less", nullptr, 1, 0, "$ exit", false},
        ScreenFact{"top", "q", 0, 0, "top - ", false},
        ScreenFact{"top", "q", 6, 2, "PID USER", false},
        ScreenFact{"htop", "q", 7, 2, "PID USER", true},
        ScreenFact{"htop", "q", 23, 0, "F1Help", true},
        ScreenFact{"nano", "n", 1, 0, "typed into nano", true},
        ScreenFact{"nano", "n", 21, 0, "Save modified buffer?", true},
        // Line drawing: ESC ( 0 for xterm, SO/SI after ESC ) 0 for the vt100.
        ScreenFact{"whiptail", "\r", 5, 15, "│ Choose a board", true},
        ScreenFact{"whiptail", nullptr, 2, 0, "chosen=2", false},
        ScreenFact{"dialog-vt100", "\r", 4, 15, "┌────", false},
        ScreenFact{"dialog-vt100", "\r", 8, 17, "│                  2  Beta", false},
        ScreenFact{"dialog-vt100", nullptr, 20, 0, "chosen=2", false}),
    [](const ::testing::TestParamInfo<ScreenFact>& info) { return TestName(info.param.recording, info.index); });

// A command line longer than the screen is wide, edited in its middle: the rows it wraps onto
// read, one after the other, as the line the shell has, and so does the command's output.
struct LongLine {
    const char* recording;
    std::string typed;  // after "echo "
    std::string edited;
    int commandRow;
};

void PrintTo(const LongLine& l, std::ostream* os) { *os << l.recording; }

// The letters from `first` on, `count` of them, round the alphabet.
std::string Letters(char first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(first + i % 26);
    return text;
}

// The rows from `row` on, each that fills the width going on in the next.
std::string Unwrapped(const VtermReference& vt, int row) {
    std::string text;
    for (; row < vt.Rows(); ++row) {
        const std::string part = vt.Row(row);
        text += part;
        if (static_cast<int>(part.size()) < vt.Cols()) break;
    }
    return text;
}

class RecordedLongLine : public ::testing::TestWithParam<LongLine> {};

TEST_P(RecordedLongLine, ReadsAsTheShellHasIt) {
    const LongLine& line = GetParam();
    VtermReference vt;
    vt.Feed(VtRecording::Load(line.recording).bytes);
    EXPECT_EQ(Unwrapped(vt, line.commandRow), "$ echo " + line.edited) << vt.ScreenText();
    const int rows = static_cast<int>(("$ echo " + line.edited).size()) / vt.Cols() + 1;
    EXPECT_EQ(Unwrapped(vt, line.commandRow + rows), line.edited) << vt.ScreenText();
}

// bash: 195 letters, 100 to the left, "INSERTED", three deleted after it, one before.
// ash: 140 letters, 60 to the left, five deleted before, "xyz".
INSTANTIATE_TEST_SUITE_P(
    Shells, RecordedLongLine,
    ::testing::Values(LongLine{"bash-long-line", Letters('a', 195),
                               Letters('a', 95) + "INSERTE" + Letters('a', 195).substr(98), 0},
                      LongLine{"ash-edit", Letters('A', 140), Letters('A', 75) + "xyz" + Letters('A', 140).substr(80), 5}),
    [](const ::testing::TestParamInfo<LongLine>& info) { return TestName(info.param.recording, info.index); });

TEST(RecordedFullScreen, LeavesNothingOfItselfInTheScrollback) {
    for (const char* name : {"vim", "less", "htop", "nano", "whiptail"}) {
        VtermReference vt;
        vt.Feed(VtRecording::Load(name).bytes);
        EXPECT_FALSE(vt.AltScreen()) << name;
        EXPECT_TRUE(vt.CursorVisible()) << name;
        EXPECT_TRUE(vt.ScrolledOff().empty()) << name << ": " << vt.ScrolledOff().front();
    }
}

TEST(VtermReference, ReadsCellsCursorScrollbackAndAnswers) {
    const VtRecording htop = VtRecording::Load("htop");
    VtermReference vt;
    vt.Feed(htop.Before("q"));
    EXPECT_FALSE(vt.CursorVisible());
    // The column headers: black on green, the sorted column on cyan.
    VtermReference::Cell header;
    header.text = "P";
    header.fg = 0;
    header.bg = 2;
    EXPECT_EQ(vt.CellAt(7, 2), header) << vt.CellAt(7, 2).Describe();
    EXPECT_EQ(vt.CellAt(7, 46).bg, 6) << vt.CellAt(7, 46).Describe();

    const VtRecording nano = VtRecording::Load("nano");
    VtermReference title;
    title.Feed(nano.Before("n"));
    EXPECT_TRUE(title.CellAt(0, 2).inverse) << title.CellAt(0, 2).Describe();
    EXPECT_EQ(title.Cursor(), (VtermReference::Position{21, 22}));

    // ash asks where the cursor is after each prompt: at the first, row 6, column 3.
    const VtRecording ash = VtRecording::Load("ash-edit");
    VtermReference asked;
    asked.Feed(ash.bytes.substr(0, ash.steps.at(0).offset));
    EXPECT_EQ(asked.TakeReplies(), "\x1b[6;3R");
    EXPECT_EQ(asked.TakeReplies(), "");

    // top keeps no alternate screen: its frame scrolls up when the shell's prompt follows.
    VtermReference top;
    top.Feed(VtRecording::Load("top").bytes);
    ASSERT_FALSE(top.ScrolledOff().empty());
    EXPECT_EQ(top.ScrolledOff().front().substr(0, 6), "top - ");
}

TEST(VtermReference, TakesWideCharactersAndColoursAsTheyCome) {
    VtermReference vt(4, 10);
    vt.Feed("\x1b[1;4;31;48;5;200m\xe6\xbc\xa2\x1b[38;2;1;2;3mx\x1b[m");
    const VtermReference::Cell wide = vt.CellAt(0, 0);
    EXPECT_EQ(wide.text, "\xe6\xbc\xa2");
    EXPECT_EQ(wide.width, 2);
    EXPECT_TRUE(wide.bold && wide.underline && !wide.inverse);
    EXPECT_EQ(wide.fg, 1);
    EXPECT_EQ(wide.bg, 200);
    EXPECT_EQ(vt.CellAt(0, 2).fg, VtermReference::kDirectColour | 0x010203);
    EXPECT_EQ(vt.CellAt(0, 2).bg, 200);
    EXPECT_EQ(vt.Row(0), "\xe6\xbc\xa2x");
    EXPECT_EQ(vt.Cursor(), (VtermReference::Position{0, 3}));
    EXPECT_EQ(vt.CellAt(0, 3).fg, VtermReference::kDefaultColour);
}

}  // namespace
