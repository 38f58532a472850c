// Error numbers shown to the user are the Winsock numbers (10061 for a refused connection).
#pragma once

constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINVAL = 10022;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAHOST_NOT_FOUND = 11001;

// Maps a POSIX errno value to its Winsock error number.
int WsaErrorFromErrno(int error);
// Maps a getaddrinfo() result to its Winsock error number.
int WsaErrorFromResolver(int eaiError, int savedErrno);
