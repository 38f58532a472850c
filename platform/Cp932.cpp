/*
 * Converts between code page 932 and UTF-8 or UTF-16 with iconv. Decoding one character goes
 * through a process-wide table built lazily under call_once, one row per lead byte. Utf8FromCp932
 * splits the bytes into characters and encodes each decoded unit as UTF-8. Cp932FromUtf8 first
 * tries the whole non-ASCII tail in one call. When that fails, it converts one UTF-8 sequence at a
 * time, trying CP932 and then SHIFT_JIS, and writes "?" for anything neither can hold.
 */
#include "platform/Cp932.h"

#include <vector>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace {

// A failed iconv_open leaves the descriptor at -1, and Convert then returns false without touching
// out.
class CIconv {
public:
    CIconv(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}
    ~CIconv() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // Converts the whole input; false when any of it is no character of the source.
    bool Convert(std::string_view in, std::string& out) {
        // The reset that follows clears any shift state left by an earlier call.
        if (m_cd == reinterpret_cast<iconv_t>(-1)) return false;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            // E2BIG only means the 64-byte buffer filled; its bytes are kept and the loop goes on.
            // Any other error returns false, with partial output already appended to out.
            size_t rc = ::iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

// Decoding cache: one UTF-16 unit per single byte and, built on first use, per lead byte
// a row of 256 trail bytes. The characters come from iconv; the table only remembers them.
class CDecodeTable {
public:
    // second < 0 selects the single-byte table, where lead bytes hold U+FFFD. Rows of non-lead
    // bytes stay null and also decode as U+FFFD.
    char16_t Decode(int first, int second) {
        std::call_once(m_singleOnce, [this] { BuildSingles(); });
        if (second < 0) return m_singles[static_cast<unsigned char>(first)];
        auto lead = static_cast<unsigned char>(first);
        std::call_once(m_rowOnce[lead], [this, lead] { BuildRow(lead); });
        const auto& row = m_rows[lead];
        return row ? (*row)[static_cast<unsigned char>(second)] : u'\uFFFD';
    }

private:
    // One UTF-16LE unit is exactly two output bytes, low byte first: 0x42, 0x30 gives 0x3042. A
    // failed conversion, empty output or a four-byte surrogate pair gives U+FFFD.
    static char16_t Unit(CIconv& conv, std::string_view bytes) {
        std::string out;
        if (!conv.Convert(bytes, out) || out.size() != 2) return u'\uFFFD';
        return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                     (static_cast<unsigned char>(out[1]) << 8));
    }
    void BuildSingles() {
        CIconv conv("UTF-16LE", "CP932");
        for (int b = 0; b < 256; ++b) {
            char c = static_cast<char>(b);
            m_singles[b] = IsLeadByte(static_cast<unsigned char>(b)) ? u'\uFFFD' : Unit(conv, {&c, 1});
        }
    }
    // Non-lead bytes get no row, so Decode sees a null pointer for them.
    void BuildRow(unsigned char lead) {
        if (!IsLeadByte(lead)) return;
        auto row = std::make_unique<std::array<char16_t, 256>>();
        CIconv conv("UTF-16LE", "CP932");
        for (int t = 0; t < 256; ++t) {
            char pair[2] = {static_cast<char>(lead), static_cast<char>(t)};
            (*row)[t] = Unit(conv, {pair, 2});
        }
        m_rows[lead] = std::move(row);
    }

    std::once_flag m_singleOnce;
    std::array<char16_t, 256> m_singles{};
    // Each lead byte has its own flag, so rows build independently and at most once, even across
    // threads.
    std::array<std::once_flag, 256> m_rowOnce;
    std::array<std::unique_ptr<std::array<char16_t, 256>>, 256> m_rows;
};

// A function-local static, constructed on the first call and shared by every later one.
CDecodeTable& Table() {
    static CDecodeTable table;
    return table;
}

// U+3042 takes the three-byte branch: 0x3042 >> 12 = 3 gives E3, the middle six bits give 81 and
// the low six give 82.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the UTF-8 sequence that starts with b (1 for a stray byte).
size_t Utf8Length(unsigned char b) {
    // Continuation bytes 0x80 to 0xBF count as 1, so a stray one is consumed alone.
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

}  // namespace

char16_t Cp932CharToUtf16(int first, int second) { return Table().Decode(first, second); }

std::string Utf8FromCp932(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    // ASCII is copied as it is. A lead byte followed by a trail byte is decoded as one pair and
    // skips its second byte; every other byte is decoded alone.
    for (size_t i = 0; i < cp932.size(); ++i) {
        auto b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (Cp932CharLength(cp932, i) == 2) {
            AppendUtf8(out, Cp932CharToUtf16(b, static_cast<unsigned char>(cp932[i + 1])));
            ++i;
        } else {
            AppendUtf8(out, Cp932CharToUtf16(b, -1));
        }
    }
    return out;
}

namespace {

// The lead-byte mask keeps the payload bits: 0xFF >> 4 is 0x0F for three bytes. E3 81 82 gives (3
// << 6 | 1) << 6 | 2 = 0x3042.
char32_t DecodeUtf8(std::string_view ch) {
    const auto b0 = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1) return b0;
    char32_t cp = b0 & (0xFF >> (ch.size() + 1));
    for (size_t k = 1; k < ch.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(ch[k]) & 0x3F);
    return cp;
}

}  // namespace

std::string Cp932FromUtf8(std::string_view utf8, std::vector<char32_t>* unmappable) {
    if (unmappable) unmappable->clear();
    // Plain ASCII needs no conversion.
    size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
    if (i == utf8.size()) return std::string(utf8);
    std::string out(utf8.substr(0, i));
    CIconv cp932("CP932", "UTF-8");
    // Shift_JIS maps a few characters that other systems use for the same glyphs
    // (U+301C WAVE DASH for 0x8160, for instance) which CP932 maps elsewhere.
    CIconv sjis("SHIFT_JIS", "UTF-8");
    std::string whole;
    // On failure, whole's partial output is dropped and the per-character loop restarts at i, the
    // end of the ASCII prefix.
    if (cp932.Convert(utf8.substr(i), whole)) return out + whole;
    while (i < utf8.size()) {
        size_t len = Utf8Length(static_cast<unsigned char>(utf8[i]));
        // A sequence cut short by the end of the input is taken as the bytes that remain.
        if (i + len > utf8.size()) len = utf8.size() - i;
        std::string_view ch = utf8.substr(i, len);
        std::string converted;
        // converted is cleared first because a failed CP932 call may have left partial bytes in
        // it.
        if (cp932.Convert(ch, converted) || (converted.clear(), sjis.Convert(ch, converted))) {
            out += converted;
        } else {
            out += '?';
            if (unmappable) unmappable->push_back(DecodeUtf8(ch));
        }
        i += len;
    }
    return out;
}

// Counts the unmappable characters instead of listing their code points.
std::string Cp932FromUtf8(std::string_view utf8, int* unmappable) {
    std::vector<char32_t> missing;
    std::string out = Cp932FromUtf8(utf8, &missing);
    if (unmappable) *unmappable = static_cast<int>(missing.size());
    return out;
}
