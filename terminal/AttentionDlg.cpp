/*
 * Runs the attention dialog and moves patterns between the settings record and the dialog's list.
 * OnInitDialog fills each row's edit box and regex check box from m_patterns and lists the
 * too-complex rows. OnBnClickedOk compiles the edited rows into a scratch list, and replaces
 * m_patterns and closes only when every row compiled. AttentionPatternsOf and
 * StoreAttentionPatterns map row i to the record's i-th pattern member and bit i of
 * m_nAttentionRegex.
 */
#include "terminal/AttentionDlg.h"

#include <cstdio>

#include "res/ProgramBox.h"
#include "platform/Cp932.h"
#include "platform/Format.h"

BOOL CAttentionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Resizing lets the caller pass fewer than kAttentionRows entries; the rows it left out show
    // empty and unchecked.
    m_patterns.resize(kAttentionRows);
    for (int row = 0; row < kAttentionRows; ++row) {
        const CAttentionPattern& p = m_patterns[static_cast<size_t>(row)];
        Port()->SetItemText(IDC_ATTENTION_PATTERN + row, p.text);
        Port()->SetCheck(IDC_ATTENTION_REGEX + row, p.options.regex ? 1 : 0);
    }
    std::string rows;
    // Rows are shown from 1: rows 0 and 2 become "1, 3".
    for (int row : m_tooComplex) rows += (rows.empty() ? "" : ", ") + std::to_string(row + 1);
    Port()->SetItemText(IDC_ATTENTION_NOTE,
                        rows.empty() ? std::string() : FormatText(Resources().LoadString(IDS_ATTENTION_TOO_COMPLEX), {rows}));
    return TRUE;
}

void CAttentionDlg::OnCommand(int id) {
    if (id == IDC_ATTENTION_COLOUR)
        m_common.ChooseColor(m_crColour);
    else
        CDialog::OnCommand(id);
}

void CAttentionDlg::OnBnClickedOk() {
    std::vector<CAttentionPattern> patterns(kAttentionRows);
    for (int row = 0; row < kAttentionRows; ++row) {
        CAttentionPattern& p = patterns[static_cast<size_t>(row)];
        p.text = Port()->GetItemText(IDC_ATTENTION_PATTERN + row);
        p.options.regex = Port()->GetCheck(IDC_ATTENTION_REGEX + row) != 0;
    }
    CAttentionPatterns check;
    // The compiled list is thrown away; it only checks that every regular expression compiles.
    const std::vector<CAttentionProblem> problems = check.SetPatterns(patterns);
    if (!problems.empty()) {
        const CAttentionProblem& first = problems.front();
        // Only the first problem is reported, with its row counted from 1.
        ProgramMessageBox(m_boxes, FormatText(Resources().LoadString(IDS_ATTENTION_BAD_PATTERN),
                                    {first.index + 1, static_cast<int>(first.error.offset), first.error.message}),
                         MB_ICONERROR | MB_OK);
        Port()->FocusItem(IDC_ATTENTION_PATTERN + first.index);
        return;
    }
    m_patterns = std::move(patterns);
    EndDialog(IDOK);
}

std::vector<CAttentionPattern> AttentionPatternsOf(const CSettingsRecord& settings) {
    std::vector<CAttentionPattern> patterns;
    for (int row = 0; row < kAttentionRows; ++row)
        patterns.push_back(CAttentionPattern{settings.AttentionPattern(row), CMatchOptions{(settings.m_nAttentionRegex >> row & 1) != 0, false}});
    return patterns;
}

void StoreAttentionPatterns(const std::vector<CAttentionPattern>& patterns, CSettingsRecord& settings) {
    // Cleared first so that only the rows checked now set bits.
    settings.m_nAttentionRegex = 0;
    for (int row = 0; row < kAttentionRows; ++row) {
        const CAttentionPattern& p = patterns[static_cast<size_t>(row)];
        // A pattern longer than a stored text holds is cut before the character that does
        // not fit whole.
        constexpr size_t kMax = 63;
        const std::string text = p.text.size() > kMax ? p.text.substr(0, Cp932CharStart(p.text, kMax)) : p.text;
        // kMax + 1 is the 64-byte member size, which leaves room for the NUL.
        std::snprintf(settings.AttentionPattern(row), kMax + 1, "%s", text.c_str());
        if (p.options.regex) settings.m_nAttentionRegex |= 1 << row;
    }
}
