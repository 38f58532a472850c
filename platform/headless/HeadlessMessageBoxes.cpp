/*
 * Records each box, runs the hook, then takes answers from the queue until one matches the box's
 * buttons.
 */
#include "platform/headless/HeadlessMessageBoxes.h"

#include "platform/Cp932.h"

int CHeadlessMessageBoxes::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    m_boxes.push_back(CRecordedBox{Utf8FromCp932(text), Utf8FromCp932(caption), type});
    // The hook already sees this box in Boxes().
    if (m_whileOpen) m_whileOpen(m_boxes.back());
    const UINT buttons = type & MB_TYPEMASK;
    const bool yes = buttons == MB_YESNO || buttons == MB_YESNOCANCEL;
    const bool cancel = buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL;
    while (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        // Unmatched answers are dropped: a Yes/No box with IDCANCEL then IDYES queued returns
        // IDYES.
        if ((yes ? answer == IDYES || answer == IDNO : answer == IDOK) || (cancel && answer == IDCANCEL)) return answer;
    }
    return yes ? IDNO : IDOK;
}

std::vector<CRecordedBox> CHeadlessMessageBoxes::TakeBoxes() {
    std::vector<CRecordedBox> boxes;
    boxes.swap(m_boxes);
    return boxes;
}
