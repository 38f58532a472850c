// Moves bytes between a console session and the non-blocking descriptor it is served on
// (a TCP connection or a pseudo-terminal's master side).
#pragma once

#include <chrono>

#include "tools/board_sim/Console.h"

enum class ReadOutcome { Data, WouldBlock, End, Failed };

// Reads once and hands what came to the session. End: the peer closed (a socket's FIN).
ReadOutcome ReadIntoSession(int fd, ConsoleSession& session);

// When a server's poll loop must look again: at `next`, or sooner when the session's slow
// editor takes its next byte.
std::chrono::steady_clock::time_point WakeTime(const ConsoleSession* session, std::chrono::steady_clock::time_point next);

// Writes what the session has queued, a bounded amount per call so that a fast reader of
// a long stream still lets the loop look at its other descriptors. False when the
// descriptor failed.
bool FlushSession(int fd, ConsoleSession& session);
