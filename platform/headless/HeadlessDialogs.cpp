/*
 * Stands in for dialog windows in tests. Each CHeadlessDialog builds a map of controls from its
 * template, keyed by control id, and registers itself in the owner's m_live under the template id
 * so that Find can reach it. RunModal logs the opening, runs the next script queued for that
 * template, and returns the EndDialog result, or IDCANCEL when the script did not end the dialog.
 * Control texts are held in code page 932; Type, Text, Items and Caption convert to or from UTF-8
 * for the test.
 */
#include "platform/headless/HeadlessDialogs.h"

#include <algorithm>

#include "platform/Cp932.h"

CHeadlessDialog::CHeadlessDialog(CDialog& dialog, const KestrelDialog& tpl, bool modal, CHeadlessDialogs& owner)
    : m_dialog(dialog), m_tpl(tpl), m_bModal(modal), m_owner(owner), m_caption(Cp932FromUtf8(tpl.caption)) {
    for (size_t i = 0; i < tpl.controlCount; ++i) {
        const KestrelControl& c = tpl.controls[i];
        // Template controls with a negative id get no entry.
        if (c.id < 0) continue;
        CHeadlessControl& control = m_controls[c.id];
        control.type = c.type;
        control.text = Cp932FromUtf8(c.text ? c.text : "");
        control.enabled = (c.style & KCS_DISABLED) == 0;
    }
    // A second dialog of the same template replaces the first in m_live.
    m_owner.m_live[tpl.id] = this;
}

CHeadlessDialog::~CHeadlessDialog() {
    auto it = m_owner.m_live.find(m_tpl.id);
    // Erases the entry only if it is still this one, so a newer dialog of the same template stays
    // findable.
    if (it != m_owner.m_live.end() && it->second == this) m_owner.m_live.erase(it);
}

// This non-const Control creates a default control for an unknown id. The const one below returns
// a shared default without inserting anything.
CHeadlessControl& CHeadlessDialog::Control(int id) { return m_controls[id]; }

const CHeadlessControl& CHeadlessDialog::Control(int id) const {
    static const CHeadlessControl none;
    auto it = m_controls.find(id);
    return it == m_controls.end() ? none : it->second;
}

void CHeadlessDialog::Type(int id, const std::string& utf8) {
    std::string text = Cp932FromUtf8(utf8);
    const int limit = Control(id).limit;
    // The limit counts code page 932 bytes, so a limit of 4 keeps 4 bytes, which can be two
    // double-byte characters.
    if (limit > 0 && static_cast<int>(text.size()) > limit) text.resize(static_cast<size_t>(limit));
    Control(id).text = text;
}

void CHeadlessDialog::EnterAddress(int id, DWORD address, int nonBlank) {
    // Blank fields read as 0.
    DWORD kept = 0;
    // Example: address 0xC0A80001 with nonBlank 2 keeps bytes 0xC0 and 0xA8 and gives 0xC0A80000.
    for (int field = 0; field < 4; ++field) {
        const DWORD byte = (address >> (24 - 8 * field)) & 0xFF;
        if (field < nonBlank) kept |= byte << (24 - 8 * field);
    }
    Control(id).address = kept;
    Control(id).nonBlankFields = nonBlank;
}

std::string CHeadlessDialog::Caption() const { return Utf8FromCp932(m_caption); }

std::string CHeadlessDialog::Text(int id) const { return Utf8FromCp932(Control(id).text); }

std::vector<std::string> CHeadlessDialog::Items(int id) const {
    std::vector<std::string> items;
    for (const std::string& item : Control(id).items) items.push_back(Utf8FromCp932(item));
    return items;
}

int CHeadlessDialog::RunModal() {
    m_owner.m_opened.push_back(m_tpl.id);
    m_bVisible = true;
    m_bRunning = true;
    // Each script is used once. With none queued, nothing ends the dialog and it returns IDCANCEL.
    if (CHeadlessDialogs::Script script = m_owner.TakeScript(m_tpl.id)) script(*this);
    m_bRunning = false;
    m_bVisible = false;
    return m_bEnded ? m_nResult : IDCANCEL;
}

