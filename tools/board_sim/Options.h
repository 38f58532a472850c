// Command-line options of kestrel2-board-sim.
#pragma once

#include <string>

struct SimOptions {
    std::string address = "127.0.0.1";
    int port = 30023;  // 0 lets the system pick a free port
    int board = 0;
    std::string stateDir;  // empty: taken from the environment, see StateDirectory()
    std::string ptyLink;   // set: the console is served on a pseudo-terminal named by this link
    int replugAfterMs = -1;  // with ptyLink: an unplugged device comes back after this long
    int slowEditorPerMs = 0;  // above 0: the line editor takes this many characters a ms
    bool help = false;
};

// Fills `options` from argv; on a bad or unknown option returns false with `error` set.
bool ParseOptions(int argc, char** argv, SimOptions& options, std::string& error);

const char* UsageText();
