// The state of one simulated board, shared with the board simulator through the file
// <state directory>/board<N>.state: one key=value per line, replaced atomically on each change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct SimBoardState {
    uint64_t resets = 0;
    std::string module;  // name of the loaded module, code page 932 bytes; empty when none
    uint32_t main = 0;   // its "Main" address, else its "main" address
    uint32_t terminate = 0;
    uint32_t loadAddress = 0;
    uint32_t loadSize = 0;
    uint64_t errors = 0;  // errors pending until ClearIPError
};

std::string FormatBoardState(const SimBoardState& state);
// Unknown keys and malformed lines are skipped; missing keys keep their defaults.
SimBoardState ParseBoardState(std::string_view text);

// Reads board `board`'s state in `directory` (defaults when there is none), applies `change` and
// writes the result back, holding an exclusive lock on board<N>.lock throughout so concurrent
// updates from several processes are all kept. False when the state could not be written.
bool UpdateBoardState(const std::string& directory, int32_t board,
                      const std::function<void(SimBoardState&)>& change);
