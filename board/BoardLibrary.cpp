#include "board/BoardLibrary.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

// dlsym returns an object pointer; the library exports functions of the type F.
template <typename F>
bool Resolve(void* handle, const char* name, F& out) {
    void* symbol = ::dlsym(handle, name);
    out = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
}

}  // namespace

CBoardLibrary::~CBoardLibrary() { Unload(); }

bool CBoardLibrary::Load() {
    Unload();
    const char* env = std::getenv("KESTREL2_BOARD_LIBRARY");
    const char* path = (env != nullptr && *env != '\0') ? env : kDefaultName;
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        m_lastError = why != nullptr ? why : path;
        return false;
    }
    BoardLibraryFunctions functions;
    bool complete = Resolve(handle, "OpenIPDev", functions.OpenIPDev) &&
                    Resolve(handle, "CloseIPDev", functions.CloseIPDev) &&
                    Resolve(handle, "ResetIP", functions.ResetIP) &&
                    Resolve(handle, "LoadIPDLM", functions.LoadIPDLM) &&
                    Resolve(handle, "ClearIPError", functions.ClearIPError) &&
                    Resolve(handle, "EnumAttachIPDev", functions.EnumAttachIPDev);
    if (!complete) {
        const char* why = ::dlerror();
        m_lastError = why != nullptr ? why : path;
        ::dlclose(handle);
        return false;
    }
    m_handle = handle;
    m_functions = functions;
    m_loaded = true;
    m_lastError.clear();
    return true;
}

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
    if (m_handle != nullptr) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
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
