/*
 * A CMenu either owns its tree in m_own or refers to a popup's children inside another menu.
 * Copying keeps that distinction by re-pointing an owning copy at its own m_own. LoadMenu turns
 * the template's flat depth list into the tree.
 */
#include "platform/Menu.h"

namespace {

// Depth-first, and only the first item with the command is removed.
bool DeleteByCommand(std::vector<CMenuItem>& items, UINT id) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!it->popup && it->id == id) {
            items.erase(it);
            return true;
        }
        if (it->popup && DeleteByCommand(it->children, id)) return true;
    }
    return false;
}

std::string Describe(const std::vector<CMenuItem>& items) {
    std::string out;
    for (const CMenuItem& item : items) {
        if (!out.empty()) out += ",";
        if (item.popup)
            out += item.text + "{" + Describe(item.children) + "}";
        else if (item.IsSeparator())
            out += "-";
        else
            out += std::to_string(item.id);
    }
    return out;
}

}  // namespace

// An owning copy must point at its own m_own, not at the source's; a popup handle's copy refers to
// the same popup.
CMenu::CMenu(const CMenu& other) : m_own(other.m_own), m_items(other.m_items == &other.m_own ? &m_own : other.m_items) {}

CMenu& CMenu::operator=(const CMenu& other) {
    if (this != &other) {
        m_own = other.m_own;
        m_items = other.m_items == &other.m_own ? &m_own : other.m_items;
    }
    return *this;
}

bool CMenu::LoadMenu(const KestrelMenu& tpl) {
    m_own.clear();
    m_items = &m_own;
    // levels[d] is the list that items of depth d are added to; a popup at depth d opens level d+1
    // as its children.
    std::vector<std::vector<CMenuItem>*> levels{&m_own};
    for (size_t i = 0; i < tpl.itemCount; ++i) {
        const KestrelMenuItem& src = tpl.items[i];
        const size_t depth = src.depth < 0 ? 0 : static_cast<size_t>(src.depth);
        // For example, a first item of depth 1 finds only level 0 and fails. Items read before the
        // failure stay in m_own.
        if (depth >= levels.size()) return false;  // a child without its popup
        // Drops deeper levels before push_back, which may move earlier siblings and their children
        // lists.
        levels.resize(depth + 1);
        CMenuItem item;
        item.id = src.command;
        item.text = src.text ? src.text : "";
        // Command 0 with text is a popup; command 0 without text is a separator.
        item.popup = src.command == 0 && src.text != nullptr;
        levels[depth]->push_back(std::move(item));
        if (levels[depth]->back().popup) levels.push_back(&levels[depth]->back().children);
    }
    return !m_own.empty();
}

CMenu CMenu::GetSubMenu(int position) {
    // Out of range, or on an empty handle, this returns a handle for which IsValid is false.
    if (position < 0 || position >= GetMenuItemCount()) return CMenu(nullptr);
    CMenuItem& item = (*m_items)[static_cast<size_t>(position)];
    return item.popup ? CMenu(&item.children) : CMenu(nullptr);
}

bool CMenu::DeleteMenu(UINT item, UINT flags) {
    if (!m_items) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m_items->size()) return false;
        m_items->erase(m_items->begin() + static_cast<std::ptrdiff_t>(item));
        return true;
    }
    return DeleteByCommand(*m_items, item);
}

std::string CMenu::Describe() const { return ::Describe(Items()); }
