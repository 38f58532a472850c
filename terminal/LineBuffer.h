// The screen buffer's lines, oldest first, as a ring: dropping the oldest line is O(1)
// whatever the number of lines kept, and the dropped line's storage is reused for the
// next line appended, so a full buffer scrolling through output allocates nothing.
#pragma once

#include <vector>

#include "terminal/BufferLine.h"

class CLineBuffer {
public:
    int GetSize() const { return m_nCount; }
    const CBufferLine& GetAt(int index) const { return m_slots[Slot(index)]; }
    CBufferLine& ElementAt(int index) { return m_slots[Slot(index)]; }

    // Appends an empty line.
    void AddEmpty();
    void RemoveFirst();
    void RemoveAll();

private:
    size_t Slot(int index) const { return (m_nHead + static_cast<size_t>(index)) & (m_slots.size() - 1); }
    void Grow();

    std::vector<CBufferLine> m_slots;  // capacity is a power of two
    size_t m_nHead = 0;
    int m_nCount = 0;
    CBufferLine m_spare;  // storage of the line dropped last, reused by the next append
};
