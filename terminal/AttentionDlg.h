// The dialog of the lines that call for attention: up to kAttentionRows patterns, each plain
// text or a regular expression, and the colour their lines are drawn in. OK refuses a
// regular expression that does not compile and says why. Rows whose pattern was too
// complex to match are named under the rows.
#pragma once

#include <string>
#include <vector>

#include "settings/SettingsRecord.h"
#include "platform/CommonDialogs.h"
#include "platform/Dialog.h"
#include "res/ResourceIds.h"
#include "terminal/AttentionPatterns.h"

class IMessageBoxes;

class CAttentionDlg : public CDialog {
public:
    CAttentionDlg(IDialogFactory& factory, const IResourceSource& resources, IMessageBoxes& boxes, ICommonDialogs& common)
        : CDialog(factory, resources, IDD_ATTENTION), m_boxes(boxes), m_common(common) {}

    // In and out: one entry per row (code page 932), and the colour.
    std::vector<CAttentionPattern> m_patterns;
    COLORREF m_crColour = 0;
    // In: the rows (from 0) whose pattern was too complex.
    std::vector<int> m_tooComplex;

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override { OnBnClickedOk(); }
    void OnBnClickedOk();

private:
    IMessageBoxes& m_boxes;
    ICommonDialogs& m_common;
};

// The patterns the settings hold, row by row, and back.
std::vector<CAttentionPattern> AttentionPatternsOf(const CSettingsRecord& settings);
void StoreAttentionPatterns(const std::vector<CAttentionPattern>& patterns, CSettingsRecord& settings);
