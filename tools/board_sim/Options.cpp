/*
 * ParseOptions walks argv, taking each known option's value from the next argument and checking
 * it; a repeated option overwrites the earlier value. It records whether a TCP option was given,
 * so that once every argument is read, --pty can be refused alongside TCP options and
 * --replug-after refused without --pty, whatever their order.
 */
#include "tools/board_sim/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Accepts only a whole decimal number within [min, max]: empty text, trailing characters such as
// "12x", a strtol overflow and values outside the bounds all fail and leave `value` unchanged.
// strtol skips leading whitespace, so " 12" passes.
bool ParseInt(const char* text, long min, long max, int& value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    // Cleared first, since strtol sets errno only on an error and a stale value would fail a good
    // number.
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, SimOptions& options, std::string& error) {
    bool tcp = false;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        // Only a flag: parsing goes on, so a bad option after --help still fails.
        if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
            options.help = true;
            continue;
        }
        // Every option other than --help takes a value; anything else, a bare word included, is
        // unknown.
        bool known = std::strcmp(name, "--port") == 0 || std::strcmp(name, "--address") == 0 ||
                     std::strcmp(name, "--board") == 0 || std::strcmp(name, "--state-dir") == 0 ||
                     std::strcmp(name, "--pty") == 0 || std::strcmp(name, "--replug-after") == 0 ||
                     std::strcmp(name, "--slow-editor") == 0;
        if (!known) {
            error = std::string("unknown option: ") + name;
            return false;
        }
        // A known option as the last argument has no value to take.
        if (i + 1 >= argc) {
            error = std::string("missing value for ") + name;
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (std::strcmp(name, "--port") == 0) {
            ok = ParseInt(value, 0, 65535, options.port);
            // Marked even when the port given equals the default, so `--pty L --port 30023` is
            // still refused.
            tcp = true;
        } else if (std::strcmp(name, "--board") == 0) {
            ok = ParseInt(value, 0, 9999, options.board);
        } else if (std::strcmp(name, "--address") == 0) {
            options.address = value;
            tcp = true;
        } else if (std::strcmp(name, "--pty") == 0) {
            options.ptyLink = value;
            // The value is stored before the check, but an empty link fails the whole parse.
            ok = *value != '\0';
        } else if (std::strcmp(name, "--replug-after") == 0) {
            // Up to 3600000 ms, an hour; 0 replugs at once.
            ok = ParseInt(value, 0, 3600000, options.replugAfterMs);
        } else if (std::strcmp(name, "--slow-editor") == 0) {
            ok = ParseInt(value, 1, 1000, options.slowEditorPerMs);
        } else {
            // Only --state-dir is left by elimination; any text, even an empty one, is taken.
            options.stateDir = value;
        }
        if (!ok) {
            error = std::string("bad value for ") + name + ": " + value;
            return false;
        }
    }
    if (!options.ptyLink.empty() && tcp) {
        error = "--pty serves no TCP port: --port and --address do not go with it";
        return false;
    }
    // replugAfterMs starts at -1, so any value given, 0 included, needs --pty.
    if (options.ptyLink.empty() && options.replugAfterMs >= 0) {
        error = "--replug-after needs --pty";
        return false;
    }
    return true;
}

const char* UsageText() {
    return "usage: kestrel2-board-sim [--port P] [--address A] [--board N] [--state-dir DIR]\n"
           "                          [--slow-editor N]\n"
           "       kestrel2-board-sim --pty LINK [--replug-after MS] [--board N] [--state-dir DIR]\n"
           "                          [--slow-editor N]\n"
           "  --port P         TCP port to listen on (default 30023, 0 picks a free port)\n"
           "  --address A      IPv4 address to listen on (default 127.0.0.1)\n"
           "  --board N        board number this console belongs to (default 0)\n"
           "  --state-dir DIR  folder of the simulated boards' state files (default\n"
           "                   $KESTREL2_SIM_STATE, else $XDG_RUNTIME_DIR/kestrel2-sim,\n"
           "                   else /tmp/kestrel2-sim-<uid>)\n"
           "  --pty LINK       serve the console on a pseudo-terminal instead, as a serial\n"
           "                   line: LINK becomes a symbolic link to its slave side\n"
           "  --replug-after MS  after `unplug`, a new pseudo-terminal appears under LINK\n"
           "                   after MS milliseconds (default: the device stays away)\n"
           "  --slow-editor N  the line editor takes N characters a millisecond (1 to 1000)\n"
           "                   from a 128-byte receive buffer; characters that arrive while\n"
           "                   it is full are lost, as on a slow boot loader\n"
           "Prints \"kestrel2-board-sim listening on ADDRESS:PORT\" and serves one connection\n"
           "at a time until SIGTERM or SIGINT. With --pty it prints \"kestrel2-board-sim\n"
           "serving LINK -> SLAVE\" each time a device appears and serves whoever opens it.\n";
}
