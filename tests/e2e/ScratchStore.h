// A settings store of the program's own in a scratch folder: the machine file (first folder
// of XDG_CONFIG_DIRS) and the user file (XDG_CONFIG_HOME), preset before the program starts
// and read back after it has written. Key paths are below SOFTWARE\BRAMBLE\HALCYONX.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

class ScratchStore {
public:
    // The two folders under `root`.
    explicit ScratchStore(const std::string& root);

    const std::string& ConfigDirs() const { return m_configDirs; }
    const std::string& ConfigHome() const { return m_configHome; }
    std::string MachineFile() const { return m_configDirs + "/kestrel2/registry.reg"; }
    std::string UserFile() const { return m_configHome + "/kestrel2/registry.reg"; }

    // The path of an instance's key ("X000N00", "U003N00").
    static std::string InstanceKey(const std::string& instance) { return "TOOLS\\Kestrel2\\" + instance; }

    // Board lists, companion tools, "Lang": what an installation puts in the machine file.
    bool SetMachine(const std::string& key, const std::vector<RegValue>& values);
    // What the user's earlier runs left, such as an instance's settings.
    bool SetUser(const std::string& key, const std::vector<RegValue>& values);

    // A value as the program would read it now (the user file over the machine file).
    std::optional<int> Number(const std::string& key, const std::string& name) const;
    std::optional<std::string> Text(const std::string& key, const std::string& name) const;
    std::string UserFileText() const;

private:
    std::string m_configDirs;
    std::string m_configHome;
};
