#include "platform/qt/QtPlatform.h"

#include <QApplication>

CQtPlatform::CQtPlatform() : m_loop(m_paints) {}

CQtPlatform::~CQtPlatform() = default;

bool CQtPlatform::CreateMainWindow(CFrameWnd& frame, CWnd& view) {
    m_window = std::make_unique<CQtFrameWindow>(frame, view, m_paints);
    m_boxes.SetParent(m_window.get());
    m_dialogs.SetParent(m_window.get());
    m_common.SetParent(m_window.get());
    return true;
}

void CQtPlatform::Run() { QApplication::exec(); }
