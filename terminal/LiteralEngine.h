// Plain text found in a line's bytes as they are, with no conversion: the library looks for
// the pattern's bytes (ASCII letters in either case unless the case is to match), and a
// place counts only where it holds whole characters equal to the pattern's. That is exact
// because folding an ASCII letter's case changes no byte's part in a character (no letter
// is a lead byte, every letter can be a trail byte), so the line's characters there pair up
// as the pattern's do; only a trail byte that differs in case from the pattern's (ア 0x83
// 0x41 against ヂ 0x83 0x61) is a different character.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/MatchEngine.h"
#include "terminal/Pcre2Pattern.h"

class CLiteralEngine : public IMatchEngine {
public:
    // Null when the engine cannot serve: a pattern with full-width letters whose case is
    // ignored (their capitals differ from their small letters in the trail byte, not in a
    // way the library folds).
    static std::unique_ptr<CLiteralEngine> Create(std::string_view pattern, bool foldCase);

    // The cursor is a byte offset.
    EMatchResult Find(CMatchSubject& subject, size_t& cursor, CTextRange& match) override;

private:
    // Whether the bytes at `at` hold the pattern's characters.
    bool WholeCharactersAt(std::string_view line, size_t at) const;

    std::string m_strPattern;
    std::vector<size_t> m_trails;  // offsets of the pattern's trail bytes, where case counts
    CPcre2Pattern<8> m_bytes;
};
