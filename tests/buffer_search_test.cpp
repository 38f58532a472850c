// Find in the screen buffer: the nearest match either way round the buffer, the matches in
// view, the count made in slices, and how all of it follows the buffer while output
// arrives (lines dropped at the top, the current line rewritten, the buffer emptied).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Cp932.h"
#include "terminal/BufferSearch.h"

namespace {

// A buffer and a search that sees the damage of every write, as the view passes it on.
class SearchFixture {
public:
    explicit SearchFixture(int maxLines = 500) : buffer(maxLines), search(buffer) {}
    void Write(const std::string& bytes) { search.OnWrite(buffer.Write(bytes.data(), static_cast<int>(bytes.size()))); }
    // Every match, found line by line: what the count must come to.
    long long AllMatches() { return static_cast<long long>(search.MatchesIn(0, buffer.LineCount() - 1).size()); }
    // Every step counts at least one line: a count that needs more steps than there are
    // lines never ends.
    long long CountAll() {
        for (int steps = 0; !search.CountStep(SIZE_MAX); ++steps) {
            if (steps > buffer.LineCount()) {
                ADD_FAILURE() << "the count did not end after " << steps << " steps";
                break;
            }
        }
        return search.Count();
    }

    CScreenBuffer buffer;
    CBufferSearch search;
};

std::string Text(const std::optional<CFindMatch>& match) {
    if (!match) return "none";
    return std::to_string(match->line) + ":" + std::to_string(match->bytes.begin) + "-" + std::to_string(match->bytes.end);
}

constexpr CMatchOptions kPlain{false, false};
constexpr CMatchOptions kRegex{true, false};

// Lines 0 "error one", 1 "nothing", 2 "two error error", 3 "last", 4 the empty current line.
TEST(BufferSearch, FindsTheNearestMatchEitherWayRoundTheBuffer) {
    SearchFixture t;
    t.Write("error one\r\nnothing\r\ntwo error error\r\nlast\r\n");
    struct Case {
        const char* pattern;
        CPoint from;
        EFindDirection direction;
        const char* found;
    } cases[] = {
        {"error", {0, 0}, EFindDirection::Forward, "0:0-5"},  // a match at the place itself
        {"error", {1, 0}, EFindDirection::Forward, "2:4-9"},
        {"error", {5, 2}, EFindDirection::Forward, "2:10-15"},
        {"error", {11, 2}, EFindDirection::Forward, "0:0-5"},  // round the end
        {"error", {0, 4}, EFindDirection::Forward, "0:0-5"},
        {"error", {0, 99}, EFindDirection::Forward, "0:0-5"},  // past the last line: the end
        {"error", {10, 2}, EFindDirection::Backward, "2:4-9"},
        {"error", {4, 2}, EFindDirection::Backward, "0:0-5"},
        {"error", {0, 0}, EFindDirection::Backward, "2:10-15"},  // round the start
        {"error", {0, -3}, EFindDirection::Backward, "2:10-15"},  // before the first line: the start
        {"error", {0, 99}, EFindDirection::Backward, "2:10-15"},
        // The only match lies on the start line on the far side of the place: found last.
        {"last", {1, 3}, EFindDirection::Forward, "3:0-4"},
        {"last", {0, 3}, EFindDirection::Backward, "3:0-4"},
        {"none", {0, 0}, EFindDirection::Forward, "none"},
        {"", {0, 0}, EFindDirection::Forward, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " from " + std::to_string(c.from.x) + "," + std::to_string(c.from.y));
        ASSERT_TRUE(t.search.SetPattern(c.pattern, kPlain));
        EXPECT_EQ(Text(t.search.Find(c.from, c.direction)), c.found);
        EXPECT_EQ(Text(t.search.Current()), c.found);
    }
}

TEST(BufferSearch, StepsThroughEveryMatchAndTellsItsPlace) {
    SearchFixture t;
    t.Write("error one\r\nnothing\r\ntwo error error\r\nlast\r\n");
    ASSERT_TRUE(t.search.SetPattern("ERROR", kPlain));
    EXPECT_EQ(t.CountAll(), 3);
    std::string walk;
    const auto step = [&](EFindDirection direction) {
        const std::optional<CFindMatch> found = t.search.Step(direction, CPoint{3, 1});
        walk += Text(found) + "#" + std::to_string(t.search.Ordinal()) + " ";
    };
    for (int i = 0; i < 4; ++i) step(EFindDirection::Forward);
    for (int i = 0; i < 2; ++i) step(EFindDirection::Backward);
    EXPECT_EQ(walk, "2:4-9#2 2:10-15#3 0:0-5#1 2:4-9#2 0:0-5#1 2:10-15#3 ");
}

TEST(BufferSearch, MatchesInGivesTheRowsInView) {
    SearchFixture t;
    t.Write("error one\r\nnothing\r\ntwo error error\r\nlast\r\n");
    EXPECT_TRUE(t.search.MatchesIn(0, 4).empty());  // no pattern yet
    ASSERT_TRUE(t.search.SetPattern("error", kPlain));
    const auto texts = [&](int first, int last) {
        std::string out;
        for (const CFindMatch& m : t.search.MatchesIn(first, last)) out += Text(m) + " ";
        return out;
    };
    EXPECT_EQ(texts(1, 2), "2:4-9 2:10-15 ");
    EXPECT_EQ(texts(-5, 100), "0:0-5 2:4-9 2:10-15 ");
    EXPECT_EQ(texts(3, 4), "");
}

TEST(BufferSearch, CountInSlicesComesToTheFullCount) {
    SearchFixture t(5000);
    const std::string japanese = Cp932FromUtf8("表示テスト：ボード");
    for (int n = 0; n < 3000; ++n) {
        std::string line = "[" + std::to_string(n) + "] usb 1-1: ";
        if (n % 7 == 0) line += "error -71 ";
        if (n % 5 == 0) line += japanese + " " + japanese;
        if (n % 11 == 0) line += "ERROR Error";
        t.Write(line + "\r\n");
    }
    for (const auto& [pattern, options] : {std::pair<std::string, CMatchOptions>{"error", kPlain},
                                           {"[0-9]+", kRegex},
                                           {Cp932FromUtf8("表示"), kPlain}}) {
        SCOPED_TRACE(pattern);
        ASSERT_TRUE(t.search.SetPattern(pattern, options));
        const long long full = t.AllMatches();
        ASSERT_GT(full, 0);
        EXPECT_EQ(t.CountAll(), full);
        ASSERT_TRUE(t.search.SetPattern(pattern, options));
        int steps = 0;
        for (; !t.search.CountStep(200); ++steps) EXPECT_LE(t.search.Count(), full);
        EXPECT_GT(steps, 100);
        EXPECT_EQ(t.search.Count(), full);
    }
}

TEST(BufferSearch, FollowsTheBufferDroppingItsOldestLines) {
    SearchFixture t(6);
    t.Write("a0 hit\r\na1\r\na2 hit\r\na3\r\na4 hit\r\n");
    ASSERT_TRUE(t.search.SetPattern("hit", kPlain));
    EXPECT_EQ(Text(t.search.Find(CPoint{0, 1}, EFindDirection::Forward)), "2:3-6");
    EXPECT_EQ(t.CountAll(), 3);
    EXPECT_EQ(t.search.Ordinal(), 2);

    // a0 goes: the current match moves up a line, the count loses a0's and gains a5's.
    t.Write("a5 hit\r\n");
    EXPECT_EQ(t.buffer.Line(0), "a1");
    EXPECT_EQ(Text(t.search.Current()), "1:3-6");
    EXPECT_EQ(t.CountAll(), 3);
    EXPECT_EQ(t.AllMatches(), 3);
    EXPECT_EQ(t.search.Ordinal(), 1);
    EXPECT_EQ(Text(t.search.Step(EFindDirection::Forward, CPoint{})), "3:3-6");

    // Its line dropped: no current match; the next step starts from where the caller says.
    t.Write("a6 hit\r\na7\r\na8\r\na9\r\n");
    EXPECT_EQ(Text(t.search.Current()), "none");
    EXPECT_EQ(t.search.Ordinal(), 0);
    EXPECT_EQ(t.CountAll(), 2);
    EXPECT_EQ(t.AllMatches(), 2);
    EXPECT_EQ(Text(t.search.Step(EFindDirection::Backward, CPoint{0, 5})), "1:3-6");
}

TEST(BufferSearch, FollowsTheCurrentLineBeingRewritten) {
    SearchFixture t;
    t.Write("first error\r\nboot: error");
    ASSERT_TRUE(t.search.SetPattern("error", kPlain));
    EXPECT_EQ(Text(t.search.Find(CPoint{0, 1}, EFindDirection::Forward)), "1:6-11");
    EXPECT_EQ(t.CountAll(), 2);

    // The same bytes written again keep the match; only the current line is counted anew.
    t.Write("\rboot: error");
    EXPECT_EQ(Text(t.search.Current()), "1:6-11");
    EXPECT_FALSE(t.search.CountComplete());
    EXPECT_EQ(t.search.Count(), 1);
    EXPECT_EQ(t.CountAll(), 2);

    t.Write("\rboot: fine!");
    EXPECT_EQ(Text(t.search.Current()), "none");
    EXPECT_EQ(t.CountAll(), 1);

    // The line completed with a match and new lines after it.
    t.Write(" error\r\nerror error\r\n");
    EXPECT_EQ(t.CountAll(), 4);
    EXPECT_EQ(t.AllMatches(), 4);
}

TEST(BufferSearch, OrdinalWaitsForTheLinesBeforeTheMatchToBeCounted) {
    SearchFixture t;
    for (int n = 0; n < 100; ++n) t.Write("line " + std::to_string(n) + (n % 10 == 0 ? " mark" : "") + "\r\n");
    ASSERT_TRUE(t.search.SetPattern("mark", kPlain));
    EXPECT_EQ(Text(t.search.Find(CPoint{0, 55}, EFindDirection::Forward)), "60:8-12");
    EXPECT_EQ(t.search.Ordinal(), 0);
    t.search.CountStep(100);
    EXPECT_EQ(t.search.Ordinal(), 0);
    EXPECT_EQ(t.CountAll(), 10);
    EXPECT_EQ(t.search.Ordinal(), 7);
}

// A find a slice at a time while the board writes on: lines dropped at the top and lines
// added at the end are followed, and a line given up on ends it.
TEST(BufferSearch, FindInSlicesFollowsTheLinesWrittenMeanwhile) {
    SearchFixture t(100);
    for (int n = 0; n < 100; ++n) t.Write((n == 40 ? "mark " : "line ") + std::to_string(n) + "\r\n");
    ASSERT_TRUE(t.search.SetPattern("mark", kPlain));
    t.search.BeginFind(CPoint{0, 50}, EFindDirection::Forward);
    EXPECT_FALSE(t.search.FindStep(1));  // one line a step
    EXPECT_TRUE(t.search.Finding());
    for (int n = 0; n < 20; ++n) t.Write("line " + std::to_string(100 + n) + (n == 19 ? " mark" : "") + "\r\n");
    int steps = 1;
    while (!t.search.FindStep(1) && steps++ < 200) {
    }
    // 20 lines dropped: the new line with the mark comes before the wrap to the old one.
    EXPECT_EQ(Text(t.search.Current()), "98:9-13");
    t.search.BeginFind(CPoint{0, 99}, EFindDirection::Forward);
    EXPECT_TRUE(t.search.FindStep(SIZE_MAX));
    EXPECT_EQ(Text(t.search.Current()), "19:0-4");  // round the end to the old mark, moved up
    // The line of the walk's start dropped: the walk ends after the lines that are left.
    t.search.BeginFind(CPoint{0, 0}, EFindDirection::Backward);
    for (int n = 0; n < 100; ++n) t.Write("more\r\n");
    EXPECT_TRUE(t.search.FindStep(SIZE_MAX));
    EXPECT_EQ(Text(t.search.Current()), "none");

    ASSERT_TRUE(t.search.SetPattern("(a+)+$", kRegex));
    t.Write(std::string(40, 'a') + "!\r\n");
    EXPECT_EQ(Text(t.search.Find(CPoint{}, EFindDirection::Forward)), "none");
    EXPECT_TRUE(t.search.GaveUp());
}

TEST(BufferSearch, BadPatternOrEmptiedBufferLeavesNothingToFind) {
    SearchFixture t;
    t.Write("error (one\r\nerror\r\n");
    CPatternError error;
    EXPECT_FALSE(t.search.SetPattern("(one", kRegex, &error));
    EXPECT_EQ(error.message, "missing closing parenthesis");
    EXPECT_FALSE(t.search.Active());
    EXPECT_EQ(Text(t.search.Find(CPoint{}, EFindDirection::Forward)), "none");
    EXPECT_TRUE(t.search.CountStep(100));
    EXPECT_EQ(t.search.Count(), 0);

    ASSERT_TRUE(t.search.SetPattern("error", kRegex));
    EXPECT_EQ(Text(t.search.Find(CPoint{0, 1}, EFindDirection::Forward)), "1:0-5");
    EXPECT_EQ(t.CountAll(), 2);
    t.buffer.Clear();
    t.search.OnClear();
    EXPECT_EQ(Text(t.search.Current()), "none");
    EXPECT_EQ(t.search.Count(), 0);
    t.Write("error\r\n");
    EXPECT_EQ(t.CountAll(), 1);
}

}  // namespace
