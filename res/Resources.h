// The program's current resource set: the built-in Japanese one, or the English
// resource library once it has been loaded. Texts are returned in code page 932.
#pragma once

#include <map>
#include <string>

#include "res/ResourceTable.h"

class CResources {
public:
    CResources();
    // Replaces the current set; the tables must stay valid as long as this object.
    void Use(const KestrelResourceTable& table);
    // An unknown id gives an empty text.
    const std::string& LoadString(unsigned id) const;

private:
    std::map<unsigned, std::string> m_strings;
};
