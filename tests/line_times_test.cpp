// The time of each line as the gutter shows it in each mode, and the copy with times.
#include <gtest/gtest.h>

#include <ctime>

#include "ScopedEnv.h"
#include "terminal/LineTimes.h"

namespace {

// 2027-01-15 08:00:00 UTC.
constexpr long long kEight = 1'800'000'000'000;

struct Stamp {
    long long wallFromEight;
    long long mono;
};

constexpr long long kDay = 24LL * 3600 * 1000;

struct GutterCase {
    const char* name;
    std::vector<Stamp> lines;  // one line each, in order; the last line has no time yet
    long long mark;
    TimeView mode;
    std::vector<std::string> texts;
};

const GutterCase kGutterCases[] = {
    {"TimeOfDay", {{0, 1000}, {5204, 6204}}, 1000, TimeView::Absolute, {"08:00:00.000", "08:00:05.204", ""}},
    {"FromTheMark", {{0, 1000}, {5204, 6204}}, 1000, TimeView::Relative, {"+0.000", "+5.204", ""}},
    {"BeforeTheMark", {{0, 1000}, {5204, 6204}}, 7000, TimeView::Relative, {"-6.000", "-0.796", ""}},
    {"FromTheLineBefore", {{0, 1000}, {5204, 6204}, {5210, 6210}}, 0, TimeView::Delta, {"", "+5.204", "+0.006", ""}},
    // The monotonic clock past 2^32 ms (49 days), and intervals longer than 2^31 ms (24.8
    // days): exact, and never wider than the gutter.
    {"PastTheThirtyTwoBitRange", {{0, 4294967000LL}, {496, 4294967496LL}}, 4294967000LL, TimeView::Relative, {"+0.000", "+0.496", ""}},
    {"DeltaPastTheThirtyTwoBitRange", {{0, 4294967000LL}, {496, 4294967496LL}}, 0, TimeView::Delta, {"", "+0.496", ""}},
    {"MonthsFromTheMark", {{0, 1000}, {40 * kDay, 1000 + 40 * kDay}}, 1000, TimeView::Relative, {"+0.000", "+3456000.000", ""}},
    {"MonthsBeforeTheMark", {{0, 1000}}, 1000 + 30 * kDay, TimeView::Relative, {"-2592000.000", ""}},
    {"MonthsAfterTheLineBefore", {{0, 1000}, {30 * kDay + 5, 1000 + 30 * kDay + 5}}, 0, TimeView::Delta, {"", "+2592000.005", ""}},
    {"YearsFromTheMark", {{0, 1000}, {400 * kDay, 1000 + 400 * kDay + 3723000}}, 1000, TimeView::Relative, {"+0.000", "+400d01:02", ""}},
    {"Off", {{0, 1000}}, 0, TimeView::Off, {"", ""}},
};

void PrintTo(const GutterCase& c, std::ostream* os) { *os << c.name; }

class Gutter : public ::testing::TestWithParam<GutterCase> {
protected:
    Gutter() { ::tzset(); }
    CScopedEnv tz{"TZ", "UTC"};
};

TEST_P(Gutter, ShowsEachLinesTimeRightAligned) {
    const GutterCase& c = GetParam();
    CScreenBuffer buffer(500);
    for (const Stamp& stamp : c.lines) buffer.Write("x\r\n", 3, CLineTime{kEight + stamp.wallFromEight, stamp.mono});
    CLineTimes times;
    times.SetMark(c.mark);
    times.SetMode(c.mode);
    ASSERT_EQ(buffer.LineCount(), static_cast<int>(c.texts.size()));
    for (int i = 0; i < buffer.LineCount(); ++i) {
        const std::string text = times.Text(buffer, i);
        ASSERT_EQ(text.size(), static_cast<size_t>(CLineTimes::kTextCells));
        EXPECT_EQ(text.substr(text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' ')),
                  c.texts[static_cast<size_t>(i)])
            << "line " << i;
    }
    EXPECT_EQ(times.GutterCells(), c.mode == TimeView::Off ? 0 : 13);
}

INSTANTIATE_TEST_SUITE_P(Cases, Gutter, ::testing::ValuesIn(kGutterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The copy with times puts the gutter's text before each selected line, the time of day
// while the gutter is off.
TEST(LineTimes, TextWithTimesPrefixesEachLine) {
    CScopedEnv tz{"TZ", "UTC"};
    ::tzset();
    CScreenBuffer buffer(500);
    buffer.Write("hello\r\n", 7, CLineTime{kEight, 100});
    buffer.Write("boot line\r\n", 11, CLineTime{kEight + 1500, 1600});
    CLineTimes times;
    EXPECT_EQ(times.TextWithTimes(buffer, CPoint{3, 0}, CPoint{4, 1}),
              "08:00:00.000 lo\r\n08:00:01.500 boot");
    times.SetMode(TimeView::Delta);
    EXPECT_EQ(times.TextWithTimes(buffer, CPoint{4, 1}, CPoint{0, 0}), "             hello\r\n      +1.500 boot");
    EXPECT_EQ(times.TextWithTimes(buffer, CPoint{0, 9}, CPoint{0, 12}), "");
}

}  // namespace
