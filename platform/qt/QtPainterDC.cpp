#include "platform/qt/QtPainterDC.h"

#include <QGlyphRun>
#include <QString>
#include <vector>

#include "platform/CellLayout.h"
#include "platform/qt/QtFonts.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Control bytes are drawn like characters; the control pictures make them visible.
char16_t Visible(char16_t c) {
    if (c < 0x20) return static_cast<char16_t>(0x2400 + c);
    if (c == 0x7F) return u'\u2421';
    return c;
}

}  // namespace

CRect CQtPainterDC::GetClipBox() const {
    return CRect{m_clip.left() + m_origin.x, m_clip.top() + m_origin.y, m_clip.right() + 1 + m_origin.x,
                 m_clip.bottom() + 1 + m_origin.y};
}

void CQtPainterDC::SetWindowOrg(CPoint origin) {
    // Kept here rather than as the painter's transform: Qt's rasterizer takes slow paths
    // for coordinates far beyond the window, and a long buffer's lines are there.
    m_origin = origin;
}

void CQtPainterDC::FillSolidRect(const CRect& r, COLORREF colour) {
    m_painter.fillRect(QRect(r.left - m_origin.x, r.top - m_origin.y, r.Width(), r.Height()), ToQColor(colour));
}

COLORREF CQtPainterDC::SetBkColor(COLORREF colour) {
    const COLORREF old = m_bk;
    m_bk = colour;
    return old;
}

COLORREF CQtPainterDC::SetTextColor(COLORREF colour) {
    const COLORREF old = m_text;
    m_text = colour;
    return old;
}

const IFont* CQtPainterDC::SelectFont(const IFont* font) {
    const IFont* old = m_font;
    m_font = font;
    return old;
}

void CQtPainterDC::TextOutCells(int x, int y, const char* text, int length, int cellWidth, int tabStop,
                                int tabOrigin) {
    const auto* font = dynamic_cast<const CQtFont*>(m_font);
    if (!font || length <= 0) return;
    const int height = font->GetTextMetrics().tmHeight;
    const long long top = static_cast<long long>(y) - m_origin.y;
    const qreal baseline = static_cast<qreal>(top + font->GetTextMetrics().tmAscent);

    QString chars;
    std::vector<QPointF> positions;
    const long long right = LayOutCells(x, text, length, cellWidth, tabStop, tabOrigin, [&](const CCellPlacement& cell) {
        if (cell.cells == 0) return;  // a tab only moves on
        chars.append(QChar(Visible(cell.character)));
        positions.emplace_back(static_cast<qreal>(cell.x - m_origin.x), baseline);
    });
    // Opaque drawing: the cells take the background colour first.
    m_painter.fillRect(QRectF(static_cast<qreal>(static_cast<long long>(x) - m_origin.x), static_cast<qreal>(top),
                              static_cast<qreal>(right - x), height),
                       ToQColor(m_bk));
    if (chars.isEmpty()) return;

    m_painter.setPen(ToQColor(m_text));
    const QRawFont& raw = font->RawFont();
    QList<quint32> glyphs = raw.glyphIndexesForString(chars);
    QList<quint32> present;
    QList<QPointF> placed;
    m_painter.setFont(font->Font());
    for (qsizetype i = 0; i < chars.size() && i < glyphs.size(); ++i) {
        if (glyphs[i] != 0) {
            present.append(glyphs[i]);
            placed.append(positions[static_cast<size_t>(i)]);
        } else if (!chars[i].isSpace()) {
            // Not in this font: Qt's fallback draws it, still at its own cell.
            m_painter.drawText(positions[static_cast<size_t>(i)], QString(chars[i]));
        }
    }
    if (present.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(present);
    run.setPositions(placed);
    m_painter.drawGlyphRun(QPointF(0, 0), run);
}
