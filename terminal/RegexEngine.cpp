/*
 * Compiles one pattern twice: once as 16-bit units made from the pattern the same way lines are
 * read, and once as bytes for ASCII lines. Find matches an ASCII line's bytes with the byte form
 * when that form compiled, and otherwise matches the line's units. Before reading a non-ASCII line
 * as units, it checks the raw bytes for a character that every match must hold. Match bounds come
 * back in the unit or byte positions of the form used, and are turned into byte offsets of the
 * line.
 */
#include "terminal/RegexEngine.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The byte forms of unit `unit` that a line may hold it in. An ASCII letter may match in
// either case even where the case is to match, through (?i) in the pattern.
std::vector<std::string> FormsOf(std::uint32_t unit, bool foldCase) {
    // An ASCII letter always gives both of its forms, whatever foldCase is. For example, 'e' gives
    // "e" and "E".
    if (unit < 0x80 && std::isalpha(static_cast<int>(unit)))
        return {std::string(1, static_cast<char>(std::tolower(static_cast<int>(unit)))),
                std::string(1, static_cast<char>(std::toupper(static_cast<int>(unit))))};
    if (unit <= 0xFF) return {std::string(1, static_cast<char>(unit))};
    // A unit above 0xFF is a double-byte character, written high byte first. For example, 0x82A0
    // gives the two bytes 0x82 and 0xA0.
    const auto bytes = [](std::uint32_t u) { return std::string{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)}; };
    // With folding, a unit that IsFullWidthSmall accepts also gives the form kFullWidthCaseStep
    // below it.
    if (foldCase && IsFullWidthSmall(static_cast<std::uint16_t>(unit)))
        return {bytes(unit), bytes(unit - kFullWidthCaseStep)};
    return {bytes(unit)};
}

}  // namespace

std::unique_ptr<CRegexEngine> CRegexEngine::Create(std::string_view pattern, bool literal, bool foldCase,
                                                   CPatternError* error) {
    auto engine = std::make_unique<CRegexEngine>();
    engine->m_bFoldCase = foldCase;
    // The pattern's characters become units the same way as the lines': a double-byte
    // character in it is one literal unit, never a byte of syntax.
    CMatchSubject text;
    text.Assign(pattern);
    const CUnitSpan units = text.Units(foldCase);
    const std::uint32_t flags = (literal ? PCRE2_LITERAL : 0) | (foldCase ? PCRE2_CASELESS : 0);
    int code = 0;
    size_t at = 0;
    // The library reports the failing offset in units, so it is mapped back to a byte offset in
    // the pattern.
    if (!engine->m_wide.Compile(units.data, units.size, flags, code, at)) {
        if (error) *error = CPatternError{Pcre2ErrorMessage(code), text.ByteOffset(at)};
        return nullptr;
    }
    std::vector<PCRE2_UCHAR8> bytes(units.size);
    std::transform(units.data, units.data + units.size, bytes.begin(),
                   [](std::uint16_t unit) { return static_cast<PCRE2_UCHAR8>(std::min<std::uint16_t>(unit, 0xFF)); });
    // A failure here is not an error: m_ascii stays uncompiled, and Find reads every line as
    // units.
    engine->m_ascii.Compile(bytes.data(), bytes.size(), flags, code, at);
    // The required character is taken from the wide form only, because the prefilter guards only
    // the units path.
    if (const std::optional<std::uint32_t> unit = engine->m_wide.RequiredUnit())
        engine->m_required = FormsOf(*unit, foldCase);
    return engine;
}

EMatchResult CRegexEngine::Find(CMatchSubject& subject, size_t& cursor, CTextRange& match) {
    size_t begin = 0;
    size_t end = 0;
    EMatchResult result = EMatchResult::None;
    if (subject.IsAscii() && m_ascii.Compiled()) {
        const std::string_view bytes = subject.Bytes();
        // A cursor past the line's end means the line is already used up.
        if (cursor > bytes.size()) return EMatchResult::None;
        result = m_ascii.Match(reinterpret_cast<const PCRE2_UCHAR8*>(bytes.data()), bytes.size(), cursor, begin, end);
    } else {
        // The prefilter runs only on the first search of a line; later calls on the same line have
        // already passed it.
        if (cursor == 0 && !MayMatch(subject.Bytes())) return EMatchResult::None;
        const CUnitSpan units = subject.Units(m_bFoldCase);
        if (cursor > units.size) return EMatchResult::None;
        result = m_wide.Match(units.data, units.size, cursor, begin, end);
    }
    if (result == EMatchResult::Found) {
        // begin and end are units or bytes, depending on the form used. The cursor stays in that
        // form, while the range is given in bytes.
        match = CTextRange{subject.ByteOffset(begin), subject.ByteOffset(end)};
        cursor = end;
    }
    return result;
}

bool CRegexEngine::MayMatch(std::string_view line) const {
    // With no known required character, every line is read.
    if (m_required.empty()) return true;
    return std::any_of(m_required.begin(), m_required.end(), [line](const std::string& form) {
        // A single-byte form is found with memchr; a double-byte form needs a substring search.
        return form.size() == 1 ? std::memchr(line.data(), form[0], line.size()) != nullptr
                                : line.find(form) != std::string_view::npos;
    });
}
