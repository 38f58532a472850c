// Lines that call for attention: which pattern of the list a line matches first, patterns
// left out, the count of completed lines since the mark, and the next such line.
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp932.h"
#include "terminal/AttentionPatterns.h"

namespace {

constexpr CMatchOptions kPlain{false, false};
constexpr CMatchOptions kPlainCase{false, true};
constexpr CMatchOptions kRegex{true, false};

// 0 panic, 1 Oops (its case), 2 a regular expression, 3 Japanese.
std::vector<CAttentionPattern> Patterns() {
    return {{"panic", kPlain}, {"Oops", kPlainCase}, {"assert(ion)? failed", kRegex}, {Cp932FromUtf8("異常"), kPlain}};
}

TEST(AttentionPatterns, TellsTheFirstPatternALineMatches) {
    CAttentionPatterns attention;
    EXPECT_EQ(attention.Match("Kernel panic"), -1);  // the list is empty by default
    ASSERT_TRUE(attention.SetPatterns(Patterns()).empty());
    const struct {
        std::string line;
        int pattern;
    } cases[] = {
        {"Kernel PANIC - not syncing", 0},
        {"Oops: 0000 [#1]", 1},
        {"oops", -1},
        {"assertion failed: x", 2},
        {"assert failed", 2},
        {"Oops after panic", 0},  // the list's order decides
        {Cp932FromUtf8("電源異常を検出"), 3},
        {"all good", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(attention.Match(c.line), c.pattern) << c.line;
}

TEST(AttentionPatterns, PatternsLeftOutKeepTheOthersIndices) {
    CAttentionPatterns attention;
    const std::vector<CAttentionProblem> problems =
        attention.SetPatterns({{"", kPlain}, {"err(", kRegex}, {"fault", kPlain}, {"[", kRegex}});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].index, 1);
    EXPECT_EQ(problems[0].error.message, "missing closing parenthesis");
    EXPECT_EQ(problems[1].index, 3);
    EXPECT_EQ(attention.Match("page fault"), 2);
    EXPECT_EQ(attention.Match("err("), -1);
    EXPECT_TRUE(attention.SetPatterns({{"", kPlain}}).empty());
    EXPECT_TRUE(attention.Empty());
}

// A pattern that gives up on a line is matched no more, the others go on.
TEST(AttentionPatterns, APatternTooComplexIsSetAsideAndNamed) {
    CAttentionPatterns attention;
    ASSERT_TRUE(attention.SetPatterns({{"panic", kPlain}, {"(a+)+$", kRegex}, {"^a", kRegex}}).empty());
    EXPECT_EQ(attention.Match("aaa"), 1);  // short enough to match
    EXPECT_TRUE(attention.TooComplex().empty());
    EXPECT_EQ(attention.Match(std::string(60, 'a') + "!"), 2);
    EXPECT_EQ(attention.TooComplex(), std::vector<int>{1});
    EXPECT_EQ(attention.Match("aaa"), 2);
    EXPECT_EQ(attention.Match("panic"), 0);
    attention.SetPatterns({{"(a+)+$", kRegex}});  // set again: matched again
    EXPECT_TRUE(attention.TooComplex().empty());
    EXPECT_EQ(attention.Match("aaa"), 0);
}

// The buffer hands its completed lines to the patterns, as the view forwards them.
class CForwardingSink : public ILineSink {
public:
    explicit CForwardingSink(CAttentionPatterns& attention) : m_attention(attention) {}
    void OnLineCompleted(const CBufferLine& line) override { m_attention.OnLineCompleted(line.text); }

private:
    CAttentionPatterns& m_attention;
};

TEST(AttentionPatterns, CountsCompletedLinesSinceTheMarkAndFindsTheNext) {
    CAttentionPatterns attention;
    attention.SetPatterns(Patterns());
    CScreenBuffer buffer(500);
    CForwardingSink sink(attention);
    buffer.SetLineSink(&sink);
    const std::string output = "boot\r\nKernel panic\r\nok\r\nOops\r\nok\r\npanic again";
    buffer.Write(output.data(), static_cast<int>(output.size()));
    // The unfinished last line is not counted yet.
    EXPECT_EQ(attention.CountSinceMark(), 2);
    attention.Mark();
    EXPECT_EQ(attention.CountSinceMark(), 0);
    buffer.Write("\r\n", 2);
    EXPECT_EQ(attention.CountSinceMark(), 1);

    // Lines 1, 3 and 5 match; round the buffer's end either way, the start line last.
    const struct {
        int from;
        EFindDirection direction;
        int line;
    } cases[] = {
        {0, EFindDirection::Forward, 1},   {1, EFindDirection::Forward, 3},  {5, EFindDirection::Forward, 1},
        {6, EFindDirection::Forward, 1},   {3, EFindDirection::Backward, 1}, {1, EFindDirection::Backward, 5},
        {40, EFindDirection::Backward, 5}, {-2, EFindDirection::Forward, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(attention.FindLine(buffer, c.from, c.direction), c.line) << c.from;
    attention.SetPatterns({{"Oops", kPlainCase}});
    EXPECT_EQ(attention.FindLine(buffer, 3, EFindDirection::Forward), 3);  // the only one: itself
    attention.SetPatterns({{"nowhere", kPlain}});
    EXPECT_EQ(attention.FindLine(buffer, 3, EFindDirection::Forward), -1);
}

}  // namespace
