// The program's current resource set: the built-in Japanese one, or the English
// resource library once it has been loaded. Strings are handed out in code page 932;
// dialog and menu templates keep their UTF-8 texts for the window system.
#pragma once

#include <map>
#include <string>

#include "platform/ResourceFormat.h"

class CResources : public IResourceSource {
public:
    CResources();
    // Replaces the current set; the table must stay valid as long as this object.
    void Use(const KestrelResourceTable& table);

    const std::string& LoadString(unsigned id) const override;
    const KestrelDialog* FindDialog(unsigned id) const override;
    const KestrelMenu* FindMenu(unsigned id) const override;

private:
    const KestrelResourceTable* m_pTable = nullptr;
    std::map<unsigned, std::string> m_strings;
};
