#include "platform/qt/QtPainterDC.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <vector>

#include "platform/CellLayout.h"
#include "platform/qt/QtFonts.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// Control bytes are drawn like characters; the control pictures make them visible.
char16_t Visible(char16_t c) {
    if (c < 0x20) return static_cast<char16_t>(0x2400 + c);
    if (c == 0x7F) return u'\u2421';
    return c;
}

// A control byte whose picture the terminal font lacks (no installed font may have the
// pictures, and a fallback font's glyph would spill over the next character): drawn in
// its own cell as caret notation, a small "^" at the top left and the letter ("[" for
// ESC) at the baseline on the right.
void DrawCaretNotation(QPainter& painter, const QFont& font, const QRectF& cell, qreal baseline, char16_t control) {
    const QChar letter(control == 0x7F ? u'?' : static_cast<char16_t>(control + 0x40));
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    QFont small = font;
    small.setPixelSize(std::max(1, static_cast<int>(cell.height() * 0.55)));
    painter.setFont(small);
    painter.drawText(QPointF(cell.left(), cell.top() + QFontMetricsF(small).ascent()), QStringLiteral("^"));
    small.setPixelSize(std::max(1, static_cast<int>(cell.height() * 0.7)));
    painter.setFont(small);
    painter.drawText(QPointF(cell.right() - QFontMetricsF(small).horizontalAdvance(letter), baseline), QString(letter));
    painter.restore();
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
    std::vector<CPlaced> placements;
    const long long right = LayOutCells(x, text, length, cellWidth, tabStop, tabOrigin, [&](const CCellPlacement& cell) {
        if (cell.cells == 0) return;  // a tab only moves on
        chars.append(QChar(Visible(cell.character)));
        placements.push_back(CPlaced{QRectF(static_cast<qreal>(cell.x - m_origin.x), static_cast<qreal>(top),
                                            cell.cells * cellWidth, height),
                                     cell.character});
    });
    // Opaque drawing: the cells take the background colour first.
    m_painter.fillRect(QRectF(static_cast<qreal>(static_cast<long long>(x) - m_origin.x), static_cast<qreal>(top),
                              static_cast<qreal>(right - x), height),
                       ToQColor(m_bk));
    if (chars.isEmpty()) return;

    // A glyph never leaves its row: some fonts' glyphs (the CJK fonts' "|") reach a pixel
    // into the row below, which the next line's drawing would not cover again.
    m_painter.save();
    m_painter.setClipRect(QRectF(m_clip.left(), static_cast<qreal>(top), m_clip.width(), height), Qt::IntersectClip);
    DrawCharacters(chars, placements, x, right, baseline);
    m_painter.restore();
}

void CQtPainterDC::DrawCharacters(const QString& chars, const std::vector<CPlaced>& placements, int x, long long right,
                                  qreal baseline) {
    const auto* font = static_cast<const CQtFont*>(m_font);
    m_painter.setPen(ToQColor(m_text));
    const QRawFont& raw = font->RawFont(m_attributes);
    const QFont& face = font->Font(m_attributes);
    if (m_attributes & kTextUnderline) {
        const qreal thickness = std::max<qreal>(1, raw.lineThickness());
        m_painter.fillRect(QRectF(static_cast<qreal>(static_cast<long long>(x) - m_origin.x),
                                  baseline + std::max<qreal>(1, raw.underlinePosition()), static_cast<qreal>(right - x),
                                  thickness),
                           ToQColor(m_text));
    }
    QList<quint32> glyphs = raw.glyphIndexesForString(chars);
    QList<quint32> present;
    QList<QPointF> placed;
    m_painter.setFont(face);
    for (qsizetype i = 0; i < chars.size() && i < glyphs.size(); ++i) {
        const CPlaced& p = placements[static_cast<size_t>(i)];
        const QPointF at(p.cell.left(), baseline);
        if (glyphs[i] != 0) {
            present.append(glyphs[i]);
            placed.append(at);
        } else if (IsControl(p.character)) {
            DrawCaretNotation(m_painter, face, p.cell, baseline, p.character);
        } else if (!chars[i].isSpace()) {
            // Not in this font: Qt's fallback draws it, kept to its own cells.
            m_painter.save();
            m_painter.setClipRect(p.cell, Qt::IntersectClip);
            m_painter.drawText(at, QString(chars[i]));
            m_painter.restore();
        }
    }
    if (present.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(present);
    run.setPositions(placed);
    // A family without a bold or an italic face: bold as the glyphs drawn twice a pixel
    // apart, italic as the upright glyphs slanted about the baseline.
    const bool imitateItalic = (m_attributes & kTextItalic) && raw.style() == QFont::StyleNormal;
    if (imitateItalic) {
        m_painter.save();
        m_painter.setTransform(QTransform().translate(0, baseline).shear(-0.2, 0).translate(0, -baseline), true);
    }
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    if ((m_attributes & kTextBold) && raw.weight() < QFont::DemiBold) m_painter.drawGlyphRun(QPointF(1, 0), run);
    if (imitateItalic) m_painter.restore();
}
