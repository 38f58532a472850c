/*
 * Builds and runs the literal engine. Create records the pattern's trail-byte offsets where case
 * is ignored and compiles the pattern as literal bytes. Find takes each byte match the library
 * reports and keeps the first that WholeCharactersAt confirms, trying again one byte further on
 * otherwise.
 */
#include "terminal/LiteralEngine.h"

#include "platform/Cp932.h"

std::unique_ptr<CLiteralEngine> CLiteralEngine::Create(std::string_view pattern, bool foldCase) {
    auto engine = std::make_unique<CLiteralEngine>();
    // Where case is ignored, the trail bytes are where it still counts.
    for (size_t i = 0; foldCase && i < pattern.size(); i += Cp932CharLength(pattern, i)) {
        if (Cp932CharLength(pattern, i) == 1) continue;
        const std::uint16_t unit = DoubleByteUnit(pattern, i);
        // Full-width cases differ by 0x21 in the trail byte, which the library does not fold, so
        // no engine is made.
        if (IsFullWidthCapital(unit) || IsFullWidthSmall(unit)) return nullptr;
        engine->m_trails.push_back(i + 1);
    }
    engine->m_strPattern.assign(pattern);
    int error = 0;
    size_t at = 0;
    if (!engine->m_bytes.Compile(reinterpret_cast<const PCRE2_UCHAR8*>(pattern.data()), pattern.size(),
                                 PCRE2_LITERAL | (foldCase ? PCRE2_CASELESS : 0), error, at))
        return nullptr;
    return engine;
}

EMatchResult CLiteralEngine::Find(CMatchSubject& subject, size_t& cursor, CTextRange& match) {
    const std::string_view line = subject.Bytes();
    const auto* bytes = reinterpret_cast<const PCRE2_UCHAR8*>(line.data());
    // The bound includes the line's length, so a cursor at the end still gets one attempt.
    for (size_t from = cursor; from <= line.size();) {
        size_t begin = 0;
        size_t end = 0;
        const EMatchResult result = m_bytes.Match(bytes, line.size(), from, begin, end);
        if (result != EMatchResult::Found) return result;
        // In an ASCII line every byte is a character.
        if (subject.IsAscii() || WholeCharactersAt(line, begin)) {
            match = CTextRange{begin, end};
            cursor = end;
            return EMatchResult::Found;
        }
        // A rejected match may overlap a real one, so the search resumes one byte after its start,
        // not after its end.
        from = begin + 1;
    }
    return EMatchResult::None;
}

bool CLiteralEngine::WholeCharactersAt(std::string_view line, size_t at) const {
    // Both the start and the end must fall on character starts, or the match would split a
    // double-byte character.
    if (!Cp932IsCharStart(line, at) || !Cp932IsCharStart(line, at + m_strPattern.size())) return false;
    for (const size_t trail : m_trails)
        if (line[at + trail] != m_strPattern[trail]) return false;
    return true;
}
