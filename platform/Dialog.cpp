/*
 * Control wrappers forward each operation to the owning dialog's port by control id. Without an
 * attached dialog or a live window, setters do nothing and getters return an empty string, -1 or
 * 0. CDialog builds its port from the template through the factory, then calls OnInitDialog, which
 * pushes the members into the controls. DoModal then runs the window until EndDialog. OnOK reads
 * the controls back into the members before ending.
 */
#include "platform/Dialog.h"

#include <cerrno>
#include <cstdlib>

// Null until DDX_Control attaches the item, and whenever the dialog has no window: before DoModal
// or Create, after DestroyWindow, and after DoModal returns.
IDialogPort* CDialogItem::Port() const { return m_pDialog ? m_pDialog->Port() : nullptr; }

void CDialogItem::SetWindowText(const std::string& text) {
    if (IDialogPort* p = Port()) p->SetItemText(m_nId, text);
}

std::string CDialogItem::GetWindowText() const {
    IDialogPort* p = Port();
    return p ? p->GetItemText(m_nId) : std::string();
}

void CDialogItem::EnableWindow(bool enable) {
    if (IDialogPort* p = Port()) p->EnableItem(m_nId, enable);
}

void CDialogItem::SetFocus() {
    if (IDialogPort* p = Port()) p->FocusItem(GetDlgCtrlID());
}

void CEdit::SetSel(int start, int end) {
    if (IDialogPort* p = Port()) p->SetEditSel(GetDlgCtrlID(), start, end);
}

void CEdit::ReplaceSel(const std::string& text) {
    if (IDialogPort* p = Port()) p->ReplaceEditSel(GetDlgCtrlID(), text);
}

void CEdit::LineScroll() {
    if (IDialogPort* p = Port()) p->ScrollEditCaret(GetDlgCtrlID());
}

void CEdit::SetLimitText(int maxChars) {
    if (IDialogPort* p = Port()) p->LimitEditText(GetDlgCtrlID(), maxChars);
}

int CListBox::InsertString(int index, const std::string& text) {
    IDialogPort* p = Port();
    return p ? p->InsertListItem(GetDlgCtrlID(), index, text) : -1;
}

std::string CListBox::GetText(int index) const {
    IDialogPort* p = Port();
    return p ? p->GetListText(GetDlgCtrlID(), index) : std::string();
}

void CListBox::SetCurSel(int index) {
    if (IDialogPort* p = Port()) p->SetListCurSel(GetDlgCtrlID(), index);
}

int CListBox::GetCurSel() const {
    IDialogPort* p = Port();
    return p ? p->GetListCurSel(GetDlgCtrlID()) : -1;
}

void CIPAddressCtrl::SetAddress(DWORD address) {
    if (IDialogPort* p = Port()) p->SetAddress(GetDlgCtrlID(), address);
}

// address is zeroed first, so without a window the caller gets 0 both as the result and as the
// address.
int CIPAddressCtrl::GetAddress(DWORD& address) const {
    address = 0;
    IDialogPort* p = Port();
    return p ? p->GetAddress(GetDlgCtrlID(), &address) : 0;
}

// The range is kept here as well, because GetPos32 checks against it even when there is no window.
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    if (IDialogPort* p = Port()) p->SetUpDownRange(GetDlgCtrlID(), lower, upper);
}

// The position is written as decimal text into the buddy edit control, not into the up-down
// itself.
void CSpinButtonCtrl::SetPos32(int pos) {
    if (IDialogPort* p = Port()) p->SetItemText(m_nBuddy, std::to_string(pos));
}

// With range 1..10: "7" gives 7 with no error, "12" gives 10 with an error, and "" or "abc" gives
// 1 with an error. strtoll skips leading spaces, but trailing characters or overflow make the text
// not whole.
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    IDialogPort* p = Port();
    const std::string text = p ? p->GetItemText(m_nBuddy) : std::string();
    // A whole decimal number, nothing else, within the range; else the error flag.
    errno = 0;
    char* end = nullptr;
    const long long value = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
    const bool whole = !text.empty() && end && *end == '\0' && errno == 0;
    const bool inRange = whole && value >= m_nLower && value <= m_nUpper;
    if (error) *error = inRange ? FALSE : TRUE;
    if (!whole) return m_nLower;
    if (value < m_nLower) return m_nLower;
    if (value > m_nUpper) return m_nUpper;
    return static_cast<int>(value);
}

// Binds the wrapper to this dialog and id whatever the direction, so controls are usable after the
// first UpdateData.
void DDX_Control(CDataExchange& dx, int id, CDialogItem& item) { item.Attach(&dx.Dialog(), id); }

// Saving reads the check state into the member; loading writes the member into the control.
void DDX_Check(CDataExchange& dx, int id, int& value) {
    IDialogPort* p = dx.Dialog().Port();
    if (!p) return;
    if (dx.IsSaving())
        value = p->GetCheck(id);
    else
        p->SetCheck(id, value);
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
    IDialogPort* p = dx.Dialog().Port();
    if (!p) return;
    if (dx.IsSaving())
        value = p->GetItemText(id);
    else
        p->SetItemText(id, value);
}

CDialog::~CDialog() = default;

// Returns -1 when the template is missing or the window cannot be made. OnInitDialog runs before
// RunModal, so the controls show the members. The port is released when RunModal returns, so
// wrappers do nothing after that.
int CDialog::DoModal() {
    const KestrelDialog* tpl = m_resources.FindDialog(m_nTemplateId);
    if (!tpl) return -1;
    m_pPort = m_factory.CreateDialogWindow(*this, *tpl, true);
    if (!m_pPort) return -1;
    OnInitDialog();
    const int result = m_pPort->RunModal();
    m_pPort.reset();
    return result;
}

// The modeless window lives until DestroyWindow or the dialog's destruction releases the port.
BOOL CDialog::Create() {
    const KestrelDialog* tpl = m_resources.FindDialog(m_nTemplateId);
    if (!tpl) return FALSE;
    m_pPort = m_factory.CreateDialogWindow(*this, *tpl, false);
    if (!m_pPort) return FALSE;
    OnInitDialog();
    return TRUE;
}

void CDialog::DestroyWindow() { m_pPort.reset(); }

void CDialog::EndDialog(int result) {
    if (m_pPort) m_pPort->EndDialog(result);
}

// Always returns TRUE; DoDataExchange has no way to report a validation failure.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate != FALSE);
    DoDataExchange(dx);
    return TRUE;
}

void CDialog::SetWindowText(const std::string& text) {
    if (m_pPort) m_pPort->SetWindowText(text);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// Only OK and Cancel are handled here; other ids do nothing unless a derived class handles them.
void CDialog::OnCommand(int id) {
    if (id == IDOK) OnOK();
    if (id == IDCANCEL) OnCancel();
}

// Members are saved before the dialog ends, while the controls still exist.
void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
