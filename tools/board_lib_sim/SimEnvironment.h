// What the simulated board library takes from its environment. Each call reads it afresh, so a
// change to the variables applies to the next call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Board numbers listed in KESTREL2_SIM_BOARDS (comma-separated, 0..15; default "0"). Entries
// that are not such a number are ignored; each board appears once.
std::vector<int32_t> AttachedBoards();
bool IsAttached(int32_t board);
// KESTREL2_SIM_RESET_FAILS set to 1: every reset fails, as with a board that does not come
// out of reset.
bool ResetRefused();
// KESTREL2_SIM_OWN_ADDRESSES set to 1: LoadIPDLM points the result's address array at
// storage of the library's own instead of filling the caller's.
bool OwnAddresses();

// The directory shared with the board simulator: KESTREL2_SIM_STATE, else
// $XDG_RUNTIME_DIR/kestrel2-sim, else /tmp/kestrel2-sim-<uid>. Created with mode 0700 when
// missing. Empty when it cannot be created or is not a directory of this user.
std::string StateDirectory();

// Appends one line to the file named by KESTREL2_SIM_CALL_LOG, if set. False when the line
// could not be written.
bool LogCall(const std::string& line);
