// The pattern matcher on single lines: plain text and regular expressions, case folding, and
// Shift_JIS lines where a match must cover whole characters. Lines and patterns are written
// in UTF-8 and converted; the expected text marks each match with brackets.
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp932.h"
#include "terminal/TextMatcher.h"

namespace {

// The line with every match bracketed.
std::string Bracketed(CTextMatcher& matcher, const std::string& line) {
    CMatchSubject subject;
    subject.Assign(line);
    std::string out;
    size_t cursor = 0;
    size_t copied = 0;
    CTextRange match;
    // Matches are never empty, so a line has at most as many as bytes.
    for (size_t found = 0; matcher.FindNext(subject, cursor, match); ++found) {
        if (found >= line.size()) {
            ADD_FAILURE() << "more matches than bytes in \"" << line << "\": the cursor does not move on";
            break;
        }
        out += line.substr(copied, match.begin - copied) + "[" + line.substr(match.begin, match.end - match.begin) + "]";
        copied = match.end;
    }
    return out + line.substr(copied);
}

struct MatchCase {
    const char* name;
    std::string pattern;
    CMatchOptions options;
    std::string line;
    std::string expected;
    // Written as code page 932 bytes; the others are UTF-8, converted for the matcher and
    // back for the comparison (a match that split a character would show as a broken one).
    bool rawBytes = false;
};

constexpr CMatchOptions kPlain{false, false};
constexpr CMatchOptions kPlainCase{false, true};
constexpr CMatchOptions kRegex{true, false};
constexpr CMatchOptions kRegexCase{true, true};

// ソ and 表 end in 0x5C ('\'), ア in 0x41 ('A'), ぁ (0x82 0x9F) in a lead byte's value.
const MatchCase kMatchCases[] = {
    {"PlainIgnoresCase", "error", kPlain, "kernel: error 5, Error 6, ERROR", "kernel: [error] 5, [Error] 6, [ERROR]"},
    {"PlainMatchesCase", "Error", kPlainCase, "kernel: error 5, Error 6, ERROR", "kernel: error 5, [Error] 6, ERROR"},
    {"PlainTakesSyntaxLiterally", "a.b(", kPlain, "axb( a.b(", "axb( [a.b(]"},
    {"MatchesDoNotOverlap", "aa", kPlain, "aaaaa", "[aa][aa]a"},
    {"EmptyPatternMatchesNothing", "", kPlain, "abc", "abc"},
    {"JapaneseText", "表示", kPlain, "日本語の表示テスト", "日本語の[表示]テスト"},
    {"TrailByteBackslashIsNoBackslash", "\\", kPlain, "ソフト表\\path", "ソフト表[\\]path"},
    {"TrailByteLetterIsNoLetter", "a", kPlain, "アイウA", "アイウ[A]"},
    {"TrailByteLetterCaseSensitive", "A", kPlainCase, "アA", "ア[A]"},
    // ヂ is 0x83 0x61: its trail byte differs from ア's in case only.
    {"TrailByteCaseMakesAnotherCharacter", "ヂ", kPlain, "アヂ", "ア[ヂ]"},
    // The trail byte of one ぃ and the lead byte of the next are no character of the line.
    {"BytesAcrossTwoCharacters", "\x9F\x82", kPlain, "\x82\x9F\x82\x9F", "\x82\x9F\x82\x9F", true},
    {"LeadRangeTrailByteAlone", "\x9F", kPlain, "\x82\x9F\x82\x9F", "\x82\x9F\x82\x9F", true},
    {"LeadRangeTrailByteAsRegex", "\\x9f", kRegex, "\x82\x9F\x82\x9F", "\x82\x9F\x82\x9F", true},
    {"LoneLeadByteFound", "\x9F", kPlain, "\x82\x9F\x9F", "\x82\x9F[\x9F]", true},
    // A lead byte before a byte that cannot end a character stands alone, as it is drawn.
    {"LeadByteBeforeDigitStandsAlone", "1", kPlain, "\x82" "11", "\x82[1][1]", true},
    {"HalfWidthKatakana", "ｶ", kPlain, "ｶﾀｶﾅ", "[ｶ]ﾀ[ｶ]ﾅ"},
    {"FullWidthLettersFoldCase", "ｅｒｒｏｒ", kPlain, "ＥＲＲＯＲ ｅｒｒｏｒ error", "[ＥＲＲＯＲ] [ｅｒｒｏｒ] error"},
    {"FullWidthLettersMatchCase", "ｅｒｒｏｒ", kPlainCase, "ＥＲＲＯＲ ｅｒｒｏｒ", "ＥＲＲＯＲ [ｅｒｒｏｒ]"},
    {"FullWidthCapitalInPattern", "Ｅｒｒ", kPlain, "ｅＲＲ", "[ｅＲＲ]"},
    {"RegexAlternativesAndDigits", "err(or)?: [0-9]+", kRegex, "err: 12 error: 345 ERR: x", "[err: 12] [error: 345] ERR: x"},
    {"RegexMatchCase", "ERR|Oops", kRegexCase, "err ERR oops Oops", "err [ERR] oops [Oops]"},
    {"RegexDotTakesACharacter", "日.語", kRegex, "日本語", "[日本語]"},
    {"RegexClassOfCharacters", "[ぁ-ん]+", kRegex, "日本語のテストです", "日本語[の]テスト[です]"},
    {"RegexNegatedClassTakesACharacter", "x[^y]z", kRegex, "x表z xyz", "[x表z] xyz"},
    {"RegexFullWidthFoldsCase", "ＥＲＲ\\d", kRegex, "ｅｒｒ1 ＥＲＲ2", "[ｅｒｒ1] [ＥＲＲ2]"},
    {"RegexFullWidthCapitalsOnly", "ｅｒｒ", kRegex, "ＥＲＲ", "[ＥＲＲ]"},
    {"RegexInlineCaselessOnJapaneseLine", "(?i)x", kRegexCase, "表X", "表[X]"},
    {"RegexAnchors", "^boot|done$", kRegex, "boot done boot done", "[boot] done boot [done]"},
    {"RegexNeverEmpty", "a*", kRegex, "baab", "b[aa]b"},
    {"RegexEmptyOnlyMatchesNothing", "^$", kRegex, "", ""},
    {"RegexLookbehindAtCursor", "(?<=a)b", kRegex, "abab", "a[b]a[b]"},
    // ASCII lines are read as bytes: a Japanese character of the pattern must mean there
    // what it means on other lines.
    {"JapaneseNegatedClassOnAsciiLine", "x[^表]z", kRegex, "x\\z xyz", "[x\\z] [xyz]"},
    {"JapaneseRangeOnAsciiLine", "[a-ん]+", kRegex, "09 xyz{}~", "09 [xyz{}~]"},
    {"JapaneseAlternativeOnAsciiLine", "表|\\\\", kRegex, "a\\b", "a[\\]b"},
    {"UnitNumberAboveAByte", "\\x{41}|\\x{82A0}", kRegexCase, "BAa", "B[A]a"},
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, BracketsTheMatches) {
    const MatchCase& c = GetParam();
    CTextMatcher matcher;
    if (c.rawBytes) {
        ASSERT_TRUE(matcher.Compile(c.pattern, c.options));
        EXPECT_EQ(Bracketed(matcher, c.line), c.expected);
    } else {
        ASSERT_TRUE(matcher.Compile(Cp932FromUtf8(c.pattern), c.options));
        EXPECT_EQ(Utf8FromCp932(Bracketed(matcher, Cp932FromUtf8(c.line))), c.expected);
    }
    EXPECT_FALSE(matcher.GaveUp());
}

INSTANTIATE_TEST_SUITE_P(Cases, Matching, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextMatcher, RegexErrorsGiveTheMessageAndTheByteOffset) {
    struct Case {
        std::string pattern;
        std::string message;
        size_t offset;
    } cases[] = {
        {"(abc", "missing closing parenthesis", 4},
        {"*a", "quantifier does not follow a repeatable item", 0},
        {"[a-", "missing terminating ] for character class", 3},
        {"x{3,2}", "numbers out of order in {} quantifier", 5},
        // The offset counts the pattern's bytes, two for each Japanese character.
        {"日本(", "missing closing parenthesis", 5},
        {"表\\", "\\ at end of pattern", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CTextMatcher matcher;
        CPatternError error;
        EXPECT_FALSE(matcher.Compile(Cp932FromUtf8(c.pattern), kRegex, &error));
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_TRUE(matcher.Empty());
        EXPECT_EQ(Bracketed(matcher, "(abc*a"), "(abc*a");
    }
    // The same text as plain text is no error.
    CTextMatcher plain;
    ASSERT_TRUE(plain.Compile("(abc", kPlain));
    EXPECT_EQ(Bracketed(plain, "x(abc"), "x[(abc]");
}

TEST(TextMatcher, PatternThatBacktracksWithoutEndGivesUpOnTheLine) {
    CTextMatcher matcher;
    ASSERT_TRUE(matcher.Compile("(a+)+$", kRegex));
    EXPECT_EQ(Bracketed(matcher, std::string(40, 'a') + "!"), std::string(40, 'a') + "!");
    EXPECT_TRUE(matcher.GaveUp());
    // A new pattern starts with a clean slate.
    ASSERT_TRUE(matcher.Compile("a+!", kRegex));
    EXPECT_FALSE(matcher.GaveUp());
    // The steps a line may take grow with the line: a sensible pattern that goes over a long
    // line and back does not give up on it.
    ASSERT_TRUE(matcher.Compile(".*error.*!", kRegex));
    const std::string longLine = std::string(60000, 'x') + " error " + std::string(5000, 'y') + "!";
    EXPECT_EQ(Bracketed(matcher, longLine), "[" + longLine + "]");
    EXPECT_FALSE(matcher.GaveUp());
}

}  // namespace
