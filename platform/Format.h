// printf-style formatting of texts that come from the string tables. The arguments are
// typed, so a translated text whose conversions do not match its arguments still formats
// safely. Supported: %d %i %u %x %X %c %s %% with the flags '-' and '0' and a width.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class CFormatArg {
public:
    CFormatArg(int v) : m_number(v), m_isText(false) {}
    CFormatArg(unsigned v) : m_number(v), m_isText(false) {}
    CFormatArg(long v) : m_number(v), m_isText(false) {}
    CFormatArg(unsigned long v) : m_number(static_cast<std::int64_t>(v)), m_isText(false) {}
    CFormatArg(const char* s) : m_text(s ? s : ""), m_isText(true) {}
    CFormatArg(const std::string& s) : m_text(s), m_isText(true) {}

    std::int64_t Number() const { return m_number; }
    std::string_view Text() const { return m_text; }
    bool IsText() const { return m_isText; }

private:
    std::int64_t m_number = 0;
    std::string_view m_text;
    bool m_isText;
};

std::string FormatText(std::string_view format, std::initializer_list<CFormatArg> args);
