// A shared library loaded at run time, and the symbols it exports.
#pragma once

#include <string>

class CSharedLibrary {
public:
    CSharedLibrary() = default;
    ~CSharedLibrary() { Close(); }
    CSharedLibrary(const CSharedLibrary&) = delete;
    CSharedLibrary& operator=(const CSharedLibrary&) = delete;

    // False when it cannot be loaded; Error() says why.
    bool Open(const std::string& path);
    // Null when the library does not export the name.
    void* Symbol(const char* name) const;
    void Close();
    // Keeps the library loaded for the rest of the run; this object lets go of it.
    void KeepLoaded() { m_handle = nullptr; }
    const std::string& Error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};
