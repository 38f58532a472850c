/*
 * Fills the paste dialog from m_nPace, m_nDelay and m_bCrForLineEnds, and writes them back on OK
 * only when the delay text passes its check.
 */
#include "terminal/PasteDlg.h"

#include <algorithm>
#include <cstdlib>

#include "res/ProgramBox.h"
#include "settings/SettingsRecord.h"

BOOL CPasteDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The items go in as never, ask, always, so a list index equals the m_nPace value.
    for (unsigned id : {IDS_PASTE_PACE_NEVER, IDS_PASTE_PACE_ASK, IDS_PASTE_PACE_ALWAYS})
        Port()->InsertListItem(IDC_PASTE_PACE, -1, Resources().LoadString(id));
    Port()->SetListCurSel(IDC_PASTE_PACE, m_nPace);
    Port()->SetItemText(IDC_PASTE_DELAY, std::to_string(m_nDelay));
    Port()->SetCheck(IDC_PASTE_CR, m_bCrForLineEnds);
    return TRUE;
}

void CPasteDlg::OnBnClickedOk() {
    // A whole number of milliseconds within range, or the dialog stays open.
    const std::string text = Port()->GetItemText(IDC_PASTE_DELAY);
    char* end = nullptr;
    const long delay = std::strtol(text.c_str(), &end, 10);
    // Trailing text such as "12ms" leaves end off the terminator, and an empty field is rejected
    // on its own.
    if (text.empty() || *end != '\0' || delay < 0 || delay > kMaxPasteDelay) {
        ProgramMessageBox(m_boxes, Resources().LoadString(IDS_BAD_INPUT), MB_ICONERROR | MB_OK);
        Port()->FocusItem(IDC_PASTE_DELAY);
        return;
    }
    m_nDelay = static_cast<int>(delay);
    // A negative selection is taken as the first item.
    m_nPace = std::max(Port()->GetListCurSel(IDC_PASTE_PACE), 0);
    m_bCrForLineEnds = Port()->GetCheck(IDC_PASTE_CR) != 0;
    EndDialog(IDOK);
}
