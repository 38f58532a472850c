// The find bar of the Qt backend: a tool bar docked under the view, hidden until asked for.
// Enter and Shift+Enter in its field step to the next and previous match; Escape closes it.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "platform/FindBarPort.h"

class CQtFindBar : public QToolBar {
public:
    explicit CQtFindBar(QWidget* parent);

    void Show(IFindBarEvents& events, const CFindBarTexts& texts);
    // Hides the bar without telling the events.
    void Dismiss();
    void SetStatus(const std::string& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed();
    void Step(bool backward);
    void Close();

    IFindBarEvents* m_pEvents = nullptr;
    QLabel* m_label;
    QLineEdit* m_edit;
    QCheckBox* m_regex;
    QCheckBox* m_matchCase;
    QLabel* m_status;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_close;
};
