/*
 * Produce formats one line per step from m_next and its decimal text m_digits, which
 * IncrementNumber keeps in step without division.
 */
#include "tools/board_sim/NumberedLines.h"

namespace {

constexpr std::size_t kLineWidth = 78;
constexpr std::size_t kNumberWidth = 8;
constexpr char kFirstFiller = '!';
constexpr std::size_t kFillerCycle = '~' - '!' + 1;

// Two turns of the filler cycle, so that any line's filler is one contiguous piece.
const std::string& FillerRing() {
    static const std::string ring = [] {
        std::string text;
        for (std::size_t i = 0; i < 2 * kFillerCycle; ++i) text += static_cast<char>(kFirstFiller + i % kFillerCycle);
        return text;
    }();
    return ring;
}

}  // namespace

NumberedLines::NumberedLines(std::uint64_t count) : m_count(count) {}

void NumberedLines::Produce(std::string& out, std::size_t bytes) {
    const std::string& ring = FillerRing();
    std::size_t target = out.size() + bytes;
    while (!Done()) {
        std::size_t padding = m_digits.size() < kNumberWidth ? kNumberWidth - m_digits.size() : 0;
        std::size_t fillerLength = kLineWidth - padding - m_digits.size() - 1;
        out.append(padding, ' ');
        out += m_digits;
        out += ' ';
        // The offset is at most 93 and the length at most 69, so the piece stays inside the
        // 188-character ring.
        out.append(ring, static_cast<std::size_t>((m_next - 1) % kFillerCycle), fillerLength);
        out += "\r\n";
        ++m_next;
        IncrementNumber();
        // The check comes after a line is written, so even a `bytes` of 0 adds one whole line.
        if (out.size() >= target) break;
    }
}

void NumberedLines::IncrementNumber() {
    for (auto digit = m_digits.rbegin(); digit != m_digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    // Every digit was a 9 and is now 0, so 999 becomes 1000.
    m_digits.insert(m_digits.begin(), '1');
}
