// Error codes the simulated board library returns from LoadIPDLM and ResetIP.
#pragma once

#include <cstdint>

constexpr int32_t kSimOk = 0;
constexpr int32_t kSimBoardNotAttached = 1;  // ResetIP on a board that is not attached
constexpr int32_t kSimFileUnreadable = 2;    // missing, not a regular file, or a read failed
constexpr int32_t kSimNotElf = 3;            // no ELF magic
constexpr int32_t kSimDamagedElf = 4;        // ELF magic, but a header or table is out of bounds
constexpr int32_t kSimBadHandle = 5;         // no board is open under the handle
constexpr int32_t kSimBadFlags = 6;          // flags other than download or read-only
constexpr int32_t kSimBadArgument = 7;       // a null path or result, or no array for the addresses
constexpr int32_t kSimStateUnwritable = 8;   // the state directory or file cannot be written
constexpr int32_t kSimResetRefused = 9;      // KESTREL2_SIM_RESET_FAILS: the processor stays in reset
