#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/Cp932.h"

bool CQtClipboard::SetText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(QString::fromStdString(Utf8FromCp932(text)));
    return true;
}

bool CQtClipboard::GetText(std::string& text, int* unmappable) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) return false;
    text = Cp932FromUtf8(data->text().toStdString(), unmappable);
    return true;
}
