#include "tools/board_sim/LineEditor.h"

#include <utility>

#include "platform/Cp932.h"

namespace {

constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kBs = 0x08;
constexpr unsigned char kDel = 0x7F;

bool IsPrintable(unsigned char b) { return (b >= 0x20 && b < kDel) || b >= 0x80; }

}  // namespace

bool LineEditor::Feed(unsigned char byte, std::string& echo) {
    unsigned char previousLineEnd = m_lineEnd;
    m_lineEnd = 0;
    if (byte == kCr || byte == kLf) {
        // The second byte of a CR LF or LF CR pair belongs to the line end before it.
        if (previousLineEnd != 0 && previousLineEnd != byte) return false;
        m_lineEnd = byte;
        m_awaitingTrail = false;
        echo += "\r\n";
        return true;
    }
    if (m_awaitingTrail) {
        m_awaitingTrail = false;
        if (IsTrailByte(byte)) {
            m_line += static_cast<char>(byte);
            m_widths.back() = 2;
            echo += static_cast<char>(byte);
            return false;
        }
        // A lead byte without a trail byte stays as a character of its own.
    }
    if (byte == kBs || byte == kDel) {
        Erase(echo);
        return false;
    }
    if (!IsPrintable(byte)) return false;
    m_line += static_cast<char>(byte);
    m_widths.push_back(1);
    m_awaitingTrail = IsLeadByte(byte);
    echo += static_cast<char>(byte);
    return false;
}

std::string LineEditor::TakeLine() {
    m_widths.clear();
    m_awaitingTrail = false;
    return std::exchange(m_line, std::string());
}

void LineEditor::Erase(std::string& echo) {
    if (m_widths.empty()) return;
    unsigned char width = m_widths.back();
    m_widths.pop_back();
    m_line.resize(m_line.size() - width);
    // The screen's backspace steps back one byte, so a double-byte character needs two.
    echo += width == 2 ? "\b\b  \b\b" : "\b \b";
}
