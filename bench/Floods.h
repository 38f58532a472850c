// The benchmarks' floods of board output: what a board sends at full speed, generated to
// the size asked for.
#pragma once

#include <string>

#include "platform/Cp932.h"

// Lines of 78 printable characters and CR LF.
inline std::string AsciiLines(size_t bytes) {
    std::string out;
    for (int n = 0; out.size() < bytes; ++n) {
        std::string line = std::to_string(n);
        while (line.size() < 78) line += static_cast<char>('!' + (line.size() + n) % 94);
        out += line + "\r\n";
    }
    return out;
}

// Japanese lines in Shift_JIS, double-byte and half-width characters.
inline std::string SjisLines(size_t bytes) {
    const std::string line = Cp932FromUtf8("日本語の表示テスト：ボードからの出力を端末に表示します。全角文字と半角ｶﾀｶﾅ。");
    std::string out;
    while (out.size() < bytes) out += line + "\r\n";
    return out;
}

// A service manager's boot log: "[  OK  ]" in green, the unit's name in bold, about one
// sequence every 16 bytes.
inline std::string ColouredLines(size_t bytes) {
    std::string out;
    for (int n = 0; out.size() < bytes; ++n) {
        const bool failed = n % 17 == 0;
        out += failed ? "[\x1b[0;1;31mFAILED\x1b[0m] Failed to start " : "[\x1b[0;32m  OK  \x1b[0m] Started ";
        out += "\x1b[0;1;39mboard service number " + std::to_string(n) + "\x1b[0m";
        out += " - \x1b[38;5;244mcolour run of the boot log\x1b[39m.\r\n";
    }
    return out;
}
