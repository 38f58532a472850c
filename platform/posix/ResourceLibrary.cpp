/*
 * Finds and loads the shared library of resources and returns the table its entry function gives.
 * Candidates are tried in order: the folder in KESTREL2_RESOURCE_DIR, the installed and build-tree
 * lib folders beside the running program, then the bare file name left to the loader's search. The
 * first that opens and exports the entry symbol wins.
 */
#include "platform/ResourceLibrary.h"

#include "platform/SharedLibrary.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no NUL, so the length is used as returned; empty when /proc/self/exe cannot
    // be read.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace

const KestrelResourceTable* LoadResourceLibrary(const char* fileName) {
    std::vector<std::string> candidates;
    if (const char* dir = std::getenv("KESTREL2_RESOURCE_DIR"); dir && *dir)
        candidates.push_back(std::string(dir) + "/" + fileName);
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        candidates.push_back(folder + "/../lib/kestrel2/" + fileName);  // installed
        candidates.push_back(folder + "/../lib/" + fileName);           // the build tree
    }
    candidates.push_back(fileName);
    for (const std::string& candidate : candidates) {
        CSharedLibrary library;
        if (!library.Open(candidate)) continue;
        auto entry = reinterpret_cast<KestrelResourcesFunction>(library.Symbol(KESTREL_RESOURCES_SYMBOL));
        if (!entry) continue;
        library.KeepLoaded();  // the table lives in the library
        return entry();
    }
    // No candidate opened with the entry symbol.
    return nullptr;
}
