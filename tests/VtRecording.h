// A recorded byte stream of a real full-screen program at 80 x 24 (tests/fixtures/vt, made
// by scripts/record-programs.py; its README lists them): the bytes the terminal received and
// where each group of keys was typed, so that a test can look at the screen at that moment.
//
//   const VtRecording less = VtRecording::Load("less");
//   VtermReference vt;
//   vt.Feed(less.Before("q"));        // the screen as it was when q was typed
//   EXPECT_EQ(vt.Row(23), "(END)");
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ReadFile.h"

struct VtRecording {
    struct Step {
        size_t offset;     // in `bytes`: everything before it had arrived when the keys were typed
        std::string keys;  // as typed (ESC [ A for the up arrow ...)
    };

    std::string name;
    std::string bytes;
    std::vector<Step> steps;

    // The bytes up to the `nth` time (0: the first) `keys` were typed; all of them when never.
    std::string Before(const std::string& keys, int nth = 0) const {
        for (const Step& step : steps)
            if (step.keys == keys && nth-- == 0) return bytes.substr(0, step.offset);
        return bytes;
    }

    // Every recording's name, in order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(KESTREL2_VT_FIXTURES))
            if (entry.path().extension() == ".bin") names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // NAME.bin and NAME.keys from the fixtures' folder; empty bytes when they cannot be read.
    static VtRecording Load(const std::string& name) {
        const std::string base = std::string(KESTREL2_VT_FIXTURES) + "/" + name;
        VtRecording recording{name, ReadFile(base + ".bin"), {}};
        const std::string keys = ReadFile(base + ".keys");
        for (size_t at = 0, end = 0; at < keys.size(); at = end + 1) {
            end = keys.find('\n', at);
            if (end == std::string::npos) end = keys.size();
            const std::string line = keys.substr(at, end - at);
            const size_t space = line.find(' ');
            if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
            recording.steps.push_back({std::stoul(line.substr(0, space)), Unescape(line.substr(space + 1))});
        }
        return recording;
    }

private:
    // "\\" is a backslash, "\xNN" a byte; the rest as it is.
    static std::string Unescape(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
                out += '\\';
                ++i;
            } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
                out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                out += text[i];
            }
        }
        return out;
    }
};
