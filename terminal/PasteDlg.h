// The paste settings: when a text of several lines goes a line at a time (PASTEPACE), the
// delay between lines (PASTEDLY, 0: wait for each line's echo) and the line-end rule
// (PASTECR).
#pragma once

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

class IMessageBoxes;

class CPasteDlg : public CDialog {
public:
    CPasteDlg(IDialogFactory& factory, const IResourceSource& resources, IMessageBoxes& boxes)
        : CDialog(factory, resources, IDD_PASTE), m_boxes(boxes) {}

    int m_nPace = 0;
    int m_nDelay = 0;
    int m_bCrForLineEnds = 0;

    BOOL OnInitDialog() override;
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedOk();

private:
    IMessageBoxes& m_boxes;
};
