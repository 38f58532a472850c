// Reading the system keys and the instance key into the settings record, and writing
// the instance key back at exit.
#include <cstring>
#include <vector>

#include "app/KestrelApp.h"
#include "app/SettingsTable.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "res/ResourceIds.h"

namespace {

// The subkey is joined to kBaseKey with a backslash, so "Device3" gives
// "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3".
std::string KeyPath(const std::string& below) { return std::string(kBaseKey) + "\\" + below; }

}  // namespace

// With an instance key of "U003N01" this is kBaseKey followed by "\\TOOLS\\Kestrel2\\U003N01".
std::string CKestrelApp::InstanceKeyPath() const { return KeyPath("TOOLS\\Kestrel2\\") + m_strInstanceKey; }

void CKestrelApp::ReadSystemValues() {
    CRegistry& reg = m_services.registry;
    int user = 0;
    // A nonzero "User" moves only the reads that use m_hRootKey (the instance key and Stowage's
    // Root) to HKEY_CURRENT_USER; device entries and tool paths stay under HKEY_LOCAL_MACHINE.
    if (reg.QueryDword(HKEY_LOCAL_MACHINE, kBaseKey, "User", user) && user != 0) m_hRootKey = HKEY_CURRENT_USER;

    // Device0 to Device15 are checked in order, so m_nBoardList holds ascending board numbers and
    // never more than the 16 entries its arrays have; a device without "start" counts as 0 and is
    // skipped.
    for (int n = 0; n < 16; ++n) {
        const std::string device = KeyPath("Device" + std::to_string(n));
        if (!reg.KeyExists(HKEY_LOCAL_MACHINE, device)) continue;
        int start = 0;
        reg.QueryDword(HKEY_LOCAL_MACHINE, device, "start", start);
        if (start != 1) continue;
        m_nBoardList[m_nBoardCount] = n;
        reg.QueryString(HKEY_LOCAL_MACHINE, device, "ipaddr", m_szBoardIPAddress[m_nBoardCount],
                        sizeof m_szBoardIPAddress[m_nBoardCount]);
        ++m_nBoardCount;
    }

    const std::string stowage = KeyPath("TOOLS\\Stowage");
    reg.QueryString(HKEY_LOCAL_MACHINE, stowage, "Exe", m_szStowageExe, sizeof m_szStowageExe);
    reg.QueryString(HKEY_LOCAL_MACHINE, stowage, "Path", m_szStowagePath, sizeof m_szStowagePath);
    reg.QueryString(m_hRootKey, stowage, "Root", m_szStowageRoot, sizeof m_szStowageRoot);
    const std::string lattice = KeyPath("TOOLS\\Lattice");
    reg.QueryString(HKEY_LOCAL_MACHINE, lattice, "Exe", m_szLatticeExe, sizeof m_szLatticeExe);
    reg.QueryString(HKEY_LOCAL_MACHINE, lattice, "Path", m_szLatticePath, sizeof m_szLatticePath);
    reg.QueryDword(HKEY_LOCAL_MACHINE, KeyPath("TOOLS\\Kestrel2"), "Lang", m_nLang);
    // English changes the font size the record starts from before the instance key is read, so a
    // stored FSIZE still wins, and one below 1 falls back to 9.
    if (m_nLang == 1) m_settings.m_nFontSize = 9;
}

void CKestrelApp::ReadInstanceValues() {
    // Network mode is m_nBoardCount == 0; only then are IPADR and PORT read, so in board mode the
    // address taken from the device entry stays.
    ReadSettings(m_services.registry, m_hRootKey, InstanceKeyPath(), m_nBoardCount == 0, InstanceSettings(), m_settings);
}

void CKestrelApp::SaveSettings() {
    CRegistry& reg = m_services.registry;
    const std::string key = InstanceKeyPath();
    const std::vector<RegValue> values =
        SettingsToWrite(m_settings, m_nBoardCount == 0, InstanceSettings(),
                        [&](const std::string& name) { return reg.ValueExists(m_hRootKey, key, name); });
    // One locked replacement of the file for all values; should that fail, each value
    // is tried on its own, so that one value that cannot be stored loses only itself.
    if (reg.SetValues(m_hRootKey, key, values)) return;
    int error = reg.LastWriteError();
    // A file the user made read-only is left alone, value by value too.
    if (error != CRegistry::kReadOnly) {
        // Only failures of the value-by-value pass count from here, and the first one is kept for
        // the report.
        error = 0;
        for (const RegValue& value : values)
            if (!reg.SetValues(m_hRootKey, key, {value}) && error == 0) error = reg.LastWriteError();
        // Every value was stored on its own, so nothing is reported.
        if (error == 0) return;
    }
    // The reason is CP932 like the resource strings it is placed into.
    const std::string reason = error == CRegistry::kReadOnly ? Resources().LoadString(IDS_SETTINGS_READ_ONLY)
                                                              : Cp932FromUtf8(std::strerror(error));
    Report(FormatText(Resources().LoadString(IDS_SETTINGS_NOT_SAVED), {Cp932FromUtf8(reg.UserFile()), reason}),
           MB_ICONWARNING | MB_OK);
}

void CKestrelApp::SetAsideDamagedSettings() {
    // The path of the moved copy comes back; it is empty when nothing was moved.
    const std::string copy = m_services.registry.SetAsideDamagedUserFile();
    if (!copy.empty())
        Report(FormatText(Resources().LoadString(IDS_SETTINGS_SET_ASIDE), {Cp932FromUtf8(copy)}), MB_ICONWARNING | MB_OK);
}
