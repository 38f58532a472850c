// kestrel2-board-sim: a stand-in for a processor board's console service.
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

#include "tools/board_sim/BoardState.h"
#include "tools/board_sim/Console.h"
#include "tools/board_sim/Options.h"
#include "tools/board_sim/PtyServer.h"
#include "tools/board_sim/Server.h"

namespace {

bool ServeTcp(const SimOptions& options, const ConsoleConfig& config, int stopFd) {
    BoardServer server(config);
    std::string error;
    if (!server.Listen(options.address, options.port, error)) {
        std::fprintf(stderr, "kestrel2-board-sim: %s\n", error.c_str());
        return false;
    }
    std::printf("kestrel2-board-sim listening on %s:%d\n", options.address.c_str(), server.port());
    std::fflush(stdout);
    return server.Run(stopFd);
}

bool ServePty(const SimOptions& options, const ConsoleConfig& config, int stopFd) {
    PtyServer server(config, options.ptyLink, options.replugAfterMs);
    std::string error;
    if (!server.Plug(error)) {
        std::fprintf(stderr, "kestrel2-board-sim: %s\n", error.c_str());
        return false;
    }
    return server.Run(stopFd);
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kestrel2-board-sim: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }

    // The stop signals are taken through a descriptor in the poll loop, not a handler.
    // A shell starts background jobs with SIGINT ignored, and an ignored signal never
    // reaches the descriptor, so the default action is put back first.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    int stopFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    std::signal(SIGPIPE, SIG_IGN);

    ConsoleConfig config;
    config.board = options.board;
    config.statePath = BoardStatePath(StateDirectory(options.stateDir), options.board);
    config.sjisLines = SjisSampleLines(options.board);
    config.slowEditorPerMs = options.slowEditorPerMs;

    if (stopFd < 0) {
        std::fprintf(stderr, "kestrel2-board-sim: cannot create the signal descriptor\n");
        return 1;
    }
    const bool ok = options.ptyLink.empty() ? ServeTcp(options, config, stopFd) : ServePty(options, config, stopFd);
    ::close(stopFd);
    return ok ? 0 : 1;
}
