/*
 * Loads the board access library at run time, or takes a table of function pointers, and forwards
 * each of the six board calls to it; while neither is in place, every call returns its "no board"
 * value. Load and Install both start with Unload, so a failed attempt leaves nothing loaded.
 * m_loaded is set only once all six entry points are present, and each forwarding method checks it
 * before calling through m_functions.
 */
#include "board/BoardLibrary.h"

#include <cstdlib>

namespace {

// The library exports functions of the type F under the name.
template <typename F>
bool Resolve(const CSharedLibrary& library, const char* name, F& out) {
    void* symbol = library.Symbol(name);
    // The pointer is stored even when the lookup fails, so out becomes null; the false result lets
    // the && chain in Load stop at the first missing name.
    out = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
}

}  // namespace

CBoardLibrary::~CBoardLibrary() { Unload(); }

bool CBoardLibrary::Load() {
    Unload();
    const char* env = std::getenv("KESTREL2_BOARD_LIBRARY");
    // An empty variable counts as unset, so KESTREL2_BOARD_LIBRARY set to "" falls back to
    // kDefaultName.
    const char* path = (env != nullptr && *env != '\0') ? env : kDefaultName;
    if (!m_library.Open(path)) {
        m_lastError = m_library.Error();
        return false;
    }
    // Names are resolved into a local table, so m_functions keeps the null table Unload left until
    // all six are found.
    BoardLibraryFunctions functions;
    bool complete = Resolve(m_library, "OpenIPDev", functions.OpenIPDev) &&
                    Resolve(m_library, "CloseIPDev", functions.CloseIPDev) &&
                    Resolve(m_library, "ResetIP", functions.ResetIP) &&
                    Resolve(m_library, "LoadIPDLM", functions.LoadIPDLM) &&
                    Resolve(m_library, "ClearIPError", functions.ClearIPError) &&
                    Resolve(m_library, "EnumAttachIPDev", functions.EnumAttachIPDev);
    if (!complete) {
        m_lastError = std::string(path) + ": not every board access function is exported";
        // A library that lacks even one function is not kept open.
        m_library.Close();
        return false;
    }
    m_functions = functions;
    m_loaded = true;
    m_lastError.clear();
    return true;
}

// Unlike Load, this leaves m_library closed; the table's functions are called directly.
bool CBoardLibrary::Install(const BoardLibraryFunctions& functions) {
    Unload();
    if (!IsComplete(functions)) {
        m_lastError = "incomplete board library table";
        return false;
    }
    m_functions = functions;
    m_loaded = true;
    m_lastError.clear();
    return true;
}

void CBoardLibrary::Unload() {
    m_functions = BoardLibraryFunctions{};
    m_loaded = false;
    m_library.Close();
}

bool CBoardLibrary::IsComplete(const BoardLibraryFunctions& f) {
    return f.OpenIPDev && f.CloseIPDev && f.ResetIP && f.LoadIPDLM && f.ClearIPError &&
           f.EnumAttachIPDev;
}

int32_t CBoardLibrary::OpenIPDev(int32_t board, int32_t reserved) {
    return m_loaded ? m_functions.OpenIPDev(board, reserved) : 0;
}

void CBoardLibrary::CloseIPDev(int32_t handle) {
    if (m_loaded) m_functions.CloseIPDev(handle);
}

int32_t CBoardLibrary::ResetIP(int32_t board, int32_t reserved) {
    // The -1 and 0 defaults match what the header promises for a missing library: ResetIP and
    // LoadIPDLM fail, OpenIPDev gives no handle and EnumAttachIPDev reports no board.
    return m_loaded ? m_functions.ResetIP(board, reserved) : -1;
}

int32_t CBoardLibrary::LoadIPDLM(int32_t handle, const char* path, int32_t flags,
                                 const char* moduleName, IPDLM_SYMBOL_REQUEST* request,
                                 IPDLM_LOAD_RESULT* result) {
    return m_loaded ? m_functions.LoadIPDLM(handle, path, flags, moduleName, request, result)
                    : -1;
}

void CBoardLibrary::ClearIPError() {
    if (m_loaded) m_functions.ClearIPError();
}

int32_t CBoardLibrary::EnumAttachIPDev(char buffer[64]) {
    return m_loaded ? m_functions.EnumAttachIPDev(buffer) : 0;
}
