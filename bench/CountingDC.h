// A device context that counts the text drawn and does nothing else, so that a paint's
// figure is the view's own cost.
#pragma once

#include "platform/DC.h"

class CCountingDC : public CDC {
public:
    explicit CCountingDC(const CRect& clip) : m_clip(clip) {}
    CRect GetClipBox() const override { return m_clip; }
    void SetWindowOrg(CPoint) override {}
    void FillSolidRect(const CRect&, COLORREF) override {}
    COLORREF SetBkColor(COLORREF colour) override { return colour; }
    COLORREF SetTextColor(COLORREF colour) override { return colour; }
    const IFont* SelectFont(const IFont* font) override { return font; }
    void TextOutCells(int, int, const char*, int, int, int, int) override { ++m_nCalls; }
    long long Calls() const { return m_nCalls; }

private:
    CRect m_clip;
    long long m_nCalls = 0;
};
