/*
 * Drives the find bar's widgets and reports the user's actions to an IFindBarEvents receiver. The
 * constructor builds the widgets once and leaves the bar hidden; Show binds a receiver, sets the
 * localized label and tips, and focuses the field. Edits and option toggles go through Changed,
 * the arrow actions and Enter through Step, and the close action and Escape through Close. All
 * three do nothing while no receiver is bound, so after Dismiss the bar stays silent. Texts are
 * converted between CP932 and Qt strings at each crossing.
 */
#include "platform/qt/QtFindBar.h"

#include <QKeyEvent>

#include "platform/Cp932.h"

namespace {

// Converts a CP932 string to a QString by way of UTF-8.
QString Ui(const std::string& cp932) { return QString::fromStdString(Utf8FromCp932(cp932)); }

}  // namespace

CQtFindBar::CQtFindBar(QWidget* parent)
    : QToolBar(parent),
      m_label(new QLabel(this)),
      m_edit(new QLineEdit(this)),
      m_regex(new QCheckBox(this)),
      m_matchCase(new QCheckBox(this)),
      m_status(new QLabel(this)) {
    setObjectName("findBar");
    setMovable(false);
    setFloatable(false);
    m_edit->setObjectName("findText");
    m_edit->setMinimumWidth(120);
    // Lets eventFilter see Enter and Escape in the field before QLineEdit handles them.
    m_edit->installEventFilter(this);
    m_status->setObjectName("findStatus");
    // Short marks with the options' names as tips: the bar fits the default window.
    m_regex->setText(".*");
    m_matchCase->setText("Aa");
    m_status->setMinimumWidth(90);
    // The result next to the text, so that a narrow window still shows it.
    addWidget(m_label);
    addWidget(m_edit);
    addWidget(m_status);
    m_previous = addAction(QString::fromUtf8("\u25B2"), this, [this] { Step(true); });
    m_next = addAction(QString::fromUtf8("\u25BC"), this, [this] { Step(false); });
    addWidget(m_regex);
    addWidget(m_matchCase);
    m_close = addAction(QString::fromUtf8("\u00D7"), this, [this] { Close(); });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(m_regex, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(m_matchCase, &QCheckBox::toggled, this, [this] { Changed(); });
    // Starts hidden, and only Show makes it visible.
    hide();
}

void CQtFindBar::Show(IFindBarEvents& events, const CFindBarTexts& texts) {
    m_pEvents = &events;
    m_label->setText(Ui(texts.label));
    m_regex->setToolTip(Ui(texts.regex));
    m_matchCase->setToolTip(Ui(texts.matchCase));
    m_previous->setToolTip(Ui(texts.previous));
    m_next->setToolTip(Ui(texts.next));
    m_close->setToolTip(Ui(texts.close));
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    // Opened again with the text it had: the search it names runs again.
    if (!m_edit->text().isEmpty()) Changed();
}

void CQtFindBar::Dismiss() {
    m_pEvents = nullptr;
    hide();
}

void CQtFindBar::SetStatus(const std::string& text) { m_status->setText(Ui(text)); }

// Sends the whole query on each change: the text converted back to CP932, plus both option states.
void CQtFindBar::Changed() {
    if (m_pEvents)
        m_pEvents->OnFindChanged(Cp932FromUtf8(m_edit->text().toStdString()), m_regex->isChecked(), m_matchCase->isChecked());
}

void CQtFindBar::Step(bool backward) {
    if (m_pEvents) m_pEvents->OnFindStep(backward);
}

void CQtFindBar::Close() {
    // The receiver is saved first because Dismiss clears it, so OnFindClosed comes after the bar
    // is already hidden and unbound.
    IFindBarEvents* events = m_pEvents;
    Dismiss();
    if (events) events->OnFindClosed();
}

bool CQtFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        // Returning true consumes the key, so the field never sees it; with Shift held the step
        // goes backward.
        case Qt::Key_Enter: Step((key->modifiers() & Qt::ShiftModifier) != 0); return true;
        case Qt::Key_Escape: Close(); return true;
        default: break;
        }
    }
    return QToolBar::eventFilter(watched, event);
}
