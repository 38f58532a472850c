// The About box: the program's name and version, filled in by its template, and how many
// escape sequences and control bytes the terminal consumed without acting on them (a board
// whose output looks incomplete may be sending sequences the terminal does not interpret).
#pragma once

#include "platform/Dialog.h"
#include "platform/DialogPort.h"
#include "platform/Format.h"
#include "res/ResourceIds.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg(IDialogFactory& factory, const IResourceSource& resources, long long ignoredSequences)
        : CDialog(factory, resources, IDD_ABOUTBOX), m_nIgnoredSequences(ignoredSequences) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        Port()->SetItemText(IDC_IGNORED_SEQUENCES,
                            FormatText(Resources().LoadString(IDS_IGNORED_SEQUENCES), {static_cast<long>(m_nIgnoredSequences)}));
        return TRUE;
    }

private:
    long long m_nIgnoredSequences;
};
