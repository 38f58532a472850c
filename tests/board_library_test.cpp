// The board library loader, the simulated board library behind it, and the simulated library's
// ELF reader.
#include "board/BoardLibrary.h"
#include "ScratchDir.h"
#include "fixtures/ElfImage.h"
#include "tools/board_lib_sim/ElfReader.h"
#include "tools/board_lib_sim/SimErrors.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// A function of this program whose address the ELF reader must find in the program's own file.
extern "C" void BoardLibraryTestProbe() {}

namespace {

// The names every module is asked for by default, in this order, so index 0 is "Main", 1 "main"
// and 2 "Terminate". The tests read symbols[0], [1] and [2] and compare whole address vectors by
// these positions, so reordering this list changes the meaning of every such expectation.
const std::vector<std::string> kEntryNames = {"Main", "main", "Terminate"};

// Sets (or, with nullopt, removes) an environment variable and restores it afterwards.
std::string ReadText(const fs::path& path) {
    // Binary mode keeps CR, LF and non-UTF-8 bytes as they are. A file that cannot be opened gives
    // an empty string rather than an error, which is what lets State parse a board that has no
    // state file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncating matters because the same path is rewritten in loops. A shorter write, such as a cut
// module, must not keep the tail of the longer file written before it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// getline drops each '\n', and a trailing newline adds no empty element. For example, "a\nb\n"
// gives {"a", "b"}. The call log and state comparisons rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lowercase hex with a 0x prefix and no padding, for example 0 -> "0x0". This is the form the
// state file uses for addresses, so the two can be compared as strings.
std::string Hex(uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// Returns an empty path when the variable is unset. SimBoardLibraryTest asserts on that for the
// library. A missing module path is only noticed later, as a failed read.
fs::path BuildOutput(const char* variable, const char* name) {
    const char* dir = std::getenv(variable);
    return dir != nullptr ? fs::path(dir) / name : fs::path();
}

fs::path TestModule() { return BuildOutput("KESTREL2_BIN_DIR", "kestrel2-test-module"); }
fs::path TestModule32() { return BuildOutput("KESTREL2_BIN_DIR", "kestrel2-test-module32"); }

// The reader's status code together with what it filled in. rc is compared with the kSim*
// constants.
struct ReadOutcome {
    int32_t rc;
    ElfModuleInfo info;
};

ReadOutcome Read(const fs::path& path, const std::vector<std::string>& names = kEntryNames) {
    // Value-initialising clears every field of info before the reader runs, so the tests can
    // expect 0 for anything the reader does not set.
    ReadOutcome outcome{};
    outcome.rc = ReadElfModule(path.string(), names, &outcome.info);
    return outcome;
}

// A module with a known layout: one PT_LOAD segment holding a few bytes of the file.
ElfImageContents SmallModule(bool is64, bool bigEndian) {
    // The third value of a segment is its size in memory, and the load range is built from these
    // sizes. Asked for Main, main and Terminate, this module gives {0x1000, 0, 0x1010}, since it
    // has no "main".
    ElfImageContents contents;
    contents.is64 = is64;
    contents.bigEndian = bigEndian;
    contents.segments = {ElfImageSegment{PT_LOAD, 0x1000, 0x100, 0x10}};
    contents.symtab = std::vector<ElfImageSymbol>{{"Main", 0x1000}, {"Terminate", 0x1010}};
    return contents;
}

// ---------------------------------------------------------------------------------------------
// The loader without a library.

void ExpectNoLibrary(CBoardLibrary& library) {
    // Every call must give the answer for "no board": 0 boards and an empty name, handle 0, -1
    // from reset and load, and the address array left at zero. Close and clear only have to
    // return.
    EXPECT_FALSE(library.IsLoaded());
    char buffer[64] = {};
    EXPECT_EQ(library.EnumAttachIPDev(buffer), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(library.OpenIPDev(0, 0), 0);
    EXPECT_EQ(library.ResetIP(0, 0), -1);
    const char* names[] = {"Main", "main", "Terminate"};
    IPDLM_SYMBOL_REQUEST request{0, 3, names};
    uint32_t addresses[3] = {};
    IPDLM_LOAD_RESULT result{addresses, 0, 0};
    // A real, readable file is passed so that the -1 can only come from the missing library, not
    // from a bad path.
    EXPECT_EQ(library.LoadIPDLM(1, "/proc/self/exe", IPDLM_FLAG_READ_ONLY, "m", &request, &result),
              -1);
    EXPECT_EQ(addresses[0], 0u);
    library.CloseIPDev(1);
    library.ClearIPError();
}

TEST(BoardLibraryLoader, AnswersAsNoBoardWithoutALibrary) {
    ScratchDir temp;
    const fs::path dir = temp.Path();
    // Each case ends in a failed Load, or no Load at all, and must leave the loader answering as
    // though no library were loaded.
    struct Case {
        const char* name;
        std::optional<std::string> libraryPath;  // nullopt: never call Load()
    };
    const Case cases[] = {
        {"never loaded", std::nullopt},
        {"missing file", (dir / "missing.so").string()},
        {"not a shared library", "/proc/self/exe"},
        {"a library without the six functions", "libm.so.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh loader per case, so one case's failure cannot carry over into the next.
        CBoardLibrary library;
        if (c.libraryPath) {
            // The scope restores the variable when the if-block ends. Load reads it during the
            // call, so the checks below do not depend on it.
            CScopedEnv env("KESTREL2_BOARD_LIBRARY", c.libraryPath);
            EXPECT_FALSE(library.Load());
            EXPECT_FALSE(library.LastError().empty());
        }
        ExpectNoLibrary(library);
    }
}

// The in-process table echoes its arguments in its results so forwarding is visible.
BoardLibraryFunctions EchoTable() {
    // Each function encodes its arguments in its result, so the forwarding can be checked.
    // OpenIPDev(-1, 0) gives 100 - 1 + 0 = 99, ResetIP(3, 0) gives 203, and LoadIPDLM(4, ..., 5,
    // ...) gives 4*10 + 5 = 45 and sets load_size 7.
    BoardLibraryFunctions table;
    table.OpenIPDev = [](int32_t board, int32_t reserved) { return 100 + board + reserved; };
    table.CloseIPDev = [](int32_t) {};
    table.ResetIP = [](int32_t board, int32_t) { return 200 + board; };
    table.LoadIPDLM = [](int32_t handle, const char*, int32_t flags, const char*,
                         IPDLM_SYMBOL_REQUEST*, IPDLM_LOAD_RESULT* result) {
        result->load_size = 7;
        return handle * 10 + flags;
    };
    table.ClearIPError = [] {};
    table.EnumAttachIPDev = [](char* buffer) {
        std::strcpy(buffer, "echo");
        return 9;
    };
    return table;
}

TEST(BoardLibraryLoader, InstalledTableIsUsedOnlyWhenComplete) {
    CBoardLibrary library;
    ASSERT_TRUE(library.Install(EchoTable()));
    char buffer[64] = {};
    EXPECT_EQ(library.EnumAttachIPDev(buffer), 9);
    EXPECT_STREQ(buffer, "echo");
    EXPECT_EQ(library.OpenIPDev(-1, 0), 99);
    EXPECT_EQ(library.ResetIP(3, 0), 203);
    IPDLM_LOAD_RESULT result{nullptr, 0, 0};
    EXPECT_EQ(library.LoadIPDLM(4, "p", 5, "m", nullptr, &result), 45);
    EXPECT_EQ(result.load_size, 7u);

    // A table with one function missing is refused. The loader then answers as though none were
    // loaded, even though a complete table was installed just before, so a failed Install does not
    // keep the earlier table.
    BoardLibraryFunctions incomplete = EchoTable();
    incomplete.ClearIPError = nullptr;
    EXPECT_FALSE(library.Install(incomplete));
    ExpectNoLibrary(library);
}

// ---------------------------------------------------------------------------------------------
// The simulated board library, loaded as the program loads a real one.

class SimBoardLibraryTest : public ::testing::Test {
protected:
    // The variables live in optional members so they stay set for the whole test, and so a test
    // can still override one with its own CScopedEnv. KESTREL2_BOARD_LIBRARY must be set before
    // Load reads it.
    void SetUp() override {
        const fs::path library = BuildOutput("KESTREL2_LIB_DIR", "libkestrel2-board-sim.so");
        ASSERT_FALSE(library.empty()) << "KESTREL2_LIB_DIR is not set";
        ASSERT_FALSE(m_temp.Path().empty());
        m_libraryEnv.emplace("KESTREL2_BOARD_LIBRARY", library.string());
        m_stateEnv.emplace("KESTREL2_SIM_STATE", StateDir().string());
        m_logEnv.emplace("KESTREL2_SIM_CALL_LOG", LogPath().string());
        // Boards 0 and 3 are attached unless a test sets something else. Later overrides take
        // effect without reloading, so the simulator reads the list at each call.
        m_boardsEnv.emplace("KESTREL2_SIM_BOARDS", "0,3");
        ASSERT_TRUE(m_library.Load()) << m_library.LastError();
    }

    fs::path TempPath() const { return m_temp.Path(); }
    fs::path StateDir() const { return TempPath() / "state"; }
    fs::path LogPath() const { return TempPath() / "calls.log"; }

    // The board's state file as key -> value; empty when there is none.
    std::map<std::string, std::string> State(int board) const {
        // The split is at the first '=', so a value may itself contain '='. Lines without '=' are
        // skipped, and a missing file gives an empty map.
        std::map<std::string, std::string> state;
        for (const std::string& line :
             Lines(ReadText(StateDir() / ("board" + std::to_string(board) + ".state")))) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) state[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return state;
    }

    struct LoadOutcome {
        int32_t rc;
        std::vector<uint32_t> addresses;
        uint32_t loadAddress;
        uint32_t loadSize;
    };

    // The pointers hold the c_str of each name. They stay valid because names outlives the call.
    // There is one address slot per name, and all slots start at 0.
    LoadOutcome Load(int32_t handle, const std::string& path, int32_t flags,
                     const std::vector<std::string>& names = kEntryNames,
                     const char* module = "demo") {
        std::vector<const char*> pointers;
        for (const std::string& name : names) pointers.push_back(name.c_str());
        // Zeroed slots show which names the library left alone: an unmatched name must still read
        // 0 afterwards.
        LoadOutcome outcome{0, std::vector<uint32_t>(names.size(), 0), 0, 0};
        IPDLM_SYMBOL_REQUEST request{0, static_cast<uint32_t>(names.size()), pointers.data()};
        IPDLM_LOAD_RESULT result{outcome.addresses.data(), 0, 0};
        outcome.rc = m_library.LoadIPDLM(handle, path.c_str(), flags, module, &request, &result);
        outcome.loadAddress = result.load_address;
        outcome.loadSize = result.load_size;
        return outcome;
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    fs::path WriteImage(const std::string& name, const ElfImageContents& contents) const {
        const fs::path path = TempPath() / name;
        EXPECT_TRUE(CElfImage(contents).WriteTo(path.string()));
        return path;
    }

    // Members are destroyed in reverse order. The library goes first, then the variables are
    // restored, and the scratch directory, declared first, is removed last, after everything that
    // writes into it.
    ScratchDir m_temp;
    std::optional<CScopedEnv> m_libraryEnv, m_stateEnv, m_logEnv, m_boardsEnv;
    CBoardLibrary m_library;
};

TEST_F(SimBoardLibraryTest, EnumeratesTheBoardsListedInTheEnvironment) {
    struct Case {
        std::optional<std::string> boards;
        int32_t count;
    };
    // Unset means board 0 alone, and an empty list means none. In the last case the duplicate 3
    // counts once, so only 3 and 15 make 2.
    const Case cases[] = {
        {"0,3", 2},
        {std::nullopt, 1},  // board 0
        {"", 0},
        {" 3, x,16,-1,3,15, 007", 2},  // only 3 and 15 are board numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boards.value_or("(unset)"));
        CScopedEnv boards("KESTREL2_SIM_BOARDS", c.boards);
        char buffer[64] = {};
        EXPECT_EQ(m_library.EnumAttachIPDev(buffer), c.count);
        // The name written is "SIM" whatever the count, even when no board is attached.
        EXPECT_STREQ(buffer, "SIM");
    }
}

TEST_F(SimBoardLibraryTest, OpensOnlyAttachedBoardsAndForgetsClosedHandles) {
    const int32_t h0 = m_library.OpenIPDev(0, 0);
    const int32_t h3 = m_library.OpenIPDev(3, 0);
    EXPECT_GT(h0, 0);
    EXPECT_GT(h3, 0);
    EXPECT_NE(h0, h3);
    // Board 1 is not listed, -1 is negative and 16 is past 15, so each of them gets handle 0.
    for (int32_t board : {1, -1, 16}) {
        EXPECT_EQ(m_library.OpenIPDev(board, 0), 0) << board;
    }

    const fs::path module = WriteImage("m.abs", SmallModule(false, false));
    // A closed handle is forgotten: loading through it gives kSimBadHandle, while h3 still works.
    // A number that was never handed out, such as 12345, is refused the same way.
    m_library.CloseIPDev(h0);
    EXPECT_EQ(Load(h0, module.string(), IPDLM_FLAG_READ_ONLY).rc, kSimBadHandle);
    EXPECT_EQ(Load(h3, module.string(), IPDLM_FLAG_READ_ONLY).rc, kSimOk);
    EXPECT_EQ(Load(12345, module.string(), IPDLM_FLAG_READ_ONLY).rc, kSimBadHandle);
    m_library.CloseIPDev(h3);
}

// Each reset of an attached board adds one to resets. The unattached boards 1 and -1 are refused,
// and no state file is created for them.
TEST_F(SimBoardLibraryTest, ResetCountsInTheBoardsStateFile) {
    EXPECT_EQ(m_library.ResetIP(3, 0), kSimOk);
    EXPECT_EQ(m_library.ResetIP(3, 0), kSimOk);
    EXPECT_EQ(m_library.ResetIP(1, 0), kSimBoardNotAttached);
    EXPECT_EQ(m_library.ResetIP(-1, 0), kSimBoardNotAttached);

    // The state file is written in full, with every key and its empty or zero default, even though
    // no module was ever loaded on this board.
    EXPECT_EQ(ReadText(StateDir() / "board3.state"),
              "resets=2\nmodule=\nmain=0x0\nterminate=0x0\nload_address=0x0\nload_size=0\n"
              "errors=0\n");
    EXPECT_FALSE(fs::exists(StateDir() / "board1.state"));
    EXPECT_EQ(fs::status(StateDir()).permissions(), fs::perms::owner_all);
    // Only the state and its lock remain: the temporary file was renamed over the state.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(StateDir())) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"board3.lock", "board3.state"}));
}

TEST_F(SimBoardLibraryTest, ConcurrentResetsFromSeveralProcessesAreAllCounted) {
    // Four processes times 25 resets must add up to 100. That holds only if each read, increment
    // and write of board 0's state file is serialised across processes.
    constexpr int kProcesses = 4;
    constexpr int kResets = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Each child inherits the loaded library and the environment set in SetUp, so it works on
        // the same state directory.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            // The call comes before "&& ok", so every reset still runs after a failed one.
            for (int i = 0; i < kResets; ++i) ok = m_library.ResetIP(0, 0) == kSimOk && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Exit status 0 means all 25 of that child's resets returned kSimOk.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(State(0)["resets"], std::to_string(kProcesses * kResets));
}

TEST_F(SimBoardLibraryTest, StateDirectoryFallsBackToTheRuntimeDirectory) {
    const fs::path runtime = TempPath() / "runtime";
    fs::create_directory(runtime);
    // With KESTREL2_SIM_STATE removed, the state goes to kestrel2-sim under XDG_RUNTIME_DIR, again
    // with owner-only permissions.
    CScopedEnv state("KESTREL2_SIM_STATE", std::nullopt);
    CScopedEnv xdg("XDG_RUNTIME_DIR", runtime.string());
    EXPECT_EQ(m_library.ResetIP(0, 0), kSimOk);
    // rfind with position 0 checks that the file starts with "resets=1\n".
    EXPECT_EQ(ReadText(runtime / "kestrel2-sim" / "board0.state").rfind("resets=1\n", 0), 0u);
    EXPECT_EQ(fs::status(runtime / "kestrel2-sim").permissions(), fs::perms::owner_all);
}

TEST_F(SimBoardLibraryTest, UnusableStateDirectoryFailsTheCallsThatRecordState) {
    // A regular file where the directory should be. The calls that record state, reset and
    // download, fail with kSimStateUnwritable. A read-only load writes no state, so it still
    // succeeds, and so does opening the handle.
    const fs::path notDirectory = TempPath() / "file";
    WriteBytes(notDirectory, "x");
    CScopedEnv state("KESTREL2_SIM_STATE", notDirectory.string());
    const fs::path module = WriteImage("m.abs", SmallModule(true, false));
    const int32_t handle = m_library.OpenIPDev(0, 0);
    EXPECT_EQ(m_library.ResetIP(0, 0), kSimStateUnwritable);
    EXPECT_EQ(Load(handle, module.string(), IPDLM_FLAG_DOWNLOAD).rc, kSimStateUnwritable);
    EXPECT_EQ(Load(handle, module.string(), IPDLM_FLAG_READ_ONLY).rc, kSimOk);
    m_library.CloseIPDev(handle);
}

// Each call is logged as a line with its arguments and " -> result". ClearIPError and CloseIPDev
// return nothing and log no arrow. A refused open is logged too, with its 0.
TEST_F(SimBoardLibraryTest, CallLogRecordsEachCallInOrder) {
    const fs::path module = WriteImage("m.abs", SmallModule(true, true));
    char buffer[64] = {};
    const int32_t count = m_library.EnumAttachIPDev(buffer);
    const int32_t handle = m_library.OpenIPDev(3, 0);
    const int32_t refused = m_library.OpenIPDev(7, 0);
    const int32_t reset = m_library.ResetIP(3, 0);
    const int32_t loaded =
        Load(handle, module.string(), IPDLM_FLAG_DOWNLOAD, kEntryNames, "demo").rc;
    // Flags 3 is rejected with kSimBadFlags. The log shows the download flag as 4.
    const int32_t badFlags = Load(handle, module.string(), 3, kEntryNames, "other").rc;
    m_library.ClearIPError();
    m_library.CloseIPDev(handle);

    const std::string h = std::to_string(handle);
    EXPECT_EQ(Lines(ReadText(LogPath())),
              (std::vector<std::string>{
                  "EnumAttachIPDev -> " + std::to_string(count),
                  "OpenIPDev 3 0 -> " + h,
                  "OpenIPDev 7 0 -> " + std::to_string(refused),
                  "ResetIP 3 0 -> " + std::to_string(reset),
                  "LoadIPDLM " + h + " flags=4 module=demo -> " + std::to_string(loaded),
                  "LoadIPDLM " + h + " flags=3 module=other -> " + std::to_string(badFlags),
                  "ClearIPError",
                  "CloseIPDev " + h,
              }));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(reset, kSimOk);
    EXPECT_EQ(loaded, kSimOk);
    EXPECT_EQ(badFlags, kSimBadFlags);
}

TEST_F(SimBoardLibraryTest, DownloadRecordsTheModuleAndReadOnlyLeavesTheBoardAlone) {
    ElfImageContents contents;
    contents.is64 = false;
    contents.bigEndian = true;
    // Two segments with a gap between them. The load range runs from the lowest start to the
    // highest end: 0x80004000 + 0x400 - 0x80000000 = 0x4400.
    contents.segments = {{PT_LOAD, 0x80000000, 0x1800, 0x20}, {PT_LOAD, 0x80004000, 0x400, 0}};
    contents.symtab = std::vector<ElfImageSymbol>{{"main", 0x80000040}, {"Terminate", 0x80000080}};
    const fs::path module = WriteImage("m.abs", contents);
    const int32_t handle = m_library.OpenIPDev(0, 0);

    // Names are looked up as requested, in the order requested, and matched exactly.
    const std::vector<std::string> names = {"Terminate", "MAIN", "main", "Main", ""};
    const std::vector<uint32_t> expected = {0x80000080, 0, 0x80000040, 0, 0};
    // A read-only load reports the addresses and the range but leaves the board's state file
    // uncreated.
    LoadOutcome readOnly = Load(handle, module.string(), IPDLM_FLAG_READ_ONLY, names);
    EXPECT_EQ(readOnly.rc, kSimOk);
    EXPECT_EQ(readOnly.addresses, expected);
    EXPECT_EQ(readOnly.loadAddress, 0x80000000u);
    EXPECT_EQ(readOnly.loadSize, 0x4400u);
    EXPECT_FALSE(fs::exists(StateDir() / "board0.state"));

    LoadOutcome download = Load(handle, module.string(), IPDLM_FLAG_DOWNLOAD, names, "demo");
    EXPECT_EQ(download.rc, kSimOk);
    EXPECT_EQ(download.addresses, expected);
    auto state = State(0);
    EXPECT_EQ(state["module"], "demo");
    EXPECT_EQ(state["main"], "0x80000040");  // no "Main": the module's "main"
    EXPECT_EQ(state["terminate"], "0x80000080");
    EXPECT_EQ(state["load_address"], "0x80000000");
    // load_size is stored in decimal, as std::to_string gives 17408, while the addresses are
    // stored in hex.
    EXPECT_EQ(state["load_size"], std::to_string(0x4400));
    EXPECT_EQ(state["errors"], "0");
    m_library.CloseIPDev(handle);
}

// Only the low 32 bits are kept: 0x123456010 becomes 0x23456010, and 0xabcdef0123 becomes
// 0xcdef0123. Terminate lies outside the segment and is still reported.
TEST_F(SimBoardLibraryTest, SixtyFourBitAddressesKeepTheirLowHalf) {
    ElfImageContents contents;
    contents.segments = {{PT_LOAD, 0x123456000, 0x2000, 0}};
    contents.symtab =
        std::vector<ElfImageSymbol>{{"Main", 0x123456010}, {"Terminate", 0xabcdef0123}};
    const fs::path module = WriteImage("m64.abs", contents);
    const int32_t handle = m_library.OpenIPDev(0, 0);
    LoadOutcome outcome = Load(handle, module.string(), IPDLM_FLAG_DOWNLOAD);
    EXPECT_EQ(outcome.rc, kSimOk);
    EXPECT_EQ(outcome.addresses, (std::vector<uint32_t>{0x23456010, 0, 0xcdef0123}));
    EXPECT_EQ(outcome.loadAddress, 0x23456000u);
    EXPECT_EQ(outcome.loadSize, 0x2000u);
    EXPECT_EQ(State(0)["main"], "0x23456010");
    EXPECT_EQ(State(0)["terminate"], "0xcdef0123");
    m_library.CloseIPDev(handle);
}

// Every failed load on a board adds one to its errors count, whether it was refused for its file,
// its flags or its arguments.
TEST_F(SimBoardLibraryTest, ErrorsStayPendingUntilCleared) {
    const fs::path good = WriteImage("good.abs", SmallModule(true, false));
    const fs::path text = TempPath() / "text.abs";
    WriteBytes(text, "not a module\n");
    std::vector<uint8_t> bytes = CElfImage(SmallModule(true, false)).Bytes();
    const fs::path truncated = TempPath() / "truncated.abs";
    // 100 bytes keep the ELF magic but cut off what follows, so the reader must answer
    // kSimDamagedElf, not kSimNotElf.
    WriteBytes(truncated, std::string(bytes.begin(), bytes.begin() + 100));
    const int32_t handle = m_library.OpenIPDev(3, 0);

    struct Case {
        const char* name;
        fs::path path;
        int32_t flags;
        int32_t rc;
    };
    const Case cases[] = {
        {"missing file", TempPath() / "missing.abs", IPDLM_FLAG_DOWNLOAD, kSimFileUnreadable},
        {"directory", TempPath(), IPDLM_FLAG_READ_ONLY, kSimFileUnreadable},
        {"not ELF", text, IPDLM_FLAG_DOWNLOAD, kSimNotElf},
        {"truncated ELF", truncated, IPDLM_FLAG_READ_ONLY, kSimDamagedElf},
        {"flags 0", good, 0, kSimBadFlags},
        {"flags 6", good, 6, kSimBadFlags},
    };
    int errors = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOutcome outcome = Load(handle, c.path.string(), c.flags);
        EXPECT_EQ(outcome.rc, c.rc);
        // On any failure every address slot must stay at 0.
        EXPECT_EQ(outcome.addresses, std::vector<uint32_t>(3, 0));
        EXPECT_EQ(State(3)["errors"], std::to_string(++errors));
    }
    // A null address array and a null path are each refused with kSimBadArgument, and both count
    // as errors.
    IPDLM_LOAD_RESULT noArray{nullptr, 0, 0};
    const char* names[] = {"Main"};
    IPDLM_SYMBOL_REQUEST request{0, 1, names};
    EXPECT_EQ(
        m_library.LoadIPDLM(handle, good.c_str(), IPDLM_FLAG_READ_ONLY, "m", &request, &noArray),
        kSimBadArgument);
    EXPECT_EQ(m_library.LoadIPDLM(handle, nullptr, IPDLM_FLAG_READ_ONLY, "m", &request, &noArray),
              kSimBadArgument);
    EXPECT_EQ(State(3)["errors"], std::to_string(errors + 2));

    // A pending error does not stop the next call from working.
    EXPECT_EQ(Load(handle, good.string(), IPDLM_FLAG_DOWNLOAD).rc, kSimOk);
    EXPECT_EQ(State(3)["module"], "demo");
    EXPECT_EQ(State(3)["errors"], std::to_string(errors + 2));

    // Clearing sets errors back to 0 and leaves the reset count alone.
    m_library.ClearIPError();
    EXPECT_EQ(State(3)["errors"], "0");
    EXPECT_EQ(State(3)["resets"], "0");
    m_library.CloseIPDev(handle);
}

// The program passes paths in code page 932, and the files are stored under their UTF-8 names. The
// library must convert the first case and pass the second through unchanged.
TEST_F(SimBoardLibraryTest, PathsAreCodePage932) {
    const std::vector<uint8_t> bytes = CElfImage(SmallModule(false, true)).Bytes();
    const std::string image(bytes.begin(), bytes.end());
    struct Case {
        const char* name;
        std::string fileName;  // as stored, UTF-8
        std::string passed;    // as the program passes it
    };
    const Case cases[] = {
        {"Japanese name", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.abs",
         "\x83\x65\x83\x58\x83\x67.abs"},
        {"bytes that are no code page 932 text are used as they are", "x\xFF.abs", "x\xFF.abs"},
    };
    const int32_t handle = m_library.OpenIPDev(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(TempPath() / c.fileName, image);
        LoadOutcome outcome =
            Load(handle, (TempPath() / c.passed).string(), IPDLM_FLAG_READ_ONLY);
        EXPECT_EQ(outcome.rc, kSimOk);
        EXPECT_EQ(outcome.addresses, (std::vector<uint32_t>{0x1000, 0, 0x1010}));
    }
    m_library.CloseIPDev(handle);
}

// The library must report the same values the reader gives directly, cut to 32 bits, and store
// main in the state file in the same hex form that Hex produces.
TEST_F(SimBoardLibraryTest, ReadsARealModuleLikeTheReader) {
    const fs::path module = TestModule();
    const ReadOutcome direct = Read(module);
    ASSERT_EQ(direct.rc, kSimOk);
    const int32_t handle = m_library.OpenIPDev(0, 0);
    LoadOutcome outcome = Load(handle, module.string(), IPDLM_FLAG_DOWNLOAD);
    EXPECT_EQ(outcome.rc, kSimOk);
    for (size_t i = 0; i < kEntryNames.size(); ++i) {
        EXPECT_EQ(outcome.addresses[i], static_cast<uint32_t>(direct.info.symbols[i]));
    }
    EXPECT_EQ(outcome.loadAddress, static_cast<uint32_t>(direct.info.loadAddress));
    EXPECT_EQ(outcome.loadSize, static_cast<uint32_t>(direct.info.loadSize));
    EXPECT_EQ(State(0)["main"], Hex(static_cast<uint32_t>(direct.info.symbols[0])));
    m_library.CloseIPDev(handle);
}

// ---------------------------------------------------------------------------------------------
// The ELF reader on files whose every value the test chose.

TEST(ElfReader, ReportsLoadRangeAndSymbolsOfEachClassAndByteOrder) {
    using Symbols = std::vector<ElfImageSymbol>;
    // The expected symbols are given in the order of kEntryNames.
    struct Case {
        const char* name;
        ElfImageContents contents;
        uint64_t loadAddress;
        uint64_t loadSize;
        std::vector<uint64_t> symbols;  // Main, main, Terminate
    };
    auto image = [](bool is64, bool bigEndian, std::vector<ElfImageSegment> segments,
                    std::optional<Symbols> symtab, std::optional<Symbols> dynsym) {
        return ElfImageContents{is64, bigEndian, std::move(segments), std::move(symtab),
                                std::move(dynsym)};
    };
    const Case cases[] = {
        {"32-bit little-endian, two segments",
         image(false, false, {{PT_LOAD, 0x1000, 0x200, 0x40}, {PT_LOAD, 0x3000, 0x180, 0}},
               Symbols{{"Main", 0x1010}, {"Terminate", 0x1020}}, std::nullopt),
         0x1000, 0x2180, {0x1010, 0, 0x1020}},
        {"32-bit big-endian",
         image(false, true, {{PT_LOAD, 0x12345000, 0x678, 0}},
               Symbols{{"main", 0x12345678}, {"Terminate", 0x1234567c}}, std::nullopt),
         0x12345000, 0x678, {0, 0x12345678, 0x1234567c}},
        {"64-bit big-endian, segments out of order, other types ignored",
         image(true, true,
               {{PT_LOAD, 0x200000000000, 0x100, 0}, {PT_NOTE, 0x10, 0x10, 0},
                {PT_LOAD, 0x1ffffffff000, 0x20, 0}},
               Symbols{{"Main", 0x200000000010}}, std::nullopt),
         0x1ffffffff000, 0x1100, {0x200000000010, 0, 0}},
        {"64-bit little-endian, dynamic symbols only",
         image(true, false, {{PT_LOAD, 0x400000, 0x2000, 0}}, std::nullopt,
               Symbols{{"Main", 0x401000}, {"main", 0x401100}, {"Terminate", 0x401200}}),
         0x400000, 0x2000, {0x401000, 0x401100, 0x401200}},
        {"the symbol table hides the dynamic symbols",
         image(true, false, {{PT_LOAD, 0, 0x100, 0}}, Symbols{{"Main", 0x10}},
               Symbols{{"Main", 0x20}, {"Terminate", 0x30}}),
         0, 0x100, {0x10, 0, 0}},
        {"only defined, exactly equal names match; the first definition wins",
         image(false, false, {{PT_LOAD, 0x100, 0x100, 0}},
               Symbols{{"Main", 0x99, false}, {"MainX", 0x11}, {"MAIN", 0x12}, {"Mai", 0x13},
                       {"Main", 0x120}, {"Main", 0x130}, {"Terminate", 0x140}},
               std::nullopt),
         0x100, 0x100, {0x120, 0, 0x140}},
        {"no symbol tables",
         image(true, false, {{PT_LOAD, 0x5000, 0, 0}}, std::nullopt, std::nullopt),
         0x5000, 0, {0, 0, 0}},
    };
    ScratchDir temp;
    const fs::path dir = temp.Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file.
        const fs::path path = dir / "module.abs";
        ASSERT_TRUE(CElfImage(c.contents).WriteTo(path.string()));
        const ReadOutcome outcome = Read(path);
        ASSERT_EQ(outcome.rc, kSimOk);
        EXPECT_EQ(outcome.info.is64, c.contents.is64);
        EXPECT_EQ(outcome.info.bigEndian, c.contents.bigEndian);
        EXPECT_EQ(outcome.info.loadAddress, c.loadAddress);
        EXPECT_EQ(outcome.info.loadSize, c.loadSize);
        EXPECT_EQ(outcome.info.symbols, c.symbols);
    }
}

// ---------------------------------------------------------------------------------------------
// The ELF reader on files a real toolchain made.

TEST(ElfReader, FindsTheSymbolsOfThisProgram) {
    // The test binary defines main, but not Main or Terminate. The probe is looked up as well, as
    // the fourth name.
    const ReadOutcome outcome = Read("/proc/self/exe", {"Main", "main", "Terminate",
                                                        "BoardLibraryTestProbe"});
    ASSERT_EQ(outcome.rc, kSimOk);
    // The reader must see the class of the running program: 64-bit when pointers are 8 bytes.
    EXPECT_EQ(outcome.info.is64, sizeof(void*) == 8);
    EXPECT_NE(outcome.info.symbols[1], 0u);
    EXPECT_EQ(outcome.info.symbols[0], 0u);
    EXPECT_EQ(outcome.info.symbols[2], 0u);

    // The probe's file address is its run-time address less the program's load bias.
    Dl_info where{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&BoardLibraryTestProbe), &where), 0);
    // For a position-independent binary the first segment's address is 0, so the expected value is
    // the run-time address minus the load base. For a fixed-address one loaded at, say, 0x400000,
    // the base and the rounded load address cancel.
    const uint64_t pageMask = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) - 1;
    const uint64_t expected = reinterpret_cast<uintptr_t>(&BoardLibraryTestProbe) -
                              reinterpret_cast<uintptr_t>(where.dli_fbase) +
                              (outcome.info.loadAddress & ~pageMask);
    EXPECT_EQ(outcome.info.symbols[3], expected);
}

// What the module prints about itself: its entry points' addresses.
std::map<std::string, uint64_t> RunModule(const fs::path& module) {
    std::map<std::string, uint64_t> printed;
    // The path is quoted for the shell so spaces in it survive. If popen fails, an empty map is
    // returned and the size assertion in the caller fails.
    FILE* out = ::popen(("'" + module.string() + "'").c_str(), "r");
    if (out == nullptr) return printed;
    char line[128];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        char name[32];
        unsigned long long value = 0;
        // Only lines of the form name=hex are kept, with names of up to 31 characters. Other
        // output is ignored.
        if (std::sscanf(line, "%31[^=]=%llx", name, &value) == 2) printed[name] = value;
    }
    ::pclose(out);
    return printed;
}

