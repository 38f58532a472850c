// Known streams of numbered lines, and what a terminal view must show after receiving any
// prefix of a stream: tests compare the whole buffer with it, not a sample.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BufferInvariants.h"
#include "terminal/KestrelView.h"

// Line k (from 1) as the board simulator's `lines` command prints it: the number
// right-aligned in 8 columns, a space and 69 printable characters from '!' to '~' (wrapping),
// starting one character later on each line.
inline std::string NumberedLine(std::uint64_t k) {
    char number[32];
    std::snprintf(number, sizeof number, "%8llu ", static_cast<unsigned long long>(k));
    std::string line = number;
    for (std::uint64_t i = 0; i < 69; ++i) line += static_cast<char>('!' + (k - 1 + i) % 94);
    return line;
}

// Line k of a Japanese stream, 78 bytes: the number as above and 34 hiragana in Shift_JIS
// (lead byte 0x82; the trail bytes 0xA0 to 0xDF are never lead bytes themselves) and a dot.
inline std::string JapaneseLine(std::uint64_t k) {
    char number[32];
    std::snprintf(number, sizeof number, "%8llu ", static_cast<unsigned long long>(k));
    std::string line = number;
    for (std::uint64_t i = 0; i < 34; ++i) {
        line += '\x82';
        line += static_cast<char>(0xA0 + (k + i) % 64);
    }
    return line + ".";
}

// Lines first..last, each ended with CR LF.
inline std::string LinesOf(std::string (*line)(std::uint64_t), std::uint64_t first, std::uint64_t last) {
    std::string text;
    for (std::uint64_t k = first; k <= last; ++k) text += line(k) + "\r\n";
    return text;
}

// What the view holds after receiving `received` (text whose only controls are CR LF
// pairs, perhaps with a CR alone at its end), keeping at most maxLines lines.
inline std::vector<std::string> ExpectedLines(std::string_view received, int maxLines) {
    std::vector<std::string> lines;
    if (received.empty()) return lines;
    size_t start = 0;
    for (size_t end; (end = received.find("\r\n", start)) != std::string_view::npos; start = end + 2)
        lines.emplace_back(received.substr(start, end - start));
    std::string_view last = received.substr(start);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    lines.emplace_back(last);
    if (lines.size() > static_cast<size_t>(maxLines)) lines.erase(lines.begin(), lines.end() - maxLines);
    return lines;
}

// The view's lines, with a lead byte it holds back (waiting for its trail byte) put back at
// the end of the current line, where it will go.
inline std::vector<std::string> ShownLines(const CKestrelView& view) {
    std::vector<std::string> lines;
    for (int i = 0; i < view.Buffer().LineCount(); ++i) lines.push_back(view.Buffer().Line(i));
    if (view.Buffer().HeldLead() != 0 && !lines.empty()) lines.back() += view.Buffer().HeldLead();
    return lines;
}

// The length of the shortest prefix of `sent` after which the view must look exactly as it
// does; npos when the view matches no prefix (a line lost, garbled or out of order).
inline size_t ShownPrefix(const CKestrelView& view, const std::string& sent) {
    const std::vector<std::string> shown = ShownLines(view);
    size_t length = 0;
    if (shown.size() == 1) {
        length = shown[0].size();
    } else if (shown.size() > 1) {
        const std::string tail = shown[shown.size() - 2] + "\r\n" + shown.back();
        size_t at = sent.find(tail);
        while (at != std::string::npos && at != 0 && sent[at - 1] != '\n') at = sent.find(tail, at + 1);
        if (at == std::string::npos) return std::string::npos;
        length = at + tail.size();
    }
    if (length > sent.size() || ExpectedLines(std::string_view(sent).substr(0, length), view.Buffer().MaxLines()) != shown)
        return std::string::npos;
    return length;
}

// The buffer's invariants, and the cursor within the current line (these streams end
// their lines with CR LF). Empty when they hold.
inline std::string BrokenInvariant(const CKestrelView& view) {
    const CScreenBuffer& buffer = view.Buffer();
    if (std::string broken = BrokenInvariant(buffer); !broken.empty()) return broken;
    if (buffer.IsEmpty()) return {};
    const size_t length = buffer.Line(buffer.CurLine()).size();
    if (static_cast<size_t>(buffer.CurPos()) > length)
        return "cursor " + std::to_string(buffer.CurPos()) + " outside a line of " + std::to_string(length);
    return {};
}
