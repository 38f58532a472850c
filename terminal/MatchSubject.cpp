#include "terminal/MatchSubject.h"

#include <algorithm>

#include "platform/Cp932.h"

void CMatchSubject::Assign(std::string_view line) {
    m_bFoldedValid = false;
    m_units.resize(line.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    // Widening and looking for a byte above 0x7F in one loop the compiler vectorizes: most
    // lines of a boot log are ASCII and cost nothing more.
    unsigned any = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        m_units[i] = bytes[i];
        any |= bytes[i];
    }
    m_bSingleBytes = any < 0x80;
    if (m_bSingleBytes) return;
    // Characters as the line is drawn: a lead byte pairs with the byte after it only when
    // that is a trail byte.
    m_offsets.clear();
    size_t count = 0;
    for (size_t i = 0; i < line.size(); ++count) {
        m_offsets.push_back(i);
        if (Cp932CharLength(line, i) == 2) {
            m_units[count] = static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]);
            i += 2;
        } else {
            m_units[count] = bytes[i++];
        }
    }
    m_offsets.push_back(line.size());
    m_units.resize(count);
}

const std::vector<std::uint16_t>& CMatchSubject::Units(bool foldCase) {
    // An ASCII line has no full-width letter to fold.
    if (!foldCase || m_bSingleBytes) return m_units;
    if (!m_bFoldedValid) {
        m_folded.resize(m_units.size());
        std::transform(m_units.begin(), m_units.end(), m_folded.begin(), FoldFullWidthCapital);
        m_bFoldedValid = true;
    }
    return m_folded;
}
