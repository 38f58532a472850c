// Message boxes of the Qt backend, modal with a nested event loop (socket notifications
// go on while a box is open). A Yes/No box ends only by Yes or No; an OK box also by
// Escape or its close button, with OK.
#pragma once

#include <QWidget>
#include <QPointer>

#include "platform/MessageBoxes.h"

class CQtMessageBoxes : public IMessageBoxes {
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    int MessageBox(const std::string& text, const std::string& caption, UINT type) override;
    void MessageBeep(UINT type) override;

private:
    QPointer<QWidget> m_parent;
};
