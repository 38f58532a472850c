/*
 * Keeps the lines in a vector whose size is a power of two, with head and count marking the live
 * ring. Grow doubles the vector and unrolls the ring to start at slot 0. A line removed from the
 * front lends its storage to the spare, which the next appended line takes over.
 */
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
    slot.text = std::move(m_spare.text);
    slot.text.clear();
    slot.styles.Swap(m_spare.styles);
    slot.styles.Clear();
    // Everything else starts anew.
    slot.SetTime(CLineTime{});
    slot.kind = LineKind::Text;
    slot.continued = false;
    ++m_nCount;
}

void CLineBuffer::RemoveFirst() {
    if (m_nCount == 0) return;
    // The slot left behind keeps no text; slots outside the ring are never read.
    CBufferLine& first = m_slots[m_nHead];
    m_spare.text = std::move(first.text);
    first.text.clear();
    m_spare.styles.Swap(first.styles);
    // Masking with size - 1 wraps the head, which works only because the size is a power of two.
    m_nHead = (m_nHead + 1) & (m_slots.size() - 1);
    --m_nCount;
}

void CLineBuffer::RemoveAll() {
    m_slots.clear();
    m_nHead = 0;
    m_nCount = 0;
    m_spare = CBufferLine();
}
