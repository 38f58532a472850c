// The input-history list: every entry numbered from 1, oldest first; OK returns the
// chosen entry whole. A long entry (a large paste) is listed by its first kShownBytes bytes
// and its size, so that the list opens at once whatever the entries hold.
#pragma once

#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class CRsvListDlg : public CDialog {
public:
    static constexpr size_t kShownBytes = 200;

    CRsvListDlg(IDialogFactory& factory, const IResourceSource& resources) : CDialog(factory, resources, IDD_HISTORY) {}

    const std::vector<std::string>* m_pHistory = nullptr;
    int m_nCount = 0;
    std::string m_strSelected;
    CListBox m_listHistory;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    // The entry as the list shows it.
    std::string Shown(const std::string& entry) const;
    void DoDataExchange(CDataExchange& dx) override { DDX_Control(dx, IDC_HISTORY_LIST, m_listHistory); }
};
