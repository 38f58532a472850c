/*
 * Holds one dlopen handle. Open closes any library already held before loading. Symbol returns
 * null while nothing is open. After a failed Open, m_error holds dlerror's text, or the path when
 * there is none.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

bool CSharedLibrary::Open(const std::string& path) {
    Close();
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = ::dlerror();
        m_error = why ? why : path;
        return false;
    }
    m_error.clear();
    return true;
}

void* CSharedLibrary::Symbol(const char* name) const {
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

void CSharedLibrary::Close() {
    if (m_handle) ::dlclose(m_handle);
    m_handle = nullptr;
}
