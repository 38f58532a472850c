#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QDialog>

CQtPlatform::CQtPlatform() = default;

CQtPlatform::~CQtPlatform() = default;

bool CQtPlatform::CreateMainWindow(CFrameWnd& frame, CWnd& view) {
    m_window = std::make_unique<CQtFrameWindow>(frame, view, m_paints);
    m_boxes.SetParent(m_window.get());
    m_dialogs.SetParent(m_window.get());
    m_common.SetParent(m_window.get());
    return true;
}

void CQtPlatform::Run() {
    // A window closed before the loop ran (from a box's nested loop at start-up) has
    // nothing left to wait for.
    if (m_window && !m_window->IsDestroyed()) QApplication::exec();
}

void CQtPlatform::CancelModalWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->isModal()) dialog->reject();
    }
}
