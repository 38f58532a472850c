// Received bytes of every kind into the output interpreter, in chunks as the socket
// delivers them. The screen buffer's invariants and its damage record are checked after
// every write, the cells and text between two cells are asked for, and the view paints
// (with a selection that may point past the buffer) and repaints after each chunk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BufferInvariants.h"
#include "TerminalFixture.h"
#include "platform/headless/RecordingDC.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckDamage(const CDamage& damage, int lineBefore, const CScreenBuffer& buffer) {
    Check(damage.firstLine == lineBefore);
    Check(damage.linesDropped >= 0 && damage.linesDropped <= damage.lineFeeds);
    Check(buffer.CurLine() - damage.firstLine == damage.lineFeeds - damage.linesDropped);
}

void CheckCells(const CScreenBuffer& buffer, CPoint a, CPoint b) {
    const CPoint cell = buffer.CellAt(a.y, a.x);
    Check(cell.x >= 0 && cell.y == a.y);
    if (cell.y < buffer.LineCount() && !buffer.IsEmpty())
        Check(static_cast<size_t>(cell.x) <= buffer.Line(cell.y).size());
    Check(buffer.Text(a, b).find('\0') == std::string::npos);
    Check(buffer.Text(a, b) == buffer.Text(b, a));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TerminalOptions options;
    options.lines = 1 + data[0] % 8;
    options.viewHeight = 16 * (1 + data[1] % 6);
    TerminalFixture t(options);
    const CScreenBuffer& buffer = t.view->m_buffer;
    CScreenBuffer alone(options.lines);  // the same bytes into a buffer without a view
    size_t at = 2;
    while (at < size) {
        const uint8_t control = data[at++];
        if (control == 0xFF) {
            t.view->ClearBuffer();
            alone.Clear();
        } else {
            const size_t length = std::min<size_t>(1 + control % 64, size - at);
            char chunk[256];
            std::memcpy(chunk, data + at, length);
            at += length;
            const int lineBefore = alone.CurLine();
            CheckDamage(alone.Write(chunk, static_cast<int>(length)), lineBefore, alone);
            t.view->OutputText(chunk, static_cast<int>(length));
            Check(BrokenInvariant(buffer).empty());
            Check(BufferSnapshot(buffer) == BufferSnapshot(alone));
        }
        if (at + 2 <= size) {
            t.view->m_ptSelAnchor = CPoint{data[at] % 16, data[at] / 16};
            t.view->m_ptSelEnd = CPoint{data[at + 1] % 16, data[at + 1] / 16};
            CheckCells(buffer, t.view->m_ptSelAnchor, t.view->m_ptSelEnd);
        }
        CRecordingDC dc(t.view->GetClientRect());
        t.view->OnEraseBkgnd(dc);
        t.view->OnPaint(dc);
    }
    return 0;
}
