// The network-disk dialog: the root directory the tool is started for.
#pragma once

#include "platform/CommonDialogs.h"
#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class CStowageDlg : public CDialog {
public:
    CStowageDlg(IDialogFactory& factory, const IResourceSource& resources, ICommonDialogs& common)
        : CDialog(factory, resources, IDD_STOWAGE), m_common(common) {}

    // The root path in and out: the caller fills it before DoModal, and OnBnClickedOk rewrites it.
    char m_szRoot[256] = {};
    CEdit m_editRoot;

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    // OK goes through OnBnClickedOk, so the root is copied back before the dialog closes.
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedBrowse();
    void OnBnClickedOk();

protected:
    void DoDataExchange(CDataExchange& dx) override { DDX_Control(dx, IDC_ROOT, m_editRoot); }

private:
    // Held by reference: the common dialogs must outlive this dialog.
    ICommonDialogs& m_common;
};
