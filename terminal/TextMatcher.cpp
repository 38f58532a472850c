#include "terminal/TextMatcher.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <vector>

namespace {

// Steps one line may take before it counts as not matching: far more than any sensible
// pattern needs on a long line, while a pattern that backtracks without end costs a few
// milliseconds a line instead of seconds.
constexpr std::uint32_t kMatchLimit = 1000000;

}  // namespace

// The library works on 16-bit units without Unicode rules, one unit per character of the
// line (CMatchSubject): its case folding then touches only single bytes, ASCII letters in
// the C locale's tables, and never a byte of a double-byte character.
struct CTextMatcher::CCompiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    ~CCompiled() {
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

CTextMatcher::CTextMatcher() = default;
CTextMatcher::~CTextMatcher() = default;
CTextMatcher::CTextMatcher(CTextMatcher&&) noexcept = default;
CTextMatcher& CTextMatcher::operator=(CTextMatcher&&) noexcept = default;

bool CTextMatcher::Compile(std::string_view pattern, CMatchOptions options, CPatternError* error) {
    m_pCode.reset();
    m_bGaveUp = false;
    m_bFoldCase = !options.matchCase;
    if (pattern.empty()) return true;
    // The pattern's characters become units the same way as the lines': a double-byte
    // character in it is one literal unit, never a byte of syntax.
    CMatchSubject text;
    text.Assign(pattern);
    const std::vector<std::uint16_t>& units = text.Units(m_bFoldCase);
    const uint32_t flags = (options.regex ? 0 : PCRE2_LITERAL) | (m_bFoldCase ? PCRE2_CASELESS : 0);
    int code = 0;
    PCRE2_SIZE at = 0;
    auto compiled = std::make_unique<CCompiled>();
    compiled->code = pcre2_compile(units.data(), units.size(), flags, &code, &at, nullptr);
    if (!compiled->code) {
        if (error) {
            PCRE2_UCHAR message[256];
            const int length = pcre2_get_error_message(code, message, sizeof message / sizeof message[0]);
            error->message.assign(message, message + (length > 0 ? length : 0));
            error->offset = text.ByteOffset(at);
        }
        return false;
    }
    // Without the compiler for this processor the interpreter serves, only slower.
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
    compiled->data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    compiled->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled->context, kMatchLimit);
    m_pCode = std::move(compiled);
    return true;
}

bool CTextMatcher::FindNext(CMatchSubject& subject, size_t& cursor, CTextRange& match) {
    if (!m_pCode) return false;
    const std::vector<std::uint16_t>& units = subject.Units(m_bFoldCase);
    if (cursor >= units.size()) return false;
    const int found = pcre2_match(m_pCode->code, units.data(), units.size(), cursor, PCRE2_NOTEMPTY, m_pCode->data,
                                  m_pCode->context);
    if (found < 0) {
        if (found != PCRE2_ERROR_NOMATCH) m_bGaveUp = true;
        cursor = units.size();
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_pCode->data);
    match = CTextRange{subject.ByteOffset(ovector[0]), subject.ByteOffset(ovector[1])};
    // A match is never empty, so the next search starts further on.
    cursor = ovector[1];
    return true;
}
