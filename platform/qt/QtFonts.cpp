/*
 * Maps between Windows-style LOGFONTA descriptions and Qt fonts. CQtFont builds a QFont and
 * QRawFont from a LOGFONTA, derives integer TEXTMETRICA values from Qt's metrics, and makes bold
 * and italic faces lazily. CQtFontSystem finds installed families matching a face name and
 * character set, describes the application font, reports the vertical DPI and creates CQtFont
 * objects. Face names are CP932 in LOGFONTA and are converted through UTF-8 for Qt.
 */
#include "platform/qt/QtFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/DC.h"

namespace {

constexpr const char* kJapaneseMonospace = "Noto Sans Mono CJK JP";

// DEFAULT_CHARSET accepts any family, Shift_JIS needs Japanese coverage, and any other set is
// taken as needing Latin.
bool SupportsCharSet(const QString& family, unsigned char charSet) {
    if (charSet == DEFAULT_CHARSET) return true;
    if (charSet == SHIFTJIS_CHARSET) return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
}

// Zeroes the field and copies at most its size minus one byte, so the name always ends in NUL; a
// longer name is cut short.
void SetFaceName(LOGFONTA& lf, const QString& family) {
    const std::string name = Cp932FromUtf8(family.toStdString());
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, name.data(), std::min(name.size(), sizeof lf.lfFaceName - 1));
}

}  // namespace

unsigned char CharSetOf(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese) ? SHIFTJIS_CHARSET : ANSI_CHARSET;
}

QString FamilyForFace(const char* faceName) {
    if (std::strcmp(faceName, "FixedSys") == 0) {
        if (QFontDatabase::families().contains(kJapaneseMonospace)) return kJapaneseMonospace;
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }
    return QString::fromStdString(Utf8FromCp932(faceName));
}

LOGFONTA DescribeFont(const QFont& font) {
    LOGFONTA lf{};
    SetFaceName(lf, font.family());
    // A point size is converted at 96 DPI: 12 pt gives lround(12*96/72) = 16 px, stored as
    // lfHeight -16.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(font.pointSizeF() * 96 / 72));
    lf.lfHeight = -pixels;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = CharSetOf(font.family());
    return lf;
}

CQtFont::CQtFont(const LOGFONTA& lf) {
    m_font.setFamily(FamilyForFace(lf.lfFaceName));
    // The sign of lfHeight is ignored, and 0 becomes 1 pixel.
    m_font.setPixelSize(std::max(1, std::abs(lf.lfHeight)));
    // A weight of 0 keeps Qt's default; other weights are clamped to 1..1000.
    if (lf.lfWeight > 0) m_font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    m_font.setItalic(lf.lfItalic != 0);
    m_font.setUnderline(lf.lfUnderline != 0);
    m_font.setStrikeOut(lf.lfStrikeOut != 0);
    m_font.setStyleHint(QFont::TypeWriter);
    // Kerning is off so that a glyph's advance does not depend on its neighbour.
    m_font.setKerning(false);
    m_raw = QRawFont::fromFont(m_font);

    const QFontMetricsF metrics(m_font);
    // Each metric is rounded up, so integer cells hold the full ascent and descent.
    m_tm.tmAscent = static_cast<int>(std::ceil(metrics.ascent()));
    m_tm.tmDescent = static_cast<int>(std::ceil(metrics.descent()));
    m_tm.tmHeight = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    m_tm.tmExternalLeading = static_cast<int>(std::ceil(metrics.leading()));
    // The average width of a Japanese font counts full-width glyphs: the cell is the
    // advance of one half-width character.
    m_tm.tmAveCharWidth = std::max(1, static_cast<int>(std::ceil(metrics.horizontalAdvance(QLatin1Char('M')))));
    m_tm.tmMaxCharWidth = static_cast<int>(std::ceil(metrics.maxWidth()));
}

const CQtFont::CFace& CQtFont::Variant(unsigned attributes) const {
    // Only the bold and italic bits choose a slot, so the index is 0..3; for example, bold plus
    // italic gives 3. Other attribute bits share the same cached faces.
    const unsigned index = attributes & (CDC::kTextBold | CDC::kTextItalic);
    std::optional<CFace>& face = m_variants[index];
    if (!face) {
        QFont font = m_font;
        if (index & CDC::kTextBold) font.setBold(true);
        if (index & CDC::kTextItalic) font.setItalic(true);
        // The array is mutable, so const callers fill it on first use. Elements never move, so the
        // returned reference lasts as long as the font.
        face = CFace{font, QRawFont::fromFont(font)};
    }
    return *face;
}

std::vector<LOGFONTA> CQtFontSystem::EnumFontFamilies(const LOGFONTA& match) const {
    std::vector<LOGFONTA> found;
    const QString wanted = QString::fromStdString(Utf8FromCp932(match.lfFaceName));
    // An empty face name matches nothing.
    if (wanted.isEmpty()) return found;
    for (const QString& family : QFontDatabase::families()) {
        // Names must match exactly, ignoring case. Under DEFAULT_CHARSET, each result reports the
        // family's own set.
        if (family.compare(wanted, Qt::CaseInsensitive) != 0 || !SupportsCharSet(family, match.lfCharSet)) continue;
        LOGFONTA lf{};
        SetFaceName(lf, family);
        lf.lfCharSet = match.lfCharSet == DEFAULT_CHARSET ? CharSetOf(family) : match.lfCharSet;
        lf.lfWeight = FW_NORMAL;
        found.push_back(lf);
    }
    return found;
}

LOGFONTA CQtFontSystem::GetDefaultFont() const { return DescribeFont(QGuiApplication::font()); }

int CQtFontSystem::GetLogPixelsY() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 is assumed.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

std::unique_ptr<IFont> CQtFontSystem::CreateFontIndirect(const LOGFONTA& lf) const {
    return std::make_unique<CQtFont>(lf);
}
