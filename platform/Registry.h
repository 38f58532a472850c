// The settings store: a hierarchical registry of keys under two roots, kept in text files in
// the registry export syntax so that board installations and users can write keys by hand.
//
// Files:
//   machine-wide  first entry of $XDG_CONFIG_DIRS (default /etc/xdg) + /kestrel2/registry.reg
//   user          $XDG_CONFIG_HOME (default $HOME/.config) + /kestrel2/registry.reg
// Both files may hold keys of both roots. Reading sees the machine file overlaid by the user
// file: keys merge, and a value defined in the user file wins (within one file the last
// definition wins). Every write goes to the user file only, so a user without rights on the
// machine file still keeps keys under HKEY_LOCAL_MACHINE.
//
// Syntax: a first line "REGEDIT4" or "Windows Registry Editor Version 5.00", key lines
// "[HKEY_LOCAL_MACHINE\A\B]" (HKLM / HKCU accepted), value lines "name"=dword:0000002a
// (exactly eight hex digits), "name"="text" or @=... for the unnamed value; blank lines and
// ";" comments; LF or CR LF line ends. Strings are code page 932 bytes kept as they are;
// inside quotes only \" and \\ are escapes, applied byte by byte (a 0x5C trail byte is
// written "\\"). Strings cannot hold NUL, CR or LF. Key and value names compare without
// regard to ASCII case; rewriting keeps the spelling found in the file.
//
// Damaged files: a line that does not parse (garbage, a cut last line, a bad escape, a value
// with no key line above it, a value below a key line that does not parse) is ignored when
// reading and kept as it is, in place, when the file is rewritten; other value types
// (hex:, hex(N):, -) are kept too and read as the wrong type. A user file that is not text
// at all (holds NUL bytes or lacks the first line) is ignored for reading and, at the next
// write, kept under registry.reg.damaged-YYYYMMDD-HHMMSS while a fresh file takes its place.
// Whatever is ignored leaves the caller with its defaults. SetAsideDamagedUserFile does the
// same at start-up, so that the user can be told where the copy is.
//
// A user file that is a symbolic link is written where the link leads (its lock, temporary
// and damaged copies beside that file), so the link stays. A user file that its owner made
// read-only is left as it is: writes fail with kReadOnly.
//
// Writers lock registry.reg.lock beside the user file, re-read the file, change only their
// values and replace the file by renaming a synced temporary file over it, so instances that
// exit at the same moment keep each other's values and a crash never leaves a partial file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class HKEY_ROOT { LocalMachine, CurrentUser };
constexpr HKEY_ROOT HKEY_LOCAL_MACHINE = HKEY_ROOT::LocalMachine;
constexpr HKEY_ROOT HKEY_CURRENT_USER = HKEY_ROOT::CurrentUser;

// One value to write (REG_DWORD or REG_SZ).
struct RegValue {
    enum class Type { Dword, String };
    std::string name;
    Type type = Type::Dword;
    std::uint32_t number = 0;  // Type::Dword
    std::string text;          // Type::String, code page 932 bytes
    static RegValue Dword(std::string name, std::uint32_t value);
    static RegValue String(std::string name, std::string value);
};

namespace regfile {
class ValueView;
}

class CRegistry {
public:
    // Loads both files; a missing or unreadable file reads as empty.
    CRegistry(std::string machineFile, std::string userFile);
    // The locations above, from the environment.
    static CRegistry FromEnvironment();
    CRegistry(CRegistry&&) noexcept;
    CRegistry& operator=(CRegistry&&) noexcept;
    ~CRegistry();

    const std::string& MachineFile() const { return m_machineFile; }
    const std::string& UserFile() const { return m_userFile; }

    // A key exists when it or a key below it is named in either file; the roots always exist.
    bool KeyExists(HKEY_ROOT root, const std::string& path) const;
    // False (and `out` untouched) when the key or value is missing or of another type.
    bool QueryDword(HKEY_ROOT root, const std::string& path, const std::string& name, int& out) const;
    // False (and `buffer` untouched) when the value is missing, of another type, or when the
    // text with its terminating NUL does not fit `size` bytes.
    bool QueryString(HKEY_ROOT root, const std::string& path, const std::string& name, char* buffer,
                     std::size_t size) const;
    // The value is in either file, of any type.
    bool ValueExists(HKEY_ROOT root, const std::string& path, const std::string& name) const;

    // Each write locks, re-reads and replaces the user file (see above), creating the key and
    // the folder (mode 0700) when missing. False when nothing was written: a path with an empty
    // component, a name or string holding NUL, CR or LF, or a file that cannot be read or written.
    bool SetDword(HKEY_ROOT root, const std::string& path, const std::string& name, std::uint32_t value);
    bool SetString(HKEY_ROOT root, const std::string& path, const std::string& name, const std::string& value);
    // Writes all values of one key with a single lock and replace; all or nothing.
    bool SetValues(HKEY_ROOT root, const std::string& path, const std::vector<RegValue>& values);
    // Why the last write stored nothing: 0 when it did, kReadOnly when the owner made the user
    // file read-only, otherwise an errno value.
    static constexpr int kReadOnly = -1;
    int LastWriteError() const { return m_nWriteError; }
    // Moves a user file that is not text aside (registry.reg.damaged-YYYYMMDD-HHMMSS) and
    // returns the copy's path; empty when the file is text, missing, read-only or cannot be moved.
    std::string SetAsideDamagedUserFile();

    // Re-reads both files.
    void Reload();

private:
    bool WriteValues(HKEY_ROOT root, const std::string& path, const std::vector<RegValue>& values);

    std::string m_machineFile;
    std::string m_userFile;
    std::unique_ptr<regfile::ValueView> m_machine;
    std::unique_ptr<regfile::ValueView> m_user;
    int m_nWriteError = 0;
};
