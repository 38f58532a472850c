// An IPv4 address entry: four number fields with dots between them, framed as one edit
// control. The third digit of a field moves on to the next field, and a dot typed right
// after that move is swallowed, so that typing a whole address with its dots fills each
// field in turn; otherwise a dot in a field that holds a number moves on. Backspace in an
// empty field moves back. A field typed above 255 shows 255, with a notice.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <array>

class CIpAddressEdit : public QFrame {
public:
    // rangeNotice: the notice for a field typed above 255, "%1" standing for the number typed.
    explicit CIpAddressEdit(const QString& rangeNotice = QString(), QWidget* parent = nullptr);

    // The first field holds the high byte.
    void SetAddress(quint32 address);
    // Blank fields count as 0; returns the number of fields that are not blank.
    int GetAddress(quint32* address) const;
    // Field 0 to 3.
    QLineEdit* Field(int index) const { return m_fields[static_cast<size_t>(index)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOf(const QObject* field) const;
    void FocusField(int index, bool atEnd);
    void OnFieldEdited(int index, const QString& text);

    QString m_rangeNotice;
    std::array<QLineEdit*, 4> m_fields{};
    // The field the third digit of the one before has just moved to; -1 once a key
    // reaches a field after that.
    int m_nAdvancedTo = -1;
};
