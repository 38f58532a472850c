// The window services of a dialog: its caption and placement, and its controls by id.
// Texts are code page 932. A backend builds the dialog from its template.
#pragma once

#include <string>

#include "platform/Types.h"

class IDialogPort {
public:
    virtual ~IDialogPort() = default;

    // Runs the dialog modally; returns the result given to EndDialog.
    virtual int RunModal() = 0;
    // Modal: ends the run. Modeless: hides the window.
    virtual void EndDialog(int result) = 0;
    virtual void ShowWindow(bool show) = 0;
    virtual bool IsWindowVisible() const = 0;
    virtual void SetWindowText(const std::string& text) = 0;
    virtual CRect GetWindowRect() const = 0;
    // Moves the window, keeping its size, to the top of the window order.
    virtual void MoveWindow(int x, int y) = 0;
    virtual void SetFocus() = 0;
    virtual void SetWaitCursor(bool wait) = 0;

    virtual void SetItemText(int id, const std::string& text) = 0;
    virtual std::string GetItemText(int id) const = 0;
    virtual void EnableItem(int id, bool enable) = 0;
    virtual bool IsItemEnabled(int id) const = 0;
    virtual void SetCheck(int id, int check) = 0;
    virtual int GetCheck(int id) const = 0;
    virtual void FocusItem(int id) = 0;

    // Edit controls: the selection (end -1: to the end) and its replacement.
    virtual void SetEditSel(int id, int start, int end) = 0;
    virtual void ReplaceEditSel(int id, const std::string& text) = 0;
    virtual void ScrollEditCaret(int id) = 0;
    virtual void LimitEditText(int id, int maxChars) = 0;

    // List boxes and drop-down lists.
    virtual int InsertListItem(int id, int index, const std::string& text) = 0;
    virtual int GetListCount(int id) const = 0;
    virtual std::string GetListText(int id, int index) const = 0;
    virtual void SetListCurSel(int id, int index) = 0;
    virtual int GetListCurSel(int id) const = 0;

    // IP address controls: four fields, the first in the high byte; a blank field is 0.
    virtual void SetAddress(int id, DWORD address) = 0;
    // Returns the number of fields that are not blank.
    virtual int GetAddress(int id, DWORD* address) const = 0;

    // Up-down controls: the range their arrows keep the buddy edit's number in.
    virtual void SetUpDownRange(int id, int lower, int upper) = 0;
};