TEST(ElfReader, FindsTheEntryPointsOfARealModule) {
    const fs::path module = TestModule();
    std::map<std::string, uint64_t> printed = RunModule(module);
    // The module prints exactly two lines, one for Main and one for Terminate.
    ASSERT_EQ(printed.size(), 2u) << module;
    const ReadOutcome outcome = Read(module);
    ASSERT_EQ(outcome.rc, kSimOk);
    EXPECT_EQ(outcome.info.symbols[0], printed["Main"]);
    EXPECT_EQ(outcome.info.symbols[2], printed["Terminate"]);
    EXPECT_NE(outcome.info.symbols[1], 0u);
    // Every reported address must fall within the load range. The greater-or-equal check comes
    // first, so the unsigned subtraction after it cannot wrap.
    for (uint64_t address : outcome.info.symbols) {
        EXPECT_GE(address, outcome.info.loadAddress);
        EXPECT_LT(address - outcome.info.loadAddress, outcome.info.loadSize);
    }
}

#ifdef KESTREL2_HAVE_MODULE32
TEST(ElfReader, FindsTheEntryPointsOfA32BitModule) {
    const fs::path module = TestModule32();
    const ReadOutcome outcome = Read(module);
    ASSERT_EQ(outcome.rc, kSimOk);
    EXPECT_FALSE(outcome.info.is64);
    // The module is linked with Main as its entry point.
    const std::string bytes = ReadText(module);
    ASSERT_GE(bytes.size(), sizeof(Elf32_Ehdr));
    Elf32_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Main must equal the entry address in the file's own header. There is no "main", and
    // Terminate is a separate, nonzero address.
    EXPECT_EQ(outcome.info.symbols[0], header.e_entry);
    EXPECT_EQ(outcome.info.symbols[1], 0u);
    EXPECT_NE(outcome.info.symbols[2], 0u);
    EXPECT_NE(outcome.info.symbols[2], outcome.info.symbols[0]);
    for (uint64_t address : {outcome.info.symbols[0], outcome.info.symbols[2]}) {
        EXPECT_GE(address, outcome.info.loadAddress);
        EXPECT_LT(address - outcome.info.loadAddress, outcome.info.loadSize);
    }
}
#endif

