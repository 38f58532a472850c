#include "platform/qt/QtMessageBoxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/Cp932.h"

namespace {

// A box whose only way out is one of its buttons. Qt would take Escape and the window's
// close button for No in a Yes/No box, which has no Cancel to give them.
class CQtButtonsOnlyBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

void Prepare(QMessageBox& box, const std::string& text, const std::string& caption, UINT type) {
    box.setWindowTitle(QString::fromStdString(Utf8FromCp932(caption)));
    box.setText(QString::fromStdString(Utf8FromCp932(text)));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
}

}  // namespace

int CQtMessageBoxes::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        CQtButtonsOnlyBox box(m_parent);
        Prepare(box, text, caption, type);
        // No close button in the title bar either, where the window manager honours it.
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    QMessageBox box(m_parent);
    Prepare(box, text, caption, type);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
