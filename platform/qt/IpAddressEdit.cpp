#include "platform/qt/IpAddressEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace {

constexpr int kFieldDigits = 3;
constexpr int kFieldMax = 255;

}  // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QFrame(parent) {
    // One edit control to the eye: a sunken frame on the edit background, borderless fields.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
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
        field->installEventFilter(this);
        layout->addWidget(field, 1);
        m_fields[i] = field;
        const int index = static_cast<int>(i);
        connect(field, &QLineEdit::textEdited, this, [this, index, field](const QString& text) {
            if (index < 3 && text.size() == kFieldDigits && field->cursorPosition() == kFieldDigits)
                FocusField(index + 1, false);
        });
    }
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
        value |= static_cast<quint32>(std::min(text.toInt(), kFieldMax)) << (24 - 8 * i);
    }
    if (address) *address = value;
    return nonBlank;
}

int CIpAddressEdit::IndexOf(const QObject* field) const {
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    return it == m_fields.end() ? -1 : static_cast<int>(it - m_fields.begin());
}

void CIpAddressEdit::FocusField(int index, bool atEnd) {
    QLineEdit* field = m_fields[static_cast<size_t>(index)];
    field->setFocus(Qt::OtherFocusReason);
    if (atEnd)
        field->end(false);
    else
        field->selectAll();
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0 || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QLineEdit* field = m_fields[static_cast<size_t>(index)];
    if (key->key() == Qt::Key_Period) {
        // A dot right after an automatic move (three digits typed) must not skip a field.
        if (index < 3 && !field->text().isEmpty()) FocusField(index + 1, false);
        return true;
    }
    if (key->key() == Qt::Key_Backspace && index > 0 && field->text().isEmpty()) {
        FocusField(index - 1, true);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
