// An environment variable set (or, with no value, removed) for one scope; the value it had
// before comes back when the scope ends.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CScopedEnv {
public:
    CScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        Apply(value);
    }
    // A null value removes the variable.
    CScopedEnv(const char* name, const char* value)
        : CScopedEnv(name, value ? std::optional<std::string>(value) : std::nullopt) {}
    ~CScopedEnv() { Apply(m_old); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    std::string m_name;
    std::optional<std::string> m_old;
};

// Several variables set for a fixture's test; Restore (or the end of the set) puts them back,
// the last set first.
class CScopedEnvs {
public:
    ~CScopedEnvs() { Restore(); }
    void Set(const char* name, const std::string& value) { m_vars.push_back(std::make_unique<CScopedEnv>(name, value)); }
    // A null value removes the variable.
    void Set(const char* name, const char* value) { m_vars.push_back(std::make_unique<CScopedEnv>(name, value)); }
    void Restore() {
        while (!m_vars.empty()) m_vars.pop_back();
    }

private:
    std::vector<std::unique_ptr<CScopedEnv>> m_vars;
};
