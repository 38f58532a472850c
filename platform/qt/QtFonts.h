// Fonts of the Qt backend. "FixedSys" stands for the system's fixed-pitch font: a
// fixed-pitch font that covers Japanese when one is installed. The cell width of a font
// is the advance of one half-width character, its height the line height.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <optional>

#include "platform/Font.h"

class CQtFont : public IFont {
public:
    explicit CQtFont(const LOGFONTA& lf);
    TEXTMETRICA GetTextMetrics() const override { return m_tm; }
    const QFont& Font() const { return m_font; }
    const QRawFont& RawFont() const { return m_raw; }
    // The bold and italic faces (CDC::kTextBold, kTextItalic), made when first asked for. A
    // family without such a face gives its regular one: the painter imitates it then.
    const QFont& Font(unsigned attributes) const { return Variant(attributes).font; }
    const QRawFont& RawFont(unsigned attributes) const { return Variant(attributes).raw; }

private:
    struct CFace {
        QFont font;
        QRawFont raw;
    };
    const CFace& Variant(unsigned attributes) const;

    QFont m_font;
    QRawFont m_raw;
    TEXTMETRICA m_tm;
    mutable std::array<std::optional<CFace>, 4> m_variants;
};

class CQtFontSystem : public IFontSystem {
public:
    std::vector<LOGFONTA> EnumFontFamilies(const LOGFONTA& match) const override;
    LOGFONTA GetDefaultFont() const override;
    int GetLogPixelsY() const override;
    std::unique_ptr<IFont> CreateFontIndirect(const LOGFONTA& lf) const override;
};

// The family a face name stands for ("FixedSys" resolved as above).
QString FamilyForFace(const char* faceName);
// The character set a family offers: Shift_JIS when it covers Japanese, else ANSI (Latin).
unsigned char CharSetOf(const QString& family);
// A LOGFONTA describing a Qt font.
LOGFONTA DescribeFont(const QFont& font);