// ---------------------------------------------------------------------------------------------
// The ELF reader on files that are no module, or damaged ones.

TEST(ElfReader, RejectsFilesThatAreNoElfOrCannotBeRead) {
    ScratchDir temp;
    const fs::path dir = temp.Path();
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nullopt: no such file
        int32_t rc;
    };
    // Fewer than four matching magic bytes count as no ELF at all. The full magic followed by too
    // little data counts as damaged.
    const Case cases[] = {
        {"missing", std::nullopt, kSimFileUnreadable},
        {"empty", std::string(), kSimNotElf},
        {"text", std::string("Main main Terminate\n"), kSimNotElf},
        {"part of the magic", std::string("\x7f" "EL"), kSimNotElf},
        {"magic, then nothing", std::string("\x7f" "ELF"), kSimDamagedElf},
        {"identification only", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16),
         kSimDamagedElf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        if (c.content) WriteBytes(path, *c.content);
        EXPECT_EQ(Read(path).rc, c.rc);
    }
    // A directory is reported as unreadable, the same as a missing file.
    EXPECT_EQ(Read(dir).rc, kSimFileUnreadable);
}

TEST(ElfReader, RejectsEveryTruncationOfARealModule) {
    std::vector<fs::path> modules = {TestModule()};
#ifdef KESTREL2_HAVE_MODULE32
    modules.push_back(TestModule32());
#endif
    ScratchDir temp;
    const fs::path cut = fs::path(temp.Path()) / "cut.abs";
    for (const fs::path& module : modules) {
        const std::string bytes = ReadText(module);
        ASSERT_GT(bytes.size(), 1024u) << module;
        // Every length through the headers, then a stride across the rest.
        for (size_t length = 0; length < bytes.size(); length += length < 1024 ? 1 : 61) {
            WriteBytes(cut, bytes.substr(0, length));
            EXPECT_EQ(Read(cut).rc, length < 4 ? kSimNotElf : kSimDamagedElf)
                << module << " cut at " << length;
        }
        // Even the loss of the final byte must be noticed.
        WriteBytes(cut, bytes.substr(0, bytes.size() - 1));
        EXPECT_EQ(Read(cut).rc, kSimDamagedElf) << module;
    }
}

