// Dialogs of the headless backend. Each control of the template keeps its state (text,
// check, items, selection, address). A test scripts what the user does in the next
// dialog of a template; a modal dialog without a script, or whose script does not end
// it, ends with Cancel. Texts given and returned by the test API are UTF-8.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Dialog.h"

struct CHeadlessControl {
    int type = 0;
    std::string text;  // code page 932
    bool enabled = true;
    int check = 0;
    std::vector<std::string> items;
    int curSel = -1;
    DWORD address = 0;
    int nonBlankFields = 4;
    int lower = 0;
    int upper = 0;
    int selStart = 0;
    int selEnd = 0;
    int limit = 0;
};

class CHeadlessDialogs;

class CHeadlessDialog : public IDialogPort {
public:
    CHeadlessDialog(CDialog& dialog, const KestrelDialog& tpl, bool modal, CHeadlessDialogs& owner);
    ~CHeadlessDialog() override;

    // What the user does.
    void Click(int id) { m_dialog.OnCommand(id); }
    void Type(int id, const std::string& utf8);
    void Select(int id, int index) { Control(id).curSel = index; }
    void SetChecked(int id, int check) { Control(id).check = check; }
    // Fills the address fields; fields beyond nonBlank count as blank.
    void EnterAddress(int id, DWORD address, int nonBlank = 4);

    // What the user sees.
    CDialog& Dialog() { return m_dialog; }
    std::string Caption() const;
    std::string Text(int id) const;
    std::vector<std::string> Items(int id) const;
    int CurSel(int id) const { return Control(id).curSel; }
    int Checked(int id) const { return Control(id).check; }
    bool Enabled(int id) const { return Control(id).enabled; }
    DWORD Address(int id) const { return Control(id).address; }
    int FocusedItem() const { return m_nFocus; }
    std::pair<int, int> Selection(int id) const { return {Control(id).selStart, Control(id).selEnd}; }
    bool HasEnded() const { return m_bEnded; }
    int Result() const { return m_nResult; }
    CPoint Position() const { return m_position; }
    bool WaitCursorShown() const { return m_bWaitCursorSeen; }

    int RunModal() override;
    bool IsRunning() const { return m_bRunning; }
    void EndDialog(int result) override;
    void ShowWindow(bool show) override { m_bVisible = show; }
    bool IsWindowVisible() const override { return m_bVisible; }
    void SetWindowText(const std::string& text) override { m_caption = text; }
    CRect GetWindowRect() const override;
    void MoveWindow(int x, int y) override { m_position = CPoint{x, y}; }
    void SetFocus() override {}
    void SetWaitCursor(bool wait) override { m_bWaitCursorSeen = m_bWaitCursorSeen || wait; }
    void SetItemText(int id, const std::string& text) override;
    std::string GetItemText(int id) const override;
    void EnableItem(int id, bool enable) override { Control(id).enabled = enable; }
    bool IsItemEnabled(int id) const override { return Control(id).enabled; }
    void SetCheck(int id, int check) override { Control(id).check = check; }
    int GetCheck(int id) const override { return Control(id).check; }
    void FocusItem(int id) override { m_nFocus = id; }
    void SetEditSel(int id, int start, int end) override;
    void ReplaceEditSel(int id, const std::string& text) override;
    void ScrollEditCaret(int) override {}
    void LimitEditText(int id, int maxChars) override { Control(id).limit = maxChars; }
    int InsertListItem(int id, int index, const std::string& text) override;
    int GetListCount(int id) const override { return static_cast<int>(Control(id).items.size()); }
    std::string GetListText(int id, int index) const override;
    void SetListCurSel(int id, int index) override { Control(id).curSel = index; }
    int GetListCurSel(int id) const override { return Control(id).curSel; }
    void SetAddress(int id, DWORD address) override;
    int GetAddress(int id, DWORD* address) const override;
    void SetUpDownRange(int id, int lower, int upper) override;

private:
    CHeadlessControl& Control(int id);
    const CHeadlessControl& Control(int id) const;

    CDialog& m_dialog;
    const KestrelDialog& m_tpl;
    bool m_bModal;
    CHeadlessDialogs& m_owner;
    std::map<int, CHeadlessControl> m_controls;
    std::string m_caption;
    bool m_bVisible = false;
    bool m_bRunning = false;
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
    int m_nFocus = 0;
    CPoint m_position;
    bool m_bWaitCursorSeen = false;
};

class CHeadlessDialogs : public IDialogFactory {
public:
    using Script = std::function<void(CHeadlessDialog&)>;

    // What the user does in the next dialog of this template.
    void ScriptNext(unsigned templateId, Script script) { m_scripts[templateId].push_back(std::move(script)); }
    // Templates of the dialogs opened so far, in order.
    const std::vector<unsigned>& Opened() const { return m_opened; }
    // The open (modeless) dialog of a template, or null.
    CHeadlessDialog* Find(unsigned templateId) const;
    // Every modal dialog that is running gets Cancel, as from Escape.
    void CancelRunning();

    std::unique_ptr<IDialogPort> CreateDialogWindow(CDialog& dialog, const KestrelDialog& tpl, bool modal) override;

private:
    friend class CHeadlessDialog;
    Script TakeScript(unsigned templateId);

    std::map<unsigned, std::deque<Script>> m_scripts;
    std::vector<unsigned> m_opened;
    std::map<unsigned, CHeadlessDialog*> m_live;
};
