// The About box: the program's name and version, filled in by its template.
#pragma once

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg(IDialogFactory& factory, const IResourceSource& resources) : CDialog(factory, resources, IDD_ABOUTBOX) {}
};