TEST(ElfReader, RejectsHeadersAndTablesThatPointOutsideTheFile) {
    // Offsets this close to the maximum make offset plus size wrap around for any size above 8.
    // For example, kHuge + 16 wraps to 7.
    constexpr uint64_t kHuge = UINT64_MAX - 8;
    struct Change {
        ElfField field;
        uint64_t value;
        size_t index;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
    };
    // Sections: 0 null, 1 symbol table, 2 its strings. Symbol 1 is "Main".
    const Case cases[] = {
        {"unknown class", {{ElfField::Class, 3, 0}}},
        {"unknown byte order", {{ElfField::Data, 0, 0}}},
        {"program headers past the end", {{ElfField::PhOff, kHuge, 0}}},
        {"program header entries too small", {{ElfField::PhEntSize, 8, 0}}},
        {"no program headers", {{ElfField::PhNum, 0, 0}}},
        {"more program headers than the file holds", {{ElfField::PhNum, 0xfffe, 0}}},
        {"extended program header count of 0", {{ElfField::PhNum, PN_XNUM, 0}}},
        {"extended program header count past the end",
         {{ElfField::PhNum, PN_XNUM, 0}, {ElfField::SecInfo, 0xffffffff, 0}}},
        {"no loadable segment", {{ElfField::SegType, PT_NOTE, 0}}},
        {"segment data past the end", {{ElfField::SegOffset, kHuge, 0}}},
        {"segment with more file than memory", {{ElfField::SegMemsz, 8, 0}}},
        {"segment wrapping the address space", {{ElfField::SegVaddr, UINT64_MAX - 0x10, 0}}},
        {"section headers past the end", {{ElfField::ShOff, kHuge, 0}}},
        {"section headers counted beyond the file", {{ElfField::ShNum, 0xffff, 0}}},
        {"section header entries too small", {{ElfField::ShEntSize, 4, 0}}},
        {"sections counted without a table", {{ElfField::ShOff, 0, 0}}},
        {"extended section count past the end",
         {{ElfField::ShNum, 0, 0}, {ElfField::SecSize, 0x7fffffff, 0}}},
        {"symbols past the end", {{ElfField::SecOffset, kHuge, 1}}},
        {"symbol table larger than the file", {{ElfField::SecSize, kHuge, 1}}},
        {"symbol entries of size 0", {{ElfField::SecEntSize, 0, 1}}},
        {"string table link out of range", {{ElfField::SecLink, 99, 1}}},
        {"string table link to a non-string section", {{ElfField::SecLink, 1, 1}}},
        {"strings past the end", {{ElfField::SecOffset, kHuge, 2}}},
        {"symbol name outside the strings", {{ElfField::SymName, 0x7fffffff, 1}}},
    };
    ScratchDir temp;
    const fs::path path = fs::path(temp.Path()) / "damaged.abs";
    // 24 cases times 2 classes times 2 byte orders gives 96 files. Each starts again from an
    // unchanged SmallModule before its changes are applied.
    for (bool is64 : {false, true}) {
        for (bool bigEndian : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (is64 ? ", 64-bit" : ", 32-bit") +
                             (bigEndian ? ", big-endian" : ", little-endian"));
                CElfImage image(SmallModule(is64, bigEndian));
                for (const Change& change : c.changes) {
                    image.Set(change.field, change.value, change.index);
                }
                ASSERT_TRUE(image.WriteTo(path.string()));
                EXPECT_EQ(Read(path).rc, kSimDamagedElf);
            }
        }
    }
}

TEST(ElfReader, SurvivesRandomlyCorruptedFiles) {
    ScratchDir temp;
    const fs::path path = fs::path(temp.Path()) / "corrupt.abs";
    // A fixed seed makes every run corrupt the same bytes, so a failing round comes back the same
    // each time.
    std::mt19937 random(20240611);
    for (bool is64 : {false, true}) {
        for (bool bigEndian : {false, true}) {
            const std::vector<uint8_t> original = CElfImage(SmallModule(is64, bigEndian)).Bytes();
            for (int round = 0; round < 500; ++round) {
                std::string bytes(original.begin(), original.end());
                // One to four bytes are overwritten with random values per round, over 500 rounds
                // for each of the four layouts.
                const int flips = 1 + static_cast<int>(random() % 4);
                for (int f = 0; f < flips; ++f) {
                    bytes[random() % bytes.size()] = static_cast<char>(random());
                }
                WriteBytes(path, bytes);
                const int32_t rc = Read(path).rc;
                // A corrupted file may still read successfully when only bytes the reader does not
                // use were changed. The reader must not crash or return any other code.
                EXPECT_TRUE(rc == kSimOk || rc == kSimNotElf || rc == kSimDamagedElf) << rc;
            }
        }
    }
}

}  // namespace
