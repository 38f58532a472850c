// Received bytes of every kind into the output interpreter, in chunks as the socket
// delivers them, with escape sequences interpreted or not (the first byte chooses; a
// control byte 0xFE switches). The screen buffer's invariants and its damage record are
// checked after every write, the cells and text between two cells are asked for, and the
// view paints (with a selection that may point past the buffer) and repaints after each
// chunk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BufferInvariants.h"
#include "TerminalFixture.h"
#include "platform/CellLayout.h"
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

// What each cell of a line shows: the character drawn there, which of its cells it is and
// its style.
struct CCellSeen {
    char16_t character;
    long long part;
    CCellStyle style;
    bool operator==(const CCellSeen& o) const { return character == o.character && part == o.part && style == o.style; }
};

std::vector<CCellSeen> Cells(const std::string& line, const CStyleRuns& styles, int tabWidth) {
    std::vector<std::pair<CCellPlacement, size_t>> placed;
    size_t offset = 0;
    const long long end = LayOutCells(0, line.data(), static_cast<int>(line.size()), 1, tabWidth, 0,
                                      [&](const CCellPlacement& cell) {
                                          placed.emplace_back(cell, offset);
                                          offset += cell.cells == 2 ? 2 : 1;
                                      });
    std::vector<CCellSeen> cells;
    for (size_t i = 0; i < placed.size(); ++i) {
        const CCellPlacement& p = placed[i].first;
        const long long right = i + 1 < placed.size() ? placed[i + 1].first.x : end;
        for (long long x = p.x; x < right; ++x) cells.push_back(CCellSeen{p.character, x - p.x, styles.At(placed[i].second)});
    }
    return cells;
}

// Within one line, every cell whose content changed lies inside the damage.
void CheckDamageCoversChanges(const CDamage& damage, const CBufferLine& before, const CScreenBuffer& buffer) {
    if (damage.lineFeeds != 0 || damage.restShifted || buffer.IsEmpty()) return;
    const auto old = Cells(before.text, before.styles, buffer.TabWidth());
    const auto now = Cells(buffer.Line(buffer.CurLine()), buffer.Styles(buffer.CurLine()), buffer.TabWidth());
    for (size_t c = 0; c < std::max(old.size(), now.size()); ++c) {
        const bool same = c < old.size() && c < now.size() && old[c] == now[c];
        if (!same) Check(damage.minColumn <= static_cast<long long>(c) && static_cast<long long>(c) < damage.maxColumn);
    }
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
    options.escapeSequences = (data[0] & 0x80) != 0;
    options.viewHeight = 16 * (1 + data[1] % 6);
    TerminalFixture t(options);
    const CScreenBuffer& buffer = t.view->Buffer();
    CScreenBuffer alone(options.lines);  // the same bytes into a buffer without a view
    alone.SetInterpretSequences(options.escapeSequences);
    size_t at = 2;
    while (at < size) {
        const uint8_t control = data[at++];
        if (control == 0xFF) {
            t.view->ClearBuffer();
            alone.Clear();
        } else if (control == 0xFE) {
            const bool on = !alone.InterpretsSequences();
            t.view->SetEscapeSequences(on);
            alone.SetInterpretSequences(on);
        } else {
            const size_t length = std::min<size_t>(1 + control % 64, size - at);
            char chunk[256];
            std::memcpy(chunk, data + at, length);
            at += length;
            const int lineBefore = alone.CurLine();
            const CBufferLine before =
                alone.IsEmpty() ? CBufferLine() : CBufferLine{alone.Line(lineBefore), alone.Styles(lineBefore)};
            const CDamage damage = alone.Write(chunk, static_cast<int>(length));
            CheckDamage(damage, lineBefore, alone);
            CheckDamageCoversChanges(damage, before, alone);
            t.view->OutputText(chunk, static_cast<int>(length));
            Check(BrokenInvariant(buffer).empty());
            Check(BufferSnapshot(buffer) == BufferSnapshot(alone));
            Check(StylesSnapshot(buffer) == StylesSnapshot(alone));
        }
        if (at + 2 <= size) {
            t.view->SetSelection(CPoint{data[at] % 16, data[at] / 16}, CPoint{data[at + 1] % 16, data[at + 1] / 16});
            CheckCells(buffer, t.view->SelectionAnchor(), t.view->SelectionEnd());
        }
        CRecordingDC dc(t.view->GetClientRect());
        t.view->OnEraseBkgnd(dc);
        t.view->OnPaint(dc);
    }
    return 0;
}
