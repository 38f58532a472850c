#include "platform/qt/QtMessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/Cp932.h"

namespace {

// A box that may end only by one of its buttons. Qt takes Escape and the window's close
// button for No in a Yes/No box, which has no Cancel to give them.
class CQtBox : public QMessageBox {
public:
    CQtBox(QWidget* parent, bool buttonsOnly) : QMessageBox(parent), m_bButtonsOnly(buttonsOnly) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_bButtonsOnly && event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (m_bButtonsOnly)
            event->ignore();
        else
            QMessageBox::closeEvent(event);
    }

private:
    bool m_bButtonsOnly;
};

}  // namespace

int CQtMessageBoxes::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    // A box over the main window before it is first shown stands on its own: as its parent
    // the hidden window would be made natively too early, and the window manager would
    // then place the window's inside, not its outside, where the program puts it.
    const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    CQtBox box(m_parent && m_parent->isVisible() ? m_parent.data() : nullptr, yesNo);
    box.setWindowTitle(QString::fromStdString(Utf8FromCp932(caption)));
    box.setText(QString::fromStdString(Utf8FromCp932(text)));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if (yesNo) {
        // No close button in the title bar either, where the window manager honours it.
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDCANCEL;  // Escape and the close button too
        }
    default: break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

void CQtMessageBoxes::MessageBeep(UINT /*type*/) { QApplication::beep(); }
