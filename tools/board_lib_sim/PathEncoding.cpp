/*
 * Converts a code page 932 path to UTF-8 with iconv, and hands back the original bytes when the
 * converter cannot be opened or the input does not convert.
 */
#include "tools/board_lib_sim/PathEncoding.h"

#include <cerrno>
#include <iconv.h>

std::string PathFromCp932(const char* path) {
    std::string raw(path);
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return raw;
    std::string out;
    char* src = raw.data();
    size_t srcLeft = raw.size();
    bool ok = true;
    while (srcLeft > 0 && ok) {
        char buffer[256];
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        // E2BIG only means the 256-byte buffer filled up, so its bytes are kept and the loop
        // converts the rest; any other error keeps the raw path.
        ok = rc != static_cast<size_t>(-1) || errno == E2BIG;
    }
    ::iconv_close(cd);
    return ok ? out : raw;
}
