/*
 * Builds an address entry from four QLineEdits inside one frame. Each field's textEdited signal
 * goes to OnFieldEdited with the field's index, which caps the value at 255 and moves focus on
 * after a third digit, recording that move in m_nAdvancedTo. The frame filters every field's focus
 * and key events; eventFilter reads and clears m_nAdvancedTo on the next key press, so that only a
 * dot typed right after an automatic move is swallowed. SetAddress and GetAddress map the fields
 * to a 32-bit value, with the high byte first.
 */
#include "platform/qt/IpAddressEdit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int kFieldDigits = 3;
constexpr int kFieldMax = 255;
constexpr int kLastField = 3;

}  // namespace

CIpAddressEdit::CIpAddressEdit(const QString& rangeNotice, QWidget* parent) : QFrame(parent), m_rangeNotice(rangeNotice) {
    // One edit control to the eye: a sunken frame on the edit background, borderless fields.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    // A single validator, owned by the frame, is shared by all four fields: up to three digits, so
    // field text never holds a sign or a dot.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(kFieldDigits);
        field->setValidator(digits);
        // Routes each field's focus and key events through this frame's eventFilter before the
        // field handles them.
        field->installEventFilter(this);
        layout->addWidget(field, 1);
        m_fields[i] = field;
        const int index = static_cast<int>(i);
        // textEdited fires only for user edits, not for setText, so SetAddress and the cap in
        // OnFieldEdited do not call back into this handler.
        connect(field, &QLineEdit::textEdited, this, [this, index](const QString& text) { OnFieldEdited(index, text); });
    }
    // Focus given to the frame goes to the first field.
    setFocusProxy(m_fields[0]);
}

void CIpAddressEdit::SetAddress(quint32 address) {
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
}

int CIpAddressEdit::GetAddress(quint32* address) const {
    quint32 value = 0;
    int nonBlank = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = m_fields[i]->text();
        if (text.isEmpty()) continue;
        ++nonBlank;
        // The validator keeps the text to digits only; min still caps a value such as "300" at
        // 255, even though OnFieldEdited normally has already done so.
        value |= static_cast<quint32>(std::min(text.toInt(), kFieldMax)) << (24 - 8 * i);
    }
    if (address) *address = value;
    return nonBlank;
}

int CIpAddressEdit::IndexOf(const QObject* field) const {
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    // Returns -1 for any watched object that is not one of the four fields.
    return it == m_fields.end() ? -1 : static_cast<int>(it - m_fields.begin());
}

void CIpAddressEdit::FocusField(int index, bool atEnd) {
    QLineEdit* field = m_fields[static_cast<size_t>(index)];
    field->setFocus(Qt::OtherFocusReason);
    // With atEnd the caret goes after the text, so Backspace keeps deleting in the earlier field;
    // otherwise the whole number is selected, so typing replaces it.
    if (atEnd)
        field->end(false);
    else
        field->selectAll();
}

void CIpAddressEdit::OnFieldEdited(int index, const QString& text) {
    QLineEdit* field = m_fields[static_cast<size_t>(index)];
    // For example, typing "300" makes the field show 255, and the notice shows "300" in place of
    // %1.
    if (text.toInt() > kFieldMax) {
        // The field shows what the address will hold.
        field->setText(QString::number(kFieldMax));
        if (!m_rangeNotice.isEmpty())
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), m_rangeNotice.arg(text), field);
    }
    // Moves on only when the third digit is typed at the end of the field; editing inside a full
    // field, or in the last field, stays put.
    if (index < kLastField && field->text().size() == kFieldDigits && field->cursorPosition() == kFieldDigits) {
        FocusField(index + 1, false);
        // The FocusIn branch of eventFilter returns before it resets this value, so it survives
        // the focus change and reaches the next key press.
        m_nAdvancedTo = index + 1;
    }
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0) return QFrame::eventFilter(watched, event);
    QLineEdit* field = m_fields[static_cast<size_t>(index)];
    if (event->type() == QEvent::FocusIn) {
        // Coming from another control, the field's number is selected so that typing
        // replaces it; a click places the caret instead.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // FocusField's setFocus also arrives here, with OtherFocusReason, and selects; when moving
        // back, FocusField's end() call then replaces that selection with a caret.
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason) field->selectAll();
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    const bool justAdvanced = m_nAdvancedTo == index;
    // Every key press clears the mark, so only the very first key after an automatic move can be
    // swallowed.
    m_nAdvancedTo = -1;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Period) {
        // The dot that ends a three-digit field has already been taken by the move.
        if (!justAdvanced && index < kLastField && !field->text().isEmpty()) FocusField(index + 1, false);
        return true;
    }
    // Backspace in a field with text, or in the first field, goes through to the field as usual.
    if (key->key() == Qt::Key_Backspace && index > 0 && field->text().isEmpty()) {
        FocusField(index - 1, true);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
