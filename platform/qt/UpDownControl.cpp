/*
 * Builds an up-down control from two auto-repeating arrow buttons stacked with no margins or
 * spacing. Their clicks and the buddy's Up and Down keys, caught by an event filter on the buddy,
 * all go through Step, which rewrites the buddy's text.
 */
#include "platform/qt/UpDownControl.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Not a tab stop: the buddy takes the keys.
    button->setFocusPolicy(Qt::NoFocus);
    // Ignored size policies let the layout share the control's height between the two buttons,
    // whatever their own size hints.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return button;
}

}  // namespace

CUpDownControl::CUpDownControl(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_up(ArrowButton(Qt::UpArrow, this)),
      m_down(ArrowButton(Qt::DownArrow, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    if (m_buddy) m_buddy->installEventFilter(this);
}

void CUpDownControl::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
}

void CUpDownControl::Step(int delta) {
    if (!m_buddy) return;
    // Working in long long keeps from + step clear of int overflow when the text or a bound sits
    // at the edge of int.
    const long long low = std::min(m_lower, m_upper);
    const long long high = std::max(m_lower, m_upper);
    bool whole = false;
    const long long current = m_buddy->text().trimmed().toLongLong(&whole);
    // Text that is not a whole number steps from the lower end: with the default range 0..100, an
    // empty buddy becomes 1 after Up.
    const long long from = whole ? current : m_lower;
    // A reversed range such as 100..0 flips the sign, so Up on 50 gives 49, clamped into 0..100.
    const long long step = m_lower <= m_upper ? delta : -delta;
    m_buddy->setText(QString::number(std::clamp(from + step, low, high)));
}

bool CUpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the key from reaching the line edit itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
