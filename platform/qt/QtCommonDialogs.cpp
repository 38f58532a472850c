/*
 * Provides the common dialogs in the Windows terms the program uses: LOGFONTA and point sizes in
 * tenths, COLORREF, and filter strings in "description|patterns|" form. Every string crosses
 * between code page 932 and Qt's Unicode at this boundary. ChooseFont converts the LOGFONTA to a
 * QFont, runs RunFontDialog (Qt's font widget beside a colour button), and builds a new LOGFONTA
 * from the result. File dialogs convert filters through QtNameFilter and append the default suffix
 * through WithDefaultSuffix. Each method returns false on cancel and leaves its out-parameters
 * unchanged.
 */
#include "platform/qt/QtCommonDialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/qt/QtFonts.h"

namespace {

QString FromCp932(const std::string& text) { return QString::fromStdString(Utf8FromCp932(text)); }

std::string ToCp932(const QString& text) { return Cp932FromUtf8(text.toStdString()); }

// The resolution the font system reports, so that heights made here match its fonts.
int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 96 when there is no screen.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// Copies a code page 932 face name, cut short at a character boundary when too long.
void SetFaceName(LOGFONTA& lf, const std::string& face) {
    size_t length = 0;
    while (length < face.size()) {
        // A lead byte starts a two-byte character. The loop stops before any character that would
        // not fit in sizeof - 1 bytes, so a name is never cut in the middle of a character and one
        // byte is left for the terminator.
        const size_t width = IsLeadByte(static_cast<unsigned char>(face[length])) ? 2 : 1;
        if (length + width > sizeof lf.lfFaceName - 1) break;
        length += width;
    }
    // Zero-filling gives the terminator and clears any old name.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // min guards against a final lead byte with no second byte, where the counted length can run
    // one past the string.
    std::memcpy(lf.lfFaceName, face.data(), std::min(length, face.size()));
}

}  // namespace

namespace {

QColor ToQColor(COLORREF c) {
    return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c)));
}

COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

void ShowSwatch(QPushButton* button, const QColor& colour) {
    QPixmap swatch(32, 14);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// Qt's font dialog has no colour box: it is embedded here beside a colour button.
bool RunFontDialog(QWidget* parent, QFont& font, COLORREF& colour) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QFontDialog::tr("Select Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(font, &dialog);
    // The font dialog has no buttons of its own and is shown as a plain child widget, so it can
    // sit in this layout and the outer dialog's OK and Cancel decide the result.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    layout->addWidget(fonts);
    auto* row = new QHBoxLayout;
    QColor chosenColour = ToQColor(colour);
    auto* colourButton = new QPushButton(QColorDialog::tr("Color"), &dialog);
    ShowSwatch(colourButton, chosenColour);
    // The lambda captures chosenColour and colourButton by reference; it is connected only for the
    // life of the dialog, which is destroyed when this function returns.
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor picked = QColorDialog::getColor(chosenColour, &dialog);
        if (!picked.isValid()) return;
        chosenColour = picked;
        ShowSwatch(colourButton, chosenColour);
    });
    row->addWidget(colourButton);
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    row->addWidget(buttons);
    layout->addLayout(row);
    // On cancel, neither font nor colour is written.
    if (dialog.exec() != QDialog::Accepted) return false;
    font = fonts->currentFont();
    colour = FromQColor(chosenColour);
    return true;
}

}  // namespace

