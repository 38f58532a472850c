// A device context that counts the text drawn and does nothing else, so that a paint's
// figure is the view's own cost; and the benchmark loop of one paint.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/DC.h"
#include "terminal/KestrelView.h"

class CCountingDC : public CDC {
public:
    explicit CCountingDC(const CRect& clip) : m_clip(clip) {}
    CRect GetClipBox() const override { return m_clip; }
    void SetWindowOrg(CPoint) override {}
    void FillSolidRect(const CRect&, COLORREF) override {}
    COLORREF SetBkColor(COLORREF colour) override { return colour; }
    COLORREF SetTextColor(COLORREF colour) override { return colour; }
    const IFont* SelectFont(const IFont* font) override { return font; }
    void SetTextAttributes(unsigned) override {}
    void TextOutCells(int, int, const char*, int, int, int, int) override { ++m_nCalls; }
    long long Calls() const { return m_nCalls; }

private:
    CRect m_clip;
    long long m_nCalls = 0;
};

// One paint of the view per iteration; the text drawn by a paint is the counter `draw_calls`.
inline void MeasurePaints(benchmark::State& state, CKestrelView& view) {
    const CRect client = view.GetClientRect();
    long long calls = 0;
    for (auto _ : state) {
        CCountingDC dc(client);
        view.OnEraseBkgnd(dc);
        view.OnPaint(dc);
        calls += dc.Calls();
    }
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
