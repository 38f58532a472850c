/*
 * Keeps the current resource table. Strings are converted to code page 932 once, when Use installs
 * a table, and are kept in a map by id; dialogs and menus are found by a linear search of the
 * table itself.
 */
#include "res/Resources.h"

#include "platform/Cp932.h"
#include "res/BuiltinResources.h"

CResources::CResources() { Use(BuiltinJapaneseResources()); }

void CResources::Use(const KestrelResourceTable& table) {
    m_pTable = &table;
    m_strings.clear();
    for (size_t i = 0; i < table.stringCount; ++i)
        m_strings[table.strings[i].id] = Cp932FromUtf8(table.strings[i].text);
}

const std::string& CResources::LoadString(unsigned id) const {
    // An unknown id gets a reference to this static empty string, which outlives any caller.
    static const std::string empty;
    auto it = m_strings.find(id);
    return it == m_strings.end() ? empty : it->second;
}

const KestrelDialog* CResources::FindDialog(unsigned id) const {
    for (size_t i = 0; i < m_pTable->dialogCount; ++i)
        if (m_pTable->dialogs[i].id == id) return &m_pTable->dialogs[i];
    return nullptr;
}

const KestrelMenu* CResources::FindMenu(unsigned id) const {
    for (size_t i = 0; i < m_pTable->menuCount; ++i)
        if (m_pTable->menus[i].id == id) return &m_pTable->menus[i];
    return nullptr;
}
