// Received bytes of every kind into the output interpreter, in chunks as the socket
// delivers them, with the buffer's invariants checked after every call and a paint of
// the view (with a selection that may point past the buffer) after each chunk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "TerminalFixture.h"
#include "platform/Cp932.h"
#include "platform/headless/RecordingDC.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckInvariants(const CKestrelView& v) {
    const int size = v.m_lines.GetSize();
    Check(size <= v.m_nMaxLines);
    if (v.m_bBufferEmpty)
        Check(v.m_nCurLine == size);
    else
        Check(v.m_nCurLine == size - 1);
    Check(v.m_nCurPos >= 0);
    for (int i = 0; i < size; ++i) Check(v.m_lines.GetAt(i).find('\0') == std::string::npos);
    const auto pending = static_cast<unsigned char>(v.m_szPendingLead[0]);
    Check(pending == 0 || (IsLeadByte(pending) && v.m_szPendingLead[1] == '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TerminalOptions options;
    options.lines = 1 + data[0] % 8;
    options.viewHeight = 16 * (1 + data[1] % 6);
    TerminalFixture t(options);
    size_t at = 2;
    while (at < size) {
        const uint8_t control = data[at++];
        if (control == 0xFF) {
            t.view->ClearBuffer();
        } else {
            const size_t length = std::min<size_t>(1 + control % 64, size - at);
            char chunk[257] = {};  // zero-filled as the socket's receive buffer is
            std::memcpy(chunk, data + at, length);
            at += length;
            t.view->OutputText(chunk, static_cast<int>(length));
            CheckInvariants(*t.view);
        }
        if (at + 2 <= size) {
            t.view->m_ptSelAnchor = CPoint{data[at] % 16, data[at] / 16};
            t.view->m_ptSelEnd = CPoint{data[at + 1] % 16, data[at + 1] / 16};
        }
        CRecordingDC dc(t.view->GetClientRect());
        t.view->OnEraseBkgnd(dc);
        t.view->OnPaint(dc);
    }
    return 0;
}
