#include "terminal/EscapeParser.h"

#include <algorithm>

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kDel = 0x7F;

}  // namespace

CEscapeParser::EStep CEscapeParser::Feed(const char* bytes, int& at, int length) {
    // The position in a local: stores to the members could otherwise alias `at`, and the
    // compiler would keep it in memory.
    int i = at;
    EStep step = EStep::Pending;
    while (i < length) {
        auto b = static_cast<unsigned char>(bytes[i]);
        // The bytes of a control sequence of the common form, ESC [ numbers final byte,
        // without a call each.
        if (m_state == EState::Csi) {
            if (b >= '0' && b <= '9') {
                // A whole number at once.
                int value = m_nParams < kMaxParams ? std::max(m_params[m_nParams], 0) : 0;
                do {
                    value = std::min(value * 10 + (b - '0'), kMaxValue);
                    ++i;
                } while (i < length && (b = static_cast<unsigned char>(bytes[i])) >= '0' && b <= '9');
                if (m_nParams < kMaxParams) m_params[m_nParams] = value;
                m_bParamStarted = true;
                continue;
            }
            if (b == ';') {
                NextParam(false);
                ++i;
                continue;
            }
            if (b >= 0x40 && b < kDel) {
                ++i;
                step = EndCsi(b);
                break;
            }
        } else if (m_state == EState::Escape && b == '[') {
            StartCsi();
            ++i;
            continue;
        }
        step = FeedByte(b);
        if (step != EStep::Reprocess) ++i;
        if (step != EStep::Pending) break;
    }
    at = i;
    return step;
}

CEscapeParser::EStep CEscapeParser::FeedByte(unsigned char b) {
    if (b == kCan || b == kSub) {
        m_state = EState::Ground;
        return EStep::Ignored;
    }
    if (b == kEsc) {
        if (m_state == EState::String) {
            m_state = EState::StringEscape;
            return EStep::Pending;
        }
        // The unfinished sequence ends here and a new one begins.
        m_state = EState::Escape;
        return EStep::Ignored;
    }
    switch (m_state) {
    case EState::Escape:
    case EState::EscapeIntermediate:
        return InEscape(b);
    case EState::Csi:
    case EState::CsiIntermediate:
    case EState::CsiIgnore:
        return InCsi(b);
    case EState::String:
    case EState::StringEscape:
        return InString(b);
    case EState::Ground:
        break;
    }
    return EStep::Reprocess;
}

CEscapeParser::EStep CEscapeParser::InEscape(unsigned char b) {
    if (b < 0x20) return EStep::Execute;
    if (b == kDel) return EStep::Pending;
    // A byte above 0x7F ends the sequence and is text again (here: Shift_JIS).
    if (b > kDel) {
        m_state = EState::Ground;
        return EStep::Reprocess;
    }
    if (b <= 0x2F) {
        m_state = EState::EscapeIntermediate;
        return EStep::Pending;
    }
    if (m_state == EState::Escape) {
        switch (b) {
        case '[':
            StartCsi();
            return EStep::Pending;
        case ']':  // OSC
        case 'P':  // DCS
        case 'X':  // SOS
        case '^':  // PM
        case '_':  // APC
            m_state = EState::String;
            return EStep::Pending;
        default:
            break;
        }
    }
    m_state = EState::Ground;
    return EStep::Ignored;
}

CEscapeParser::EStep CEscapeParser::EndCsi(unsigned char final) {
    m_state = EState::Ground;
    // m_nParams counted the separators; the number after the last one counts too.
    if (m_bParamStarted && m_nParams < kMaxParams) ++m_nParams;
    m_chFinal = static_cast<char>(final);
    return EStep::Csi;
}

void CEscapeParser::StartCsi() {
    m_state = EState::Csi;
    m_bPrivate = false;
    m_bParamStarted = false;
    m_nParams = 0;
    m_subParams = 0;
    m_params[0] = -1;
}

void CEscapeParser::NextParam(bool sub) {
    m_bParamStarted = true;
    if (m_nParams >= kMaxParams) return;
    if (sub) m_subParams |= 1u << m_nParams;
    ++m_nParams;
    if (m_nParams < kMaxParams) m_params[m_nParams] = -1;
}

CEscapeParser::EStep CEscapeParser::InCsi(unsigned char b) {
    if (b < 0x20) return EStep::Execute;
    if (b == kDel) return EStep::Pending;
    if (b > kDel) {
        m_state = EState::Ground;
        return EStep::Reprocess;
    }
    if (b >= 0x40) {
        if (m_state != EState::CsiIgnore) return EndCsi(b);
        m_state = EState::Ground;
        return EStep::Ignored;
    }
    if (b <= 0x2F) {
        if (m_state == EState::Csi) m_state = EState::CsiIntermediate;
        m_bPrivate = true;
        return EStep::Pending;
    }
    // 0x30-0x3F: numbers, separators and private markers, none after an intermediate.
    if (m_state != EState::Csi) {
        m_state = EState::CsiIgnore;
        return EStep::Pending;
    }
    if (b == ';' || b == ':') {
        NextParam(b == ':');
    } else if (m_bParamStarted) {
        // A private marker after the numbers.
        m_state = EState::CsiIgnore;
    } else {
        m_bPrivate = true;
    }
    return EStep::Pending;
}

CEscapeParser::EStep CEscapeParser::InString(unsigned char b) {
    if (m_state == EState::StringEscape) {
        if (b == '\\') {
            m_state = EState::Ground;
            return EStep::Ignored;
        }
        // The ESC broke the string off and starts a sequence of its own.
        m_state = EState::Escape;
        return EStep::Reprocess;
    }
    if (b == kBel) {
        m_state = EState::Ground;
        return EStep::Ignored;
    }
    // A control string holds no line end: one that does was broken (a stray ESC ] from a
    // noisy line), and the board's lines after it are shown rather than swallowed.
    if (b == '\n') {
        m_state = EState::Ground;
        return EStep::Reprocess;
    }
    return EStep::Pending;
}