void CHeadlessDialog::EndDialog(int result) {
    m_nResult = result;
    // Only a modal dialog is marked ended. A modeless one stores the result and hides, but
    // HasEnded stays false.
    m_bEnded = m_bModal;
    if (!m_bModal) m_bVisible = false;
}

CRect CHeadlessDialog::GetWindowRect() const {
    // Dialog units at 1.5 by 1.625 pixels, the size of the default dialog font.
    return CRect{m_position.x, m_position.y, m_position.x + m_tpl.cx * 3 / 2, m_position.y + m_tpl.cy * 13 / 8};
}

void CHeadlessDialog::SetItemText(int id, const std::string& text) { Control(id).text = text; }

std::string CHeadlessDialog::GetItemText(int id) const { return Control(id).text; }

void CHeadlessDialog::SetEditSel(int id, int start, int end) {
    CHeadlessControl& c = Control(id);
    const int size = static_cast<int>(c.text.size());
    // Example with "abcdef": SetEditSel(2, -1) selects 2..6, and a start of 9 is clamped to 6. An
    // end below the start is raised to the start.
    c.selStart = std::clamp(start, 0, size);
    c.selEnd = end < 0 ? size : std::clamp(end, c.selStart, size);
}

void CHeadlessDialog::ReplaceEditSel(int id, const std::string& text) {
    CHeadlessControl& c = Control(id);
    // Example: "abcdef" with 2..4 selected and "xyz" gives "abxyzef", with an empty selection at
    // 5.
    c.text.replace(static_cast<size_t>(c.selStart), static_cast<size_t>(c.selEnd - c.selStart), text);
    c.selStart = c.selEnd = c.selStart + static_cast<int>(text.size());
}

int CHeadlessDialog::InsertListItem(int id, int index, const std::string& text) {
    auto& items = Control(id).items;
    // A negative index or one past the end appends; the index actually used is returned.
    const size_t at = index < 0 || static_cast<size_t>(index) > items.size() ? items.size() : static_cast<size_t>(index);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), text);
    return static_cast<int>(at);
}

std::string CHeadlessDialog::GetListText(int id, int index) const {
    const auto& items = Control(id).items;
    // An index out of range gives an empty string rather than failing.
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : std::string();
}

void CHeadlessDialog::SetAddress(int id, DWORD address) {
    Control(id).address = address;
    Control(id).nonBlankFields = 4;
}

int CHeadlessDialog::GetAddress(int id, DWORD* address) const {
    *address = Control(id).address;
    // SetAddress always reports 4 non-blank fields; EnterAddress reports as many as the test gave.
    return Control(id).nonBlankFields;
}

void CHeadlessDialog::SetUpDownRange(int id, int lower, int upper) {
    Control(id).lower = lower;
    Control(id).upper = upper;
}

CHeadlessDialog* CHeadlessDialogs::Find(unsigned templateId) const {
    auto it = m_live.find(templateId);
    return it == m_live.end() ? nullptr : it->second;
}

void CHeadlessDialogs::CancelRunning() {
    // Only dialogs inside RunModal that have not yet ended are cancelled.
    for (auto& [id, dialog] : m_live) {
        if (dialog->IsRunning() && !dialog->HasEnded()) dialog->Click(IDCANCEL);
    }
}

CHeadlessDialogs::Script CHeadlessDialogs::TakeScript(unsigned templateId) {
    auto it = m_scripts.find(templateId);
    // Scripts are queued per template and taken first in, first out; an empty queue gives a null
    // script.
    if (it == m_scripts.end() || it->second.empty()) return nullptr;
    Script script = std::move(it->second.front());
    it->second.pop_front();
    return script;
}

std::unique_ptr<IDialogPort> CHeadlessDialogs::CreateDialogWindow(CDialog& dialog, const KestrelDialog& tpl,
                                                                  bool modal) {
    // A modeless dialog is logged here, when it is created; a modal one is logged in RunModal.
    if (!modal) m_opened.push_back(tpl.id);
    return std::make_unique<CHeadlessDialog>(dialog, tpl, modal, *this);
}
