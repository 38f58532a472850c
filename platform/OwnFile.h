// Opening a file for appending in a folder other users may write to (the log folder is the
// working folder, often shared): a name another user planted (a symbolic link to some other
// file, a FIFO, a file of theirs, a hard link to one of ours) is refused, never followed,
// waited on or written.
#pragma once

#include <cstdio>
#include <string>

struct COwnFile {
    enum class Problem { None, NotRegular, NotOwned, Linked, System };
    std::FILE* file = nullptr;  // open for appending (binary, close-on-exec), or null
    Problem problem = Problem::None;
    int error = 0;  // errno for Problem::System
};

// Opens `path` (code page 932) for appending: created readable and writable by this user
// only when missing, accepted only when it is a regular file this user owns with no other
// name; `truncate` empties it once it is accepted.
COwnFile OpenOwnFile(const std::string& path, bool truncate);
