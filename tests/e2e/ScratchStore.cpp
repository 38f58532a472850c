/*
 * Presets and reads back the scratch settings store through CRegistry. Each call opens a fresh
 * CRegistry over the machine file and the user file, and every key path goes under a fixed base
 * below HKEY_LOCAL_MACHINE.
 */
#include "e2e/ScratchStore.h"

#include "ReadFile.h"

namespace {

constexpr const char* kBase = "SOFTWARE\\BRAMBLE\\HALCYONX";

// An empty key names the base itself; "Device0" becomes the base, a backslash, then Device0.
std::string Path(const std::string& key) { return key.empty() ? kBase : std::string(kBase) + "\\" + key; }

}  // namespace

// Only builds the two folder paths; nothing is created on disk here.
ScratchStore::ScratchStore(const std::string& root) : m_configDirs(root + "/etc"), m_configHome(root + "/config") {}

bool ScratchStore::SetMachine(const std::string& key, const std::vector<RegValue>& values) {
    // The store writes only its user file: a store whose user file is the machine file
    // writes that one, with the same syntax and locking.
    return CRegistry(MachineFile(), MachineFile()).SetValues(HKEY_LOCAL_MACHINE, Path(key), values);
}

bool ScratchStore::SetUser(const std::string& key, const std::vector<RegValue>& values) {
    return CRegistry(MachineFile(), UserFile()).SetValues(HKEY_LOCAL_MACHINE, Path(key), values);
}

// Gives nullopt when neither file holds the value.
std::optional<int> ScratchStore::Number(const std::string& key, const std::string& name) const {
    int value = 0;
    if (!CRegistry(MachineFile(), UserFile()).QueryDword(HKEY_LOCAL_MACHINE, Path(key), name, value))
        return std::nullopt;
    return value;
}

std::optional<std::string> ScratchStore::Text(const std::string& key, const std::string& name) const {
    char buffer[1024];
    // Reads into a 1024-byte buffer; a missing value gives nullopt.
    if (!CRegistry(MachineFile(), UserFile()).QueryString(HKEY_LOCAL_MACHINE, Path(key), name, buffer, sizeof buffer))
        return std::nullopt;
    return std::string(buffer);
}

std::string ScratchStore::UserFileText() const { return ReadFile(UserFile()); }
