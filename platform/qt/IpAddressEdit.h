// An IPv4 address entry: four number fields with dots between them, framed as one edit
// control. Typing a dot, or the third digit, moves on to the next field; Backspace in an
// empty field moves back. Fields take up to three digits; a field above 255 reads as 255.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <array>

class CIpAddressEdit : public QFrame {
public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);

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

    std::array<QLineEdit*, 4> m_fields{};
};
