// Reading the system keys and the instance key into the settings record, and writing
// the instance key back at exit.
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/KestrelApp.h"

namespace {

std::string KeyPath(const std::string& below) { return std::string(kBaseKey) + "\\" + below; }

}  // namespace

std::string CKestrelApp::InstanceKeyPath() const { return KeyPath("TOOLS\\Kestrel2\\") + m_strInstanceKey; }

void CKestrelApp::ReadSystemValues() {
    CRegistry& reg = m_services.registry;
    int user = 0;
    if (reg.QueryDword(HKEY_LOCAL_MACHINE, kBaseKey, "User", user) && user != 0) m_hRootKey = HKEY_CURRENT_USER;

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
    if (m_nLang == 1) m_settings.m_nFontSize = 9;
}

void CKestrelApp::ReadInstanceValues() {
    CRegistry& reg = m_services.registry;
    const std::string key = InstanceKeyPath();
    CSettingsRecord& s = m_settings;
    auto number = [&](const char* name, int& member) { reg.QueryDword(m_hRootKey, key, name, member); };
    // A number below its lowest value takes the fallback, whether read or left as it was;
    // one above its highest value becomes that value.
    auto bounded = [&](const char* name, int& member, int lowest, int fallback, int highest) {
        number(name, member);
        if (member < lowest) member = fallback;
        if (member > highest) member = highest;
    };
    auto colour = [&](const char* name, COLORREF& member) {
        int value = 0;
        if (reg.QueryDword(m_hRootKey, key, name, value)) member = static_cast<COLORREF>(value);
    };
    auto text = [&](const char* name, char (&member)[64]) { reg.QueryString(m_hRootKey, key, name, member, sizeof member); };

    text("FTYPE", s.m_szFontFace);
    bounded("FSIZE", s.m_nFontSize, 1, s.m_nFontSize, kMaxFontSize);
    number("FCSET", s.m_nCharSet);
    colour("FCOL", s.m_crText);
    colour("BKCOL", s.m_crBack);
    bounded("SX", s.m_nWindowX, 0, 0, kMaxWindowPosition);
    bounded("SY", s.m_nWindowY, 0, 0, kMaxWindowPosition);
    bounded("W", s.m_nClientWidth, 1, 480, kMaxClientSize);
    bounded("H", s.m_nClientHeight, 1, 520, kMaxClientSize);
    bounded("BFXSZ", s.m_nColumns, 1, 100, kMaxColumns);
    bounded("BFYSZ", s.m_nMaxLines, 1, 500, kMaxLines);
    bounded("RSVNUM", s.m_nHistoryMax, 1, 5, INT_MAX);
    if (m_nBoardCount == 0) {
        text("IPADR", s.m_szIPAddress);
        // A number that is no TCP port is as good as none.
        number("PORT", s.m_nPort);
        if (s.m_nPort < 1 || s.m_nPort > kMaxPort) s.m_nPort = 30023;
    }
    text("tc_ipaddr", s.m_szTcIPAddress);
    number("tc_ch", s.m_nTcChannel);
    number("tc_port", s.m_nTcPort);
    number("LOAD", s.m_nLoad);
    number("KeepAlive", s.m_bKeepAlive);
    number("KeepAliveInterval", s.m_nKeepAliveInterval);
}

void CKestrelApp::SaveSettings() {
    CSettingsRecord& s = m_settings;
    if (s.m_szFontFace[0] == '\0') std::strcpy(s.m_szFontFace, "Terminal");
    auto dword = [](const char* name, long long value) {
        return RegValue::Dword(name, static_cast<std::uint32_t>(value));
    };
    std::vector<RegValue> values = {
        RegValue::String("FTYPE", s.m_szFontFace), dword("FSIZE", s.m_nFontSize),
        dword("FCSET", s.m_nCharSet),              dword("FCOL", s.m_crText),
        dword("BKCOL", s.m_crBack),                dword("SX", s.m_nWindowX),
        dword("SY", s.m_nWindowY),                 dword("W", s.m_nClientWidth),
        dword("H", s.m_nClientHeight),             dword("BFXSZ", s.m_nColumns),
        dword("BFYSZ", s.m_nMaxLines),             dword("RSVNUM", s.m_nHistoryMax),
    };
    if (m_nBoardCount == 0) {
        values.push_back(RegValue::String("IPADR", s.m_szIPAddress));
        values.push_back(dword("PORT", s.m_nPort));
    }
    values.push_back(RegValue::String("tc_ipaddr", s.m_szTcIPAddress));
    values.push_back(dword("tc_ch", s.m_nTcChannel));
    values.push_back(dword("tc_port", s.m_nTcPort));
    values.push_back(dword("KeepAlive", s.m_bKeepAlive));
    values.push_back(dword("KeepAliveInterval", s.m_nKeepAliveInterval));

    CRegistry& reg = m_services.registry;
    const std::string key = InstanceKeyPath();
    // One locked replacement of the file for all values; should that fail, each value
    // is tried on its own, so that one value that cannot be stored loses only itself.
    if (reg.SetValues(m_hRootKey, key, values)) return;
    for (const RegValue& value : values) reg.SetValues(m_hRootKey, key, {value});
}
