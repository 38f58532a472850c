// Dialogs as the system's classes see them. The caller fills the dialog object's members
// and runs it modally (DoModal) or creates it modeless (Create); the backend builds the
// window from the dialog template of the current resources and reports button clicks to
// OnCommand. Control wrappers give each control's operations by id.
#pragma once

#include <memory>
#include <string>

#include "platform/DialogPort.h"
#include "platform/ResourceFormat.h"

class CDialog;
class IDialogFactory;

// Member transfer in both directions (UpdateData).
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool save) : m_dialog(dialog), m_bSave(save) {}
    CDialog& Dialog() const { return m_dialog; }
    bool IsSaving() const { return m_bSave; }

private:
    CDialog& m_dialog;
    bool m_bSave;
};

class CDialogItem {
public:
    void Attach(CDialog* dialog, int id) {
        m_pDialog = dialog;
        m_nId = id;
    }
    int GetDlgCtrlID() const { return m_nId; }
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void EnableWindow(bool enable);
    void SetFocus();

protected:
    IDialogPort* Port() const;

private:
    CDialog* m_pDialog = nullptr;
    int m_nId = 0;
};

class CEdit : public CDialogItem {
public:
    void SetSel(int start, int end);
    void ReplaceSel(const std::string& text);
    void Clear() { ReplaceSel(std::string()); }
    void LineScroll();  // scrolls the caret into view
    void SetLimitText(int maxChars);
};

class CListBox : public CDialogItem {
public:
    int InsertString(int index, const std::string& text);
    std::string GetText(int index) const;
    void SetCurSel(int index);
    int GetCurSel() const;
};
using CComboBox = CListBox;

class CIPAddressCtrl : public CDialogItem {
public:
    void SetAddress(DWORD address);
    int GetAddress(DWORD& address) const;
};

// An up-down control; its buddy is the edit control before it in the template.
class CSpinButtonCtrl : public CDialogItem {
public:
    void SetBuddyId(int buddy) { m_nBuddy = buddy; }
    void SetRange32(int lower, int upper);
    void SetPos32(int pos);
    // The buddy's number; *error is set when its text is not a whole number within range.
    int GetPos32(BOOL* error) const;

private:
    int m_nBuddy = 0;
    int m_nLower = 0;
    int m_nUpper = 100;
};

void DDX_Control(CDataExchange& dx, int id, CDialogItem& item);
void DDX_Check(CDataExchange& dx, int id, int& value);
void DDX_Text(CDataExchange& dx, int id, std::string& value);

class CDialog {
public:
    CDialog(IDialogFactory& factory, const IResourceSource& resources, unsigned templateId)
        : m_factory(factory), m_resources(resources), m_nTemplateId(templateId) {}
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    int DoModal();
    // Creates the modeless window (hidden until ShowWindow).
    BOOL Create();
    void DestroyWindow();
    bool HasWindow() const { return m_pPort != nullptr; }
    IDialogPort* Port() const { return m_pPort.get(); }
    unsigned TemplateId() const { return m_nTemplateId; }
    const IResourceSource& Resources() const { return m_resources; }

    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void SetWindowText(const std::string& text);

    // Runs once the window exists, before it is shown.
    virtual BOOL OnInitDialog();
    // A button was clicked (id 1 is OK, 2 is Cancel, also Enter and Escape).
    virtual void OnCommand(int id);
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual void DoDataExchange(CDataExchange& /*dx*/) {}

private:
    IDialogFactory& m_factory;
    const IResourceSource& m_resources;
    unsigned m_nTemplateId;
    std::unique_ptr<IDialogPort> m_pPort;
};

// Builds dialog windows from the templates of the current resources.
class IDialogFactory {
public:
    virtual ~IDialogFactory() = default;
    // Creates the dialog's window from the template, not yet shown. Null when the
    // window cannot be made.
    virtual std::unique_ptr<IDialogPort> CreateDialogWindow(CDialog& dialog, const KestrelDialog& tpl,
                                                            bool modal) = 0;
};
