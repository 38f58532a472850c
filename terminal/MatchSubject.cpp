#include "terminal/MatchSubject.h"

#include <cstring>

#include "platform/Cp932.h"

namespace {

// Eight bytes at a time: most lines of a boot log are ASCII, and this is all they cost.
bool HasHighByte(std::string_view line) {
    std::uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + i, sizeof word);
        any |= word;
    }
    for (; i < line.size(); ++i) any |= static_cast<unsigned char>(line[i]);
    return (any & 0x8080808080808080ULL) != 0;
}

}  // namespace

void CMatchSubject::Assign(std::string_view line) {
    m_line = line;
    m_bAscii = !HasHighByte(line);
    m_bUnitsValid[0] = m_bUnitsValid[1] = false;
    m_bOffsetsValid = false;
}

CUnitSpan CMatchSubject::Units(bool foldCase) {
    // An ASCII line has no full-width letter to fold.
    const int form = foldCase && !m_bAscii ? 1 : 0;
    std::vector<std::uint16_t>& units = m_units[form];
    if (!m_bUnitsValid[form]) {
        if (units.size() < m_line.size()) units.resize(m_line.size());
        m_nUnits[form] = Convert(units.data(), form == 1);
        m_bUnitsValid[form] = true;
    }
    return CUnitSpan{units.data(), m_nUnits[form]};
}

size_t CMatchSubject::Convert(std::uint16_t* out, bool foldCase) const {
    // Characters as the line is drawn (Cp932CharLength): a lead byte pairs with the byte
    // after it only when that is a trail byte. Written out on bytes, as this loop is most of
    // what a search of Japanese lines costs.
    const auto* p = reinterpret_cast<const unsigned char*>(m_line.data());
    const unsigned char* const end = p + m_line.size();
    std::uint16_t* const first = out;
    while (p < end) {
        if (IsLeadByte(p[0]) && p + 1 < end && IsTrailByte(p[1])) {
            const auto unit = static_cast<std::uint16_t>(p[0] << 8 | p[1]);
            *out++ = foldCase ? FoldFullWidthCapital(unit) : unit;
            p += 2;
        } else {
            *out++ = *p++;
        }
    }
    return static_cast<size_t>(out - first);
}

size_t CMatchSubject::ByteOffset(size_t unit) {
    if (m_bAscii) return unit;
    if (!m_bOffsetsValid) {
        m_offsets.clear();
        for (size_t i = 0; i < m_line.size(); i += Cp932CharLength(m_line, i)) m_offsets.push_back(i);
        m_offsets.push_back(m_line.size());
        m_bOffsetsValid = true;
    }
    return m_offsets[unit];
}
