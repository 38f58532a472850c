// Dialog windows of the Qt backend, built from dialog templates. Controls sit where the
// template puts them, in dialog units of the application font (a unit is a quarter of the
// average character width across, an eighth of the character height down); the window
// has a fixed size. Buttons and check boxes report clicks to the dialog object, Enter
// clicks the default button, Escape and the close button report Cancel; only EndDialog
// ends the dialog. Clicks reach the dialog object from the event loop, never from inside
// a handler of the window, so that the object may destroy the window while handling one.
#pragma once

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>

#include "platform/Dialog.h"

class CQtDialog : public QDialog, public IDialogPort {
public:
    CQtDialog(CDialog& dialog, const KestrelDialog& tpl, bool modal, QWidget* parent);
    ~CQtDialog() override;

    // The control with this id, or null.
    QWidget* Item(int id) const;

    int RunModal() override;
    void EndDialog(int result) override;
    void ShowWindow(bool show) override;
    bool IsWindowVisible() const override { return isVisible(); }
    void SetWindowText(const std::string& text) override;
    CRect GetWindowRect() const override;
    void MoveWindow(int x, int y) override;
    void SetFocus() override { activateWindow(); }
    void SetWaitCursor(bool wait) override;

    void SetItemText(int id, const std::string& text) override;
    std::string GetItemText(int id) const override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) const override;
    void SetCheck(int id, int check) override;
    int GetCheck(int id) const override;
    void FocusItem(int id) override;

    void SetEditSel(int id, int start, int end) override;
    void ReplaceEditSel(int id, const std::string& text) override;
    void ScrollEditCaret(int id) override;
    void LimitEditText(int id, int maxChars) override;

    int InsertListItem(int id, int index, const std::string& text) override;
    int GetListCount(int id) const override;
    std::string GetListText(int id, int index) const override;
    void SetListCurSel(int id, int index) override;
    int GetListCurSel(int id) const override;

    void SetAddress(int id, DWORD address) override;
    int GetAddress(int id, DWORD* address) const override;

    void SetUpDownRange(int id, int lower, int upper) override;

protected:
    void accept() override { Command(IDOK); }
    void reject() override { Command(IDCANCEL); }
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* CreateControl(const KestrelControl& control, QWidget* previous);
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    void Command(int id);
    // Hides the window where it is: showing it again must not place it anew.
    void HideInPlace();
    template <class T>
    T* ItemAs(int id) const {
        return dynamic_cast<T*>(Item(id));
    }

    CDialog& m_dialog;
    bool m_bModal;
    int m_nBaseX = 1;  // average character width
    int m_nBaseY = 1;  // character height
    std::map<int, QWidget*> m_items;
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
    bool m_bWaitCursor = false;
};

class CQtDialogFactory : public IDialogFactory {
public:
    explicit CQtDialogFactory(QWidget* parent = nullptr) : m_parent(parent) {}
    // The window dialogs are centred on and kept above; it may be set once it exists.
    void SetParent(QWidget* parent) { m_parent = parent; }

    std::unique_ptr<IDialogPort> CreateDialogWindow(CDialog& dialog, const KestrelDialog& tpl, bool modal) override;

private:
    QPointer<QWidget> m_parent;
};
