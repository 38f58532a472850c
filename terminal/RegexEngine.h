// Regular expressions (and plain text the literal engine cannot serve) matched on a line's
// characters: an ASCII line's bytes as they are, any other line as one unit per character
// (CMatchSubject). Reading a line as units is most of what a search of Japanese lines
// costs, so a line without a character that every match holds is passed over unread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/MatchEngine.h"
#include "terminal/Pcre2Pattern.h"

class CRegexEngine : public IMatchEngine {
public:
    // Null with `error` filled in when the pattern does not compile. `literal`: the pattern
    // is plain text.
    static std::unique_ptr<CRegexEngine> Create(std::string_view pattern, bool literal, bool foldCase,
                                                CPatternError* error);

    // The cursor is a unit of the form the line is read in.
    EMatchResult Find(CMatchSubject& subject, size_t& cursor, CTextRange& match) override;

private:
    // Whether the line's bytes hold the character every match holds, if one is known.
    bool MayMatch(std::string_view line) const;

    CPcre2Pattern<16> m_wide;
    // The same pattern for ASCII lines: each double-byte character of the pattern as 0xFF,
    // a byte no ASCII line holds, which keeps classes and ranges meaning the same there.
    // Not compiled where the pattern names a unit above 0xFF by number (\x{...}).
    CPcre2Pattern<8> m_ascii;
    bool m_bFoldCase = false;
    std::vector<std::string> m_required;  // the forms of that character in bytes
};
