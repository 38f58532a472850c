// Reads what a board needs to know about a module file: an ELF executable of either class
// (32 or 64 bit) and either byte order. Every offset and size in the file is checked against
// the file's size before anything is read, so a damaged file gives an error, never a crash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ElfModuleInfo {
    bool is64 = false;
    bool bigEndian = false;
    uint64_t loadAddress = 0;  // lowest p_vaddr of the PT_LOAD segments
    uint64_t loadSize = 0;     // highest p_vaddr + p_memsz of them, less loadAddress
    std::vector<uint64_t> symbols;  // st_value per requested name; 0 for a name not defined
};

// Reads the module at `path` (a path in the file system's encoding). Symbols come from the
// symbol table, or the dynamic symbol table when the file has none; a name matches exactly.
// Returns kSimOk, kSimFileUnreadable, kSimNotElf or kSimDamagedElf (SimErrors.h); `info` is
// filled only on success.
int32_t ReadElfModule(const std::string& path, const std::vector<std::string>& names,
                      ElfModuleInfo* info);
