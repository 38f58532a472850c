// The regular expression library (PCRE2) as the match engines use it, in both of its code
// unit widths: 8-bit units for bytes, 16-bit units for lines read one unit per character.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "terminal/MatchEngine.h"

// The library's functions for one code unit width.
template <int Width>
struct CPcre2;
#define KESTREL2_PCRE2_WIDTH(W)                                                      \
    template <>                                                                      \
    struct CPcre2<W> {                                                               \
        using Unit = PCRE2_UCHAR##W;                                                 \
        using Code = pcre2_code_##W;                                                 \
        using Data = pcre2_match_data_##W;                                           \
        using Context = pcre2_match_context_##W;                                     \
        static constexpr auto compile = pcre2_compile_##W;                           \
        static constexpr auto jitCompile = pcre2_jit_compile_##W;                    \
        static constexpr auto patternInfo = pcre2_pattern_info_##W;                  \
        static constexpr auto createData = pcre2_match_data_create_from_pattern_##W; \
        static constexpr auto createContext = pcre2_match_context_create_##W;       \
        static constexpr auto setMatchLimit = pcre2_set_match_limit_##W;            \
        static constexpr auto setDepthLimit = pcre2_set_depth_limit_##W;            \
        static constexpr auto match = pcre2_match_##W;                               \
        static constexpr auto jitMatch = pcre2_jit_match_##W;                        \
        static constexpr auto ovector = pcre2_get_ovector_pointer_##W;              \
        static constexpr auto errorMessage = pcre2_get_error_message_##W;           \
        static constexpr auto freeContext = pcre2_match_context_free_##W;           \
        static constexpr auto freeData = pcre2_match_data_free_##W;                 \
        static constexpr auto freeCode = pcre2_code_free_##W;                       \
    };
KESTREL2_PCRE2_WIDTH(8)
KESTREL2_PCRE2_WIDTH(16)
#undef KESTREL2_PCRE2_WIDTH

// The library's text for an error code.
inline std::string Pcre2ErrorMessage(int error) {
    PCRE2_UCHAR8 message[256];
    const int length = CPcre2<8>::errorMessage(error, message, sizeof message);
    return length > 0 ? std::string(reinterpret_cast<const char*>(message), static_cast<size_t>(length)) : std::string();
}

// One compiled pattern with what matching it needs.
template <int Width>
class CPcre2Pattern {
    using Lib = CPcre2<Width>;

public:
    using Unit = typename Lib::Unit;

    CPcre2Pattern() = default;
    CPcre2Pattern(const CPcre2Pattern&) = delete;
    CPcre2Pattern& operator=(const CPcre2Pattern&) = delete;
    ~CPcre2Pattern() {
        Lib::freeContext(m_pContext);
        Lib::freeData(m_pData);
        Lib::freeCode(m_pCode);
    }

    // False with the library's error code and the unit where it stopped.
    bool Compile(const Unit* units, size_t count, std::uint32_t flags, int& error, size_t& at) {
        PCRE2_SIZE offset = 0;
        m_pCode = Lib::compile(units, count, flags, &error, &offset, nullptr);
        at = offset;
        if (!m_pCode) return false;
        // Without the compiler for this processor the interpreter serves, only slower.
        m_bJit = Lib::jitCompile(m_pCode, PCRE2_JIT_COMPLETE) == 0;
        m_pData = Lib::createData(m_pCode, nullptr);
        m_pContext = Lib::createContext(nullptr);
        return true;
    }
    bool Compiled() const { return m_pCode != nullptr; }

    // The first match in `count` units from unit `from` on: units [begin, end). It is never
    // empty. GaveUp: the limits of a line of `count` units were reached.
    EMatchResult Match(const Unit* units, size_t count, size_t from, size_t& begin, size_t& end) {
        const auto limit = static_cast<std::uint32_t>(std::min<size_t>(kBaseSteps + kStepsPerUnit * count, UINT32_MAX));
        Lib::setMatchLimit(m_pContext, limit);
        Lib::setDepthLimit(m_pContext, static_cast<std::uint32_t>(std::min<size_t>(kBaseSteps + count, UINT32_MAX)));
        // The compiled form's own entry skips the checks of the general one: a line matched
        // against several patterns (attention) pays the call for each.
        const int found = m_bJit ? Lib::jitMatch(m_pCode, units, count, from, PCRE2_NOTEMPTY, m_pData, m_pContext)
                                 : Lib::match(m_pCode, units, count, from, PCRE2_NOTEMPTY, m_pData, m_pContext);
        if (found == PCRE2_ERROR_NOMATCH) return EMatchResult::None;
        if (found <= 0) return EMatchResult::GaveUp;
        begin = Lib::ovector(m_pData)[0];
        end = Lib::ovector(m_pData)[1];
        return EMatchResult::Found;
    }

    // A unit every match starts with, or, failing that, one every match holds, if the
    // library found one (in either case where the pattern ignores case).
    std::optional<std::uint32_t> RequiredUnit() const {
        for (const auto& [type, unit] : {std::pair{PCRE2_INFO_FIRSTCODETYPE, PCRE2_INFO_FIRSTCODEUNIT},
                                        std::pair{PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_LASTCODEUNIT}}) {
            std::uint32_t known = 0;
            std::uint32_t value = 0;
            if (Lib::patternInfo(m_pCode, type, &known) == 0 && known == 1 && Lib::patternInfo(m_pCode, unit, &value) == 0)
                return value;
        }
        return std::nullopt;
    }

    // The steps (the library's match limit) one attempt on a line may take: a base and some
    // per unit of the line, so that a pattern that backtracks without end costs about a
    // tenth of a millisecond on an 80-column line and ten at most on the longest (64 KiB),
    // while a sensible pattern needs a small part of it (`.*error.*` on a 64 KiB line
    // about 65,000 steps without the compiler for this processor, a few thousand with it).
    // The nesting of backtracking (the depth limit; the compiled form has its own stack)
    // gets the base and a level per unit. Past them the line counts as not matching.
    static constexpr size_t kBaseSteps = 10000;
    static constexpr size_t kStepsPerUnit = 16;

private:

    typename Lib::Code* m_pCode = nullptr;
    typename Lib::Data* m_pData = nullptr;
    typename Lib::Context* m_pContext = nullptr;
    bool m_bJit = false;
};
