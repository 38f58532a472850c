// A device context on a QPainter: logical coordinates are the client's shifted by the
// window origin; text is placed cell by cell on the grid.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "platform/DC.h"

class CQtFont;

class CQtPainterDC : public CDC {
public:
    CQtPainterDC(QPainter& painter, const QRect& clip) : m_painter(painter), m_clip(clip) {}

    CRect GetClipBox() const override;
    void SetWindowOrg(CPoint origin) override;
    void FillSolidRect(const CRect& rect, COLORREF colour) override;
    COLORREF SetBkColor(COLORREF colour) override;
    COLORREF SetTextColor(COLORREF colour) override;
    const IFont* SelectFont(const IFont* font) override;
    void SetTextAttributes(unsigned attributes) override { m_attributes = attributes; }
    void TextOutCells(int x, int y, const char* text, int length, int cellWidth, int tabStop,
                      int tabOrigin) override;

private:
    // A character placed on the grid.
    struct CPlaced {
        QRectF cell;
        char16_t character;
    };
    // The glyphs of the characters laid out, the underline and the imitated bold and italic.
    void DrawCharacters(const QString& chars, const std::vector<CPlaced>& placements, int x, long long right,
                        qreal baseline);

    QPainter& m_painter;
    QRect m_clip;
    CPoint m_origin;
    COLORREF m_bk = 0xFFFFFF;
    COLORREF m_text = 0;
    const IFont* m_font = nullptr;
    unsigned m_attributes = 0;
};
