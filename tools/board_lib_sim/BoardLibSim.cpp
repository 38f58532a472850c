// The simulated board library: the six functions of BoardAccess.h acting on simulated boards
// whose state lives in files the board simulator reads (SimState.h).
#include "board/BoardAccess.h"
#include "tools/board_lib_sim/ElfReader.h"
#include "tools/board_lib_sim/PathEncoding.h"
#include "tools/board_lib_sim/SimEnvironment.h"
#include "tools/board_lib_sim/SimErrors.h"
#include "tools/board_lib_sim/SimState.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The handles this process holds; the caller makes every call from one thread.
class CSimSession {
public:
    // Handles count up from 1, skip any still open and wrap from INT32_MAX back to 1, so 0 and
    // negatives are never handed out; OpenIPDev uses 0 for a board that is not attached.
    int32_t Open(int32_t board) {
        while (m_open.count(m_next) != 0) Advance();
        int32_t handle = m_next;
        Advance();
        m_open[handle] = board;
        return handle;
    }
    // Closing a handle that is not open changes nothing.
    void Close(int32_t handle) { m_open.erase(handle); }
    // The board open under `handle`, or -1.
    int32_t BoardOf(int32_t handle) const {
        auto it = m_open.find(handle);
        return it != m_open.end() ? it->second : -1;
    }

private:
    void Advance() { m_next = m_next == INT32_MAX ? 1 : m_next + 1; }

    int32_t m_next = 1;
    std::map<int32_t, int32_t> m_open;
};

// A function-local static, so the process has one session, built on first use.
CSimSession& Session() {
    static CSimSession session;
    return session;
}

// Logs the call with its result and hands the result back, so each exported function ends in one
// return.
int32_t Result(const std::string& call, int32_t rc) {
    LogCall(call + " -> " + std::to_string(rc));
    return rc;
}

int32_t LoadModule(int32_t board, const char* path, int32_t flags, const char* moduleName,
                   const IPDLM_SYMBOL_REQUEST* request, IPDLM_LOAD_RESULT* result) {
    if (board < 0) return kSimBadHandle;
    if (flags != IPDLM_FLAG_DOWNLOAD && flags != IPDLM_FLAG_READ_ONLY) return kSimBadFlags;
    // A null request means no symbols are asked for, and then its names need not exist.
    const uint32_t count = request != nullptr ? request->count : 0;
    if (path == nullptr || result == nullptr ||
        (count > 0 && (request->names == nullptr || result->addresses == nullptr)))
        return kSimBadArgument;

    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        // A null name is looked up as an empty string, and its address is reported as 0 below.
        names.emplace_back(request->names[i] != nullptr ? request->names[i] : "");
    }
    // Looked up as well, for the state file.
    names.insert(names.end(), {"Main", "main", "Terminate"});
    ElfModuleInfo info;
    int32_t rc = ReadElfModule(PathFromCp932(path), names, &info);
    if (rc != kSimOk) return rc;

    // Valid until the next call, as a library's own result storage is.
    static std::vector<uint32_t> ownAddresses;
    // When OwnAddresses() holds, the caller's array pointer is replaced by this static one, sized
    // to count, so the loop below writes here.
    if (OwnAddresses()) {
        ownAddresses.assign(count, 0);
        result->addresses = ownAddresses.data();
    }
    // The board's addresses are 32 bits wide; a 64-bit module keeps the low half.
    for (uint32_t i = 0; i < count; ++i) {
        result->addresses[i] =
            request->names[i] != nullptr ? static_cast<uint32_t>(info.symbols[i]) : 0;
    }
    result->load_address = static_cast<uint32_t>(info.loadAddress);
    result->load_size = static_cast<uint32_t>(info.loadSize);
    // A read-only load reports addresses and extent but leaves the board's state file as it was.
    if (flags == IPDLM_FLAG_READ_ONLY) return kSimOk;

    // names held count requested entries plus the three appended, and info.symbols matches it
    // entry for entry, so the appended three start at index count.
    const uint64_t* entries = &info.symbols[count];  // Main, main, Terminate
    // Main's address wins when it is nonzero, else main's; a module defining only main gets that
    // one, and Terminate stays 0 if absent.
    const uint32_t main = static_cast<uint32_t>(entries[0] != 0 ? entries[0] : entries[1]);
    const uint32_t terminate = static_cast<uint32_t>(entries[2]);
    const std::string module = moduleName != nullptr ? moduleName : "";
    // A state write that fails gives kSimStateUnwritable even though result was already filled in.
    const bool recorded = UpdateBoardState(StateDirectory(), board, [&](SimBoardState& state) {
        state.module = module;
        state.main = main;
        state.terminate = terminate;
        state.loadAddress = result->load_address;
        state.loadSize = result->load_size;
    });
    return recorded ? kSimOk : kSimStateUnwritable;
}

}  // namespace

int32_t OpenIPDev(int32_t board, int32_t reserved) {
    // A board that is not attached gets handle 0 and no session entry.
    const int32_t handle = IsAttached(board) ? Session().Open(board) : 0;
    return Result("OpenIPDev " + std::to_string(board) + " " + std::to_string(reserved), handle);
}

void CloseIPDev(int32_t handle) {
    Session().Close(handle);
    LogCall("CloseIPDev " + std::to_string(handle));
}

int32_t ResetIP(int32_t board, int32_t reserved) {
    int32_t rc = kSimBoardNotAttached;
    // A board that is not attached gives kSimBoardNotAttached whatever ResetRefused says; a
    // refused reset leaves the reset count unchanged.
    if (IsAttached(board) && ResetRefused()) {
        rc = kSimResetRefused;
    } else if (IsAttached(board)) {
        rc = UpdateBoardState(StateDirectory(), board, [](SimBoardState& state) { ++state.resets; })
                 ? kSimOk
                 : kSimStateUnwritable;
    }
    return Result("ResetIP " + std::to_string(board) + " " + std::to_string(reserved), rc);
}

int32_t LoadIPDLM(int32_t handle, const char* path, int32_t flags, const char* module_name,
                  IPDLM_SYMBOL_REQUEST* request, IPDLM_LOAD_RESULT* result) {
    // An unknown handle yields -1, which LoadModule rejects as kSimBadHandle, and then no board is
    // charged an error.
    const int32_t board = Session().BoardOf(handle);
    const int32_t rc = LoadModule(board, path, flags, module_name, request, result);
    // A failure stays pending on the board until ClearIPError.
    if (rc != kSimOk && board >= 0) {
        UpdateBoardState(StateDirectory(), board, [](SimBoardState& state) { ++state.errors; });
    }
    return Result("LoadIPDLM " + std::to_string(handle) + " flags=" + std::to_string(flags) +
                      " module=" + (module_name != nullptr ? module_name : ""),
                  rc);
}

void ClearIPError(void) {
    const std::string directory = StateDirectory();
    // Clears the count of every attached board, open or not, and ignores any state write that
    // fails.
    for (int32_t board : AttachedBoards()) {
        UpdateBoardState(directory, board, [](SimBoardState& state) { state.errors = 0; });
    }
    LogCall("ClearIPError");
}

int32_t EnumAttachIPDev(char buffer[64]) {
    const int32_t count = static_cast<int32_t>(AttachedBoards().size());
    // The return value is the number of attached boards, whether or not a buffer was given.
    if (buffer != nullptr) std::strncpy(buffer, "SIM", IPDEV_ENUM_BUFFER_SIZE - 1);
    return Result("EnumAttachIPDev", count);
}
