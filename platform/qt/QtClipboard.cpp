/*
 * Moves text between the program's code page 932 strings and Qt's Unicode clipboard, using either
 * the clipboard or the primary selection depending on Mode.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/Cp932.h"

namespace {

QClipboard::Mode Mode(EClipboard which) {
    return which == EClipboard::PrimarySelection ? QClipboard::Selection : QClipboard::Clipboard;
}

}  // namespace

bool CQtClipboard::SetText(const std::string& text, EClipboard which) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // Where the platform has no primary selection, SetText reports false instead of writing
    // anything.
    if (which == EClipboard::PrimarySelection && !clipboard->supportsSelection()) return false;
    clipboard->setText(QString::fromStdString(Utf8FromCp932(text)), Mode(which));
    return true;
}

bool CQtClipboard::GetText(std::string& text, std::vector<char32_t>* unmappable, EClipboard which) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(Mode(which)) : nullptr;
    if (!data || !data->hasText()) return false;
    // Characters that have no code page 932 form are passed back through unmappable.
    text = Cp932FromUtf8(data->text().toStdString(), unmappable);
    return true;
}
