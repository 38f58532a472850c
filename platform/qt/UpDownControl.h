// An up-down control: two small arrow buttons that step the whole number in their buddy
// edit by one within a range; the Up and Down keys in the buddy do the same. The number
// is written back in plain decimal.
#pragma once

#include <QLineEdit>
#include <QToolButton>

class CUpDownControl : public QWidget {
public:
    // buddy may be null: the arrows then do nothing.
    CUpDownControl(QLineEdit* buddy, QWidget* parent);

    // A range whose lower end is above its upper end turns the arrows round.
    void SetRange(int lower, int upper);
    void Step(int delta);
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_lower = 0;
    int m_upper = 100;
};
