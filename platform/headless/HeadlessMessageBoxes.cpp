#include "platform/headless/HeadlessMessageBoxes.h"

#include "platform/Cp932.h"

int CHeadlessMessageBoxes::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    m_boxes.push_back(CRecordedBox{Utf8FromCp932(text), Utf8FromCp932(caption), type});
    if (m_whileOpen) m_whileOpen(m_boxes.back());
    const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    while (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        if (yesNo ? answer == IDYES || answer == IDNO : answer == IDOK) return answer;
    }
    return yesNo ? IDNO : IDOK;
}

std::vector<CRecordedBox> CHeadlessMessageBoxes::TakeBoxes() {
    std::vector<CRecordedBox> boxes;
    boxes.swap(m_boxes);
    return boxes;
}
