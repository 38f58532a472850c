// A menu as a tree of items built from a menu template, pruned by command or by
// position as a frame window needs. Texts stay UTF-8, as the template holds them.
#pragma once

#include <string>
#include <vector>

#include "platform/ResourceFormat.h"
#include "platform/Types.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;

struct CMenuItem {
    UINT id = 0;  // 0 for a popup or a separator
    std::string text;
    std::vector<CMenuItem> children;
    bool popup = false;
    bool IsSeparator() const { return !popup && id == 0; }
};

// A menu, or a handle on one of its popups (valid while the menu's structure above it
// is unchanged).
class CMenu {
public:
    CMenu() : m_items(&m_own) {}
    CMenu(const CMenu& other);
    CMenu& operator=(const CMenu& other);

    // Builds the menu from a template; false for an empty template.
    bool LoadMenu(const KestrelMenu& tpl);
    // The popup at a position; an empty handle when there is none.
    CMenu GetSubMenu(int position);
    bool IsValid() const { return m_items != nullptr; }
    int GetMenuItemCount() const { return m_items ? static_cast<int>(m_items->size()) : 0; }
    // Removes an item by command id (searched through the popups) or by position.
    bool DeleteMenu(UINT item, UINT flags);
    const std::vector<CMenuItem>& Items() const { return m_items ? *m_items : m_own; }
    // The structure as text for comparisons: popups as "Text{...}", separators as "-",
    // commands as their id; e.g. "File{Log{32777,32778},-,57665}".
    std::string Describe() const;

private:
    explicit CMenu(std::vector<CMenuItem>* items) : m_items(items) {}

    std::vector<CMenuItem> m_own;
    std::vector<CMenuItem>* m_items;  // m_own, a popup's children, or null
};
