#include "terminal/LineBuffer.h"

#include <utility>

void CLineBuffer::Grow() {
    std::vector<CBufferLine> slots(m_slots.empty() ? 16 : m_slots.size() * 2);
    for (int i = 0; i < m_nCount; ++i) slots[static_cast<size_t>(i)] = std::move(ElementAt(i));
    m_slots.swap(slots);
    m_nHead = 0;
}

void CLineBuffer::AddEmpty() {
    if (static_cast<size_t>(m_nCount) == m_slots.size()) Grow();
    CBufferLine& slot = m_slots[Slot(m_nCount)];
    // The spare's text keeps its storage; everything else starts anew.
    std::string text = std::move(m_spare.text);
    text.clear();
    slot = CBufferLine{std::move(text)};
    m_spare = CBufferLine();
    ++m_nCount;
}

void CLineBuffer::RemoveFirst() {
    if (m_nCount == 0) return;
    m_spare = std::move(m_slots[m_nHead]);
    m_slots[m_nHead] = CBufferLine();
    m_nHead = (m_nHead + 1) & (m_slots.size() - 1);
    --m_nCount;
}

void CLineBuffer::RemoveAll() {
    m_slots.clear();
    m_nHead = 0;
    m_nCount = 0;
    m_spare = CBufferLine();
}
