#include "platform/qt/QtMessageBoxes.h"

#include <QMessageBox>

#include "platform/Cp932.h"

int CQtMessageBoxes::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    // A box over the main window before it is first shown stands on its own: as its parent
    // the hidden window would be made natively too early, and the window manager would
    // then place the window's inside, not its outside, where the program puts it.
    QMessageBox box(m_parent && m_parent->isVisible() ? m_parent.data() : nullptr);
    box.setWindowTitle(QString::fromStdString(Utf8FromCp932(caption)));
    box.setText(QString::fromStdString(Utf8FromCp932(text)));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