bool CQtCommonDialogs::ChooseFont(LOGFONTA& lf, int& pointSizeTenths, COLORREF& colour, int minPoints,
                                  int maxPoints) {
    const int dpi = ScreenDpi();
    const double lowest = minPoints;
    // Taking the larger value keeps the clamp range ordered even when maxPoints is below
    // minPoints.
    const double highest = std::max(minPoints, maxPoints);
    const QString family = FamilyForFace(lf.lfFaceName);
    QFont initial(family);
    // lfHeight is in pixels, and negative for character height: -16 at 96 dpi gives 16 * 72 / 96 =
    // 12 points. When lfHeight is 0, the stored tenths are used instead.
    const double points = lf.lfHeight != 0 ? std::abs(lf.lfHeight) * 72.0 / dpi : pointSizeTenths / 10.0;
    // A size that is not positive falls back to the font's default size; the result is then held
    // within the allowed range.
    initial.setPointSizeF(std::clamp(points > 0 ? points : initial.pointSizeF(), lowest, highest));
    // A weight of 0 leaves the default weight; any other weight is limited to 1 to 1000 before the
    // cast.
    if (lf.lfWeight > 0) initial.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    initial.setItalic(lf.lfItalic != 0);
    initial.setUnderline(lf.lfUnderline != 0);
    initial.setStrikeOut(lf.lfStrikeOut != 0);

    QFont chosen = initial;
    if (!RunFontDialog(m_parent, chosen, colour)) return false;
    // A font sized in pixels reports a point size of -1, so its pixel size is converted back to
    // points.
    const double chosenPoints = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / dpi;
    const double size = std::clamp(chosenPoints, lowest, highest);

    // Starts zeroed, so any field not set below is 0.
    LOGFONTA result{};
    // A face that stands for another family ("FixedSys") stays as it was when kept.
    if (chosen.family().compare(family, Qt::CaseInsensitive) == 0)
        SetFaceName(result, std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)));
    else
        SetFaceName(result, ToCp932(chosen.family()));
    // A negative height means character height: 12 points at 96 dpi gives -16.
    result.lfHeight = -static_cast<int>(std::lround(size * dpi / 72.0));
    result.lfWeight = chosen.weight();
    result.lfItalic = chosen.italic() ? 1 : 0;
    result.lfUnderline = chosen.underline() ? 1 : 0;
    result.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    // The next start finds the face again only under a character set it really has.
    result.lfCharSet = CharSetOf(chosen.family());
    lf = result;
    // For example, 10.5 points is stored as 105.
    pointSizeTenths = static_cast<int>(std::lround(size * 10));
    return true;
}

bool CQtCommonDialogs::ChooseColor(COLORREF& colour) {
    const QColor chosen = QColorDialog::getColor(ToQColor(colour), m_parent);
    if (!chosen.isValid()) return false;
    colour = FromQColor(chosen);
    return true;
}

bool CQtCommonDialogs::GetOpenFileName(const std::string& defaultExtension, const std::string& filter,
                                       std::string& path) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's default suffix is given without a dot, so ".txt" becomes "txt".
    QString suffix = FromCp932(defaultExtension);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    const QString filters = QtNameFilter(FromCp932(filter));
    // QtNameFilter joins its filters with ";;", and they are split back into a list here.
    if (!filters.isEmpty()) dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    if (!path.empty()) dialog.selectFile(FromCp932(path));
    // A cancelled dialog, or one with no file selected, leaves path unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // A native dialog may not add the suffix itself.
    path = ToCp932(WithDefaultSuffix(dialog.selectedFiles().first(), suffix));
    return true;
}

bool CQtCommonDialogs::BrowseForFolder(const std::string& title, const std::string& start, std::string& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(m_parent, FromCp932(title), FromCp932(start));
    // Cancelling returns an empty string.
    if (chosen.isEmpty()) return false;
    folder = ToCp932(chosen);
    return true;
}

QString QtNameFilter(const QString& filter) {
    // Qt takes a filter's patterns from the parentheses that end it, so any such part of
    // the description gives way to the real patterns.
    static const QRegularExpression trailingParentheses(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in description and pattern pairs. A leftover single part is ignored, and an
    // empty description ends the list. "Text files (*.txt)|*.txt|All files|*.*|" becomes "Text
    // files (*.txt);;All files (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty()) break;
        description.remove(trailingParentheses);
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty()) patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
        }
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' '))).trimmed();
    }
    return filters.join(QStringLiteral(";;"));
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
    // Nothing is added when the suffix is empty, when the file name already has a dot, or when the
    // path exists. Only the file name is checked, so "/tmp/a.b/log" with "txt" becomes
    // "/tmp/a.b/log.txt".
    if (suffix.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.')) || QFileInfo::exists(path))
        return path;
    return path + QLatin1Char('.') + suffix;
}
