#include "platform/SocketErrors.h"

#include <cerrno>
#include <netdb.h>

namespace {

struct ErrnoMapping {
    int posix;
    int winsock;
};

// One row per errno value that sockets report; Winsock numbers are 10000 + the BSD number.
constexpr ErrnoMapping kErrnoTable[] = {
    {EINTR, 10004},        {EBADF, 10009},         {EACCES, 10013},
    {EFAULT, 10014},       {EINVAL, 10022},        {EMFILE, 10024},
    {EAGAIN, 10035},       {EINPROGRESS, 10036},   {EALREADY, 10037},
    {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},  {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},   {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045}, {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},     {ENETUNREACH, 10051},   {ENETRESET, 10052},
    {ECONNABORTED, 10053}, {ECONNRESET, 10054},    {ENOBUFS, 10055},
    {EISCONN, 10056},      {ENOTCONN, 10057},      {ESHUTDOWN, 10058},
    {ETOOMANYREFS, 10059}, {ETIMEDOUT, 10060},     {ECONNREFUSED, 10061},
    {ELOOP, 10062},        {ENAMETOOLONG, 10063},  {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},     {EUSERS, 10068},
    {EDQUOT, 10069},       {ESTALE, 10070},        {EREMOTE, 10071},
    // A send on a connection the peer has reset.
    {EPIPE, 10054},
};

}  // namespace

int WsaErrorFromErrno(int error) {
    if (error == EWOULDBLOCK) error = EAGAIN;
    for (const ErrnoMapping& m : kErrnoTable) {
        if (m.posix == error) return m.winsock;
    }
    // Not a socket error Winsock knows: show the system's own number.
    return error;
}

int WsaErrorFromResolver(int eaiError, int savedErrno) {
    switch (eaiError) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return 11001;  // WSAHOST_NOT_FOUND
    case EAI_AGAIN:
        return 11002;  // WSATRY_AGAIN
    case EAI_FAIL:
        return 11003;  // WSANO_RECOVERY
    case EAI_FAMILY:
        return 10047;  // WSAEAFNOSUPPORT
    case EAI_MEMORY:
        return 10055;  // WSAENOBUFS
    case EAI_SYSTEM:
        return WsaErrorFromErrno(savedErrno);
    default:
        return 11003;
    }
}
