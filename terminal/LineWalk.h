// The order in which a find looks at the buffer's lines, a part at a time, so that it can
// go on a slice at a time while output arrives: the start line from the place on (backward:
// before it), the lines after it to the buffer's end (backward: before it to the start),
// round to the other end and on to the start line, and last the start line's other part.
// Lines are numbered from the first the buffer ever held: lines dropped at the top while
// the walk goes on are passed over and move nothing, lines added at the end are walked too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

enum class EFindDirection { Forward, Backward };

class CLineWalk {
public:
    // A line's matches to look at: those that start in bytes [from, to).
    struct CPart {
        long long line;
        size_t from;
        size_t to;
    };

    void Begin(long long start, size_t x, EFindDirection direction) {
        m_nStart = start;
        m_x = x;
        m_bForward = direction == EFindDirection::Forward;
        m_eStage = EStage::Start;
    }
    void End() { m_eStage = EStage::Done; }
    bool Walking() const { return m_eStage != EStage::Done; }

    // The next part, given the lines the buffer holds now, first to last; none once the walk
    // is over.
    std::optional<CPart> Next(long long first, long long last) {
        const auto held = [&](long long line) { return line >= first && line <= last; };
        if (m_eStage == EStage::Start) {
            m_eStage = EStage::ToTheEnd;
            m_nNext = m_bForward ? m_nStart + 1 : m_nStart - 1;
            if (held(m_nStart)) return m_bForward ? CPart{m_nStart, m_x, SIZE_MAX} : CPart{m_nStart, 0, m_x};
        }
        if (m_eStage == EStage::ToTheEnd) {
            if (m_bForward) m_nNext = std::max(m_nNext, first);
            if (held(m_nNext)) return Whole(m_bForward ? m_nNext++ : m_nNext--);
            m_eStage = EStage::Round;
            m_nNext = m_bForward ? first : last;
        }
        if (m_eStage == EStage::Round) {
            m_nNext = m_bForward ? std::max(m_nNext, first) : std::min(m_nNext, last);
            if (held(m_nNext) && (m_bForward ? m_nNext < m_nStart : m_nNext > m_nStart))
                return Whole(m_bForward ? m_nNext++ : m_nNext--);
            m_eStage = EStage::Done;
            if (held(m_nStart)) return m_bForward ? CPart{m_nStart, 0, m_x} : CPart{m_nStart, m_x, SIZE_MAX};
        }
        return std::nullopt;
    }

private:
    enum class EStage : std::uint8_t { Start, ToTheEnd, Round, Done };
    static CPart Whole(long long line) { return CPart{line, 0, SIZE_MAX}; }

    long long m_nStart = 0;
    size_t m_x = 0;
    bool m_bForward = true;
    EStage m_eStage = EStage::Done;
    long long m_nNext = 0;
};
