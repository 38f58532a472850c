// Message boxes of the headless backend: every box is recorded (text converted to UTF-8)
// and answered with the next scripted answer, or IDOK / IDNO when none is scripted (IDNO
// whenever the box has a No).
// A scripted answer the box has no button for (IDCANCEL, as Escape or the window's close
// button would give, for a Yes/No box) leaves it open, as in the real backend: the next
// answer counts. A hook runs while the box is "open", as the nested event loop of a real
// box would.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/MessageBoxes.h"

struct CRecordedBox {
    std::string text;  // UTF-8
    std::string caption;
    UINT type = 0;
};

class CHeadlessMessageBoxes : public IMessageBoxes {
public:
    int MessageBox(const std::string& text, const std::string& caption, UINT type) override;
    void MessageBeep(UINT type) override { m_beeps.push_back(type); }

    void ScriptAnswer(int answer) { m_answers.push_back(answer); }
    void SetWhileOpen(std::function<void(const CRecordedBox&)> hook) { m_whileOpen = std::move(hook); }
    std::vector<CRecordedBox> TakeBoxes();
    const std::vector<CRecordedBox>& Boxes() const { return m_boxes; }
    // The types of the beeps since the last call.
    std::vector<UINT> TakeBeeps() { return std::exchange(m_beeps, {}); }

private:
    std::vector<CRecordedBox> m_boxes;
    std::vector<UINT> m_beeps;
    std::deque<int> m_answers;
    std::function<void(const CRecordedBox&)> m_whileOpen;
};
