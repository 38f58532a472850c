// Run-time access to the board access library (BoardAccess.h). The program never links against
// the library: CBoardLibrary loads it with dlopen, or takes an in-process table, and answers
// every call as "no board" while neither is there.
#pragma once

#include "board/BoardAccess.h"

#include <cstdint>
#include <string>

#include "platform/SharedLibrary.h"

// The library's six entry points.
struct BoardLibraryFunctions {
    decltype(&::OpenIPDev) OpenIPDev = nullptr;
    decltype(&::CloseIPDev) CloseIPDev = nullptr;
    decltype(&::ResetIP) ResetIP = nullptr;
    decltype(&::LoadIPDLM) LoadIPDLM = nullptr;
    decltype(&::ClearIPError) ClearIPError = nullptr;
    decltype(&::EnumAttachIPDev) EnumAttachIPDev = nullptr;
};

class CBoardLibrary {
public:
    // The library loaded when KESTREL2_BOARD_LIBRARY is unset or empty.
    static constexpr const char* kDefaultName = "libpalisade.so";

    CBoardLibrary() = default;
    ~CBoardLibrary();
    CBoardLibrary(const CBoardLibrary&) = delete;
    CBoardLibrary& operator=(const CBoardLibrary&) = delete;

    // Loads the library named by KESTREL2_BOARD_LIBRARY (a path), else kDefaultName, replacing
    // whatever was loaded. False, with no library, when it cannot be opened or lacks any of
    // the six functions; LastError() then says why.
    bool Load();
    // Uses an in-process table instead of a shared library. False, with no library, when any
    // entry is null.
    bool Install(const BoardLibraryFunctions& functions);
    void Unload();

    bool IsLoaded() const { return m_loaded; }
    const std::string& LastError() const { return m_lastError; }

    // The library's functions. Without a library: no board attached, opening fails (0),
    // ResetIP and LoadIPDLM fail (-1), CloseIPDev and ClearIPError do nothing.
    int32_t OpenIPDev(int32_t board, int32_t reserved);
    void CloseIPDev(int32_t handle);
    int32_t ResetIP(int32_t board, int32_t reserved);
    int32_t LoadIPDLM(int32_t handle, const char* path, int32_t flags, const char* moduleName,
                      IPDLM_SYMBOL_REQUEST* request, IPDLM_LOAD_RESULT* result);
    void ClearIPError();
    int32_t EnumAttachIPDev(char buffer[64]);

private:
    static bool IsComplete(const BoardLibraryFunctions& functions);

    CSharedLibrary m_library;  // not open for an installed table
    bool m_loaded = false;
    BoardLibraryFunctions m_functions;
    std::string m_lastError;
};
