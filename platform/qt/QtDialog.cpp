/*
 * Builds a Qt dialog window from a dialog template and serves the dialog object's calls on its
 * controls. The constructor measures the font and maps each template control's dialog-unit
 * rectangle to pixels. It then creates the matching widget and records it by id in m_items. Every
 * later call looks its control up there and acts only when the widget is of a type it handles;
 * otherwise it does nothing or returns an empty value. Text crosses to the dialog object in code
 * page 932, with CR LF line ends for multi-line edits, and edit selections arrive as byte offsets
 * of that form. Clicks, Enter, Escape and the close button all go through Command, and EndDialog
 * ends a modal run or hides a modeless window.
 */
#include "platform/qt/QtDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "platform/Cp932.h"
#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/UpDownControl.h"

namespace {

// What an edit control holds when no limit is set.
constexpr int kDefaultEditLimit = 32767;

// The dialog object's strings are code page 932; widgets hold UTF-16, reached here through UTF-8.
QString FromCp932(const std::string& text) { return QString::fromStdString(Utf8FromCp932(text)); }

std::string ToCp932(const QString& text) { return Cp932FromUtf8(text.toStdString()); }

// Multi-line edits hold line feeds; the dialog object sees CR LF, as on the system the
// program comes from.
QString FromCrLf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QString ToCrLf(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

// The index in text (UTF-16 units) of the character at a byte offset of its code page 932
// form; with crlf each line feed counts as CR LF. An offset inside a character gives the
// character's start.
int IndexForByteOffset(const QString& text, int offset, bool crlf) {
    // The whole text is converted once, and the byte position walks it in step with the character
    // index.
    const std::string bytes = ToCp932(text);
    int index = 0;
    int counted = 0;
    size_t byte = 0;
    // Example with offset 2 over "a" followed by a double-byte character: "a" counts 1, the next
    // would need 1 + 2 > 2, so the loop stops at index 1, the start of that character. An offset
    // at or past the end returns text.size().
    while (index < text.size()) {
        // A surrogate pair is one character: it advances the index by two UTF-16 units but takes
        // the bytes of only one converted character.
        const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate();
        // Each character converts on its own, to one or two bytes ("?" when unmappable).
        const size_t width = byte + 1 < bytes.size() && IsLeadByte(static_cast<unsigned char>(bytes[byte])) ? 2 : 1;
        // With crlf a line feed counts as two bytes, because the caller's offsets are taken over
        // text where it is CR LF, while the converted bytes hold only the single LF byte.
        const int length = crlf && text[index] == QLatin1Char('\n') ? 2 : static_cast<int>(width);
        if (counted + length > offset) break;
        counted += length;
        byte += width;
        index += pair ? 2 : 1;
    }
    return index;
}

// Any negative index, or one past the count, appends: with 3 rows, -1 and 7 both give 3.
int ClampedRow(int index, int count) { return index < 0 || index > count ? count : index; }

}  // namespace

CQtDialog::CQtDialog(CDialog& dialog, const KestrelDialog& tpl, bool modal, QWidget* parent)
    : QDialog(parent), m_dialog(dialog), m_bModal(modal) {
    const QFontMetrics metrics(font());
    // The average over the Latin letters, rounded, as dialog units have always been measured.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Worked numbers: if the 52 letters measure 1352 pixels, the average is 52 and m_nBaseX is (52
    // + 1) / 2 = 26, so twice m_nBaseX is the average width MapDialogRect scales by. Both bases
    // are kept at least 1.
    m_nBaseX = std::max(1, (letters / 26 + 1) / 2);
    m_nBaseY = std::max(1, metrics.height());

    setWindowTitle(QString::fromUtf8(tpl.caption ? tpl.caption : ""));
    // The window takes the template's size in dialog units and cannot be resized.
    setFixedSize(MapDialogRect(0, 0, tpl.cx, tpl.cy).size());
    QWidget* previous = nullptr;
    for (size_t i = 0; i < tpl.controlCount; ++i) {
        const KestrelControl& control = tpl.controls[i];
        // previous is the last widget created, so an up-down control attaches to the control
        // placed just before it; a type that yields no widget leaves previous unchanged.
        QWidget* widget = CreateControl(control, previous);
        if (!widget) continue;
        QRect rect = MapDialogRect(control.x, control.y, control.cx, control.cy);
        // A drop-down list's template height includes the list that drops down.
        if (control.type == KCT_COMBOBOX) rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        if (control.style & KCS_DISABLED) widget->setEnabled(false);
        // Controls with a negative id are laid out but cannot be reached by id; a repeated id
        // keeps its first widget, since emplace does not replace an existing key.
        if (control.id >= 0) m_items.emplace(control.id, widget);
        previous = widget;
    }
    // The dialog object owns this window: it must outlive a parent destroyed first.
    if (parent) connect(parent, &QObject::destroyed, this, [this] { setParent(nullptr, windowFlags()); });
}

// Pops the override cursor if this window still holds one, so a dialog destroyed while busy does
// not leave the wait cursor showing.
CQtDialog::~CQtDialog() { SetWaitCursor(false); }

QRect CQtDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    // Edges are mapped, not sizes, so that controls that meet in units meet in pixels.
    const auto mapX = [this](int units) { return (units * m_nBaseX * 2 + 4) / 8; };
    const auto mapY = [this](int units) { return (units * m_nBaseY * 2 + 8) / 16; };
    // QRect's two-point form includes its bottom-right point, so the far edge is one pixel before
    // the next control's mapped start: cx = 10 at x = 0 spans pixels 0 to 64.
    return QRect(QPoint(mapX(x), mapY(y)), QPoint(mapX(x + cx) - 1, mapY(y + cy) - 1));
}

QWidget* CQtDialog::CreateControl(const KestrelControl& control, QWidget* previous) {
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    const int id = control.id;
    switch (control.type) {
    case KCT_STATIC: {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case KCT_ICON: {
        auto* label = new QLabel(this);
        // The icon is a square as large as the shorter side of the control's pixel rectangle.
        const QRect rect = MapDialogRect(control.x, control.y, control.cx, control.cy);
        const int side = std::min(rect.width(), rect.height());
        label->setPixmap(QApplication::windowIcon().pixmap(side, side));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case KCT_EDIT: {
        if (control.style & KCS_MULTILINE) {
            auto* edit = new QPlainTextEdit(FromCrLf(text), this);
            edit->setReadOnly((control.style & KCS_READONLY) != 0);
            // Tab moves the focus to the next control instead of being typed into the text.
            edit->setTabChangesFocus(true);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setVerticalScrollBarPolicy((control.style & KCS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
            return edit;
        }
        auto* edit = new QLineEdit(text, this);
        edit->setReadOnly((control.style & KCS_READONLY) != 0);
        // A new line edit starts with the same limit that LimitEditText restores for a limit of
        // zero or less.
        edit->setMaxLength(kDefaultEditLimit);
        // The number style accepts digits only; an empty text still passes the validator.
        if (control.style & KCS_NUMBER)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        return edit;
    }
    case KCT_BUTTON:
    case KCT_DEFBUTTON: {
        auto* button = new QPushButton(text, this);
        // Every button is auto-default, so Enter clicks the button holding the focus; when no
        // button has it, Enter clicks the template's default button.
        button->setAutoDefault(true);
        button->setDefault(control.type == KCT_DEFBUTTON);
        connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
        return button;
    }
    case KCT_CHECKBOX: {
        auto* box = new QCheckBox(text, this);
        // clicked comes from the user or click(), not from setCheckState, so SetCheck does not
        // report a command back to the dialog object.
        connect(box, &QCheckBox::clicked, this, [this, id] { Command(id); });
        return box;
    }
    case KCT_GROUPBOX: {
        // Behind the controls drawn inside it, which are the dialog's children too.
        auto* group = new QGroupBox(text, this);
        group->lower();
        return group;
    }
    case KCT_LISTBOX: {
        auto* list = new QListWidget(this);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Items keep the order InsertListItem gives them.
        list->setSortingEnabled(false);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy((control.style & KCS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
        return list;
    }
    case KCT_COMBOBOX: {
        auto* combo = new QComboBox(this);
        combo->setEditable((control.style & KCS_EDITABLE) != 0);
        // A text typed is the choice; it does not become an item of the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    case KCT_IPADDRESS:
        return new CIpAddressEdit(text, this);
    case KCT_UPDOWN:
        // If the control before is not a single-line edit, the up-down control is given a null
        // edit.
        return new CUpDownControl(dynamic_cast<QLineEdit*>(previous), this);
    default:
        // Unknown control types create nothing, and the constructor skips them without placing or
        // registering anything.
        return nullptr;
    }
}

// Ids that no created control registered give null, and every caller checks for that before use.
QWidget* CQtDialog::Item(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// The id is queued on the application object and delivered once control is back in the event loop.
// The QPointer drops the delivery if the window has been deleted by then, for example by the
// handler of an earlier command.
void CQtDialog::Command(int id) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window = QPointer<CQtDialog>(this), id] {
            if (window) window->m_dialog.OnCommand(id);
        },
        Qt::QueuedConnection);
}

void CQtDialog::closeEvent(QCloseEvent* event) {
    // The dialog object decides whether the window goes.
    event->ignore();
    Command(IDCANCEL);
}

int CQtDialog::RunModal() {
    // EndDialog may already have come from OnInitDialog.
    if (!m_bEnded) exec();
    // Returns the result given to EndDialog, or IDCANCEL if exec returned any other way.
    return m_bEnded ? m_nResult : IDCANCEL;
}

// A modal window records the result and leaves exec through done. A modeless one only hides,
// leaving m_bEnded false, and may be shown again.
void CQtDialog::EndDialog(int result) {
    m_nResult = result;
    if (m_bModal) {
        m_bEnded = true;
        done(result);
    } else {
        HideInPlace();
    }
}

void CQtDialog::HideInPlace() {
    // An explicit position keeps QDialog from centring the window when it is shown again.
    if (isVisible()) move(pos());
    hide();
}

void CQtDialog::ShowWindow(bool show) {
    if (show)
        this->show();
    else
        HideInPlace();
}

void CQtDialog::SetWindowText(const std::string& text) { setWindowTitle(FromCp932(text)); }

// The rectangle includes the window frame; right and bottom lie one past the last pixel, as left
// plus width.
CRect CQtDialog::GetWindowRect() const {
    const QRect r = frameGeometry();
    return CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CQtDialog::MoveWindow(int x, int y) {
    move(x, y);
    // After the move the window is raised above its siblings.
    raise();
}

// QApplication keeps a stack of override cursors; the flag makes this window push at most one and
// pop only the one it pushed, however often it is called.
void CQtDialog::SetWaitCursor(bool wait) {
    if (wait == m_bWaitCursor) return;
    m_bWaitCursor = wait;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The first matching widget type decides, so check boxes and push buttons both take the
// QAbstractButton branch; an id of no handled type is ignored.
void CQtDialog::SetItemText(int id, const std::string& text) {
    const QString value = FromCp932(text);
    if (auto* edit = ItemAs<QLineEdit>(id)) {
        edit->setText(value);
    } else if (auto* multi = ItemAs<QPlainTextEdit>(id)) {
        multi->setPlainText(FromCrLf(value));
    } else if (auto* button = ItemAs<QAbstractButton>(id)) {
        button->setText(value);
    } else if (auto* label = ItemAs<QLabel>(id)) {
        label->setText(value);
    } else if (auto* group = ItemAs<QGroupBox>(id)) {
        group->setTitle(value);
    } else if (auto* combo = ItemAs<QComboBox>(id)) {
        // A drop-down list shows only its items: the text selects the item that has it. An
        // editable one takes any text.
        if (combo->isEditable())
            combo->setEditText(value);
        else if (const int index = combo->findText(value, Qt::MatchExactly); index >= 0)
            combo->setCurrentIndex(index);
    }
}

// Multi-line text comes back with CR LF line ends; an unknown id or a widget of another type gives
// an empty string.
std::string CQtDialog::GetItemText(int id) const {
    if (const auto* edit = ItemAs<QLineEdit>(id)) return ToCp932(edit->text());
    if (const auto* multi = ItemAs<QPlainTextEdit>(id)) return ToCp932(ToCrLf(multi->toPlainText()));
    if (const auto* button = ItemAs<QAbstractButton>(id)) return ToCp932(button->text());
    if (const auto* label = ItemAs<QLabel>(id)) return ToCp932(label->text());
    if (const auto* group = ItemAs<QGroupBox>(id)) return ToCp932(group->title());
    if (const auto* combo = ItemAs<QComboBox>(id)) return ToCp932(combo->currentText());
    return std::string();
}

void CQtDialog::EnableItem(int id, bool enable) {
    if (QWidget* item = Item(id)) item->setEnabled(enable);
}

bool CQtDialog::IsItemEnabled(int id) const {
    const QWidget* item = Item(id);
    return item && item->isEnabled();
}

// 2 is the indeterminate state and any other nonzero value checks the box; only check boxes are
// affected.
void CQtDialog::SetCheck(int id, int check) {
    if (auto* box = ItemAs<QCheckBox>(id))
        box->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
}

// Mirrors SetCheck: 0 unchecked, 1 checked, 2 indeterminate, and 0 for any id that is not a check
// box.
int CQtDialog::GetCheck(int id) const {
    const auto* box = ItemAs<QCheckBox>(id);
    if (!box) return 0;
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CQtDialog::FocusItem(int id) {
    if (QWidget* item = Item(id)) item->setFocus(Qt::OtherFocusReason);
}

void CQtDialog::SetEditSel(int id, int start, int end) {
    // The anchor at start and the caret at end; a start of -1 only drops the selection.
    if (auto* edit = ItemAs<QLineEdit>(id)) {
        if (start < 0) {
            edit->deselect();
            return;
        }
        const QString text = edit->text();
        // Offsets are bytes of the code page 932 text. An end before start makes setSelection's
        // length negative, so the caret lands at end. Example: over "abc", start 1 and end -1
        // select "bc" with the caret after "c".
        const int from = IndexForByteOffset(text, start, false);
        const int to = end < 0 ? static_cast<int>(text.size()) : IndexForByteOffset(text, end, false);
        edit->setSelection(from, to - from);
    } else if (auto* multi = ItemAs<QPlainTextEdit>(id)) {
        QTextCursor cursor = multi->textCursor();
        if (start < 0) {
            cursor.clearSelection();
        } else {
            const QString text = multi->toPlainText();
            // Multi-line offsets count each line end as two bytes, matching the CR LF text that
            // GetItemText returns.
            cursor.setPosition(IndexForByteOffset(text, start, true));
            cursor.setPosition(end < 0 ? static_cast<int>(text.size()) : IndexForByteOffset(text, end, true),
                               QTextCursor::KeepAnchor);
        }
        // The cursor is a copy: the selection takes effect only when it is set back.
        multi->setTextCursor(cursor);
    }
}

void CQtDialog::ReplaceEditSel(int id, const std::string& text) {
    const QString value = FromCp932(text);
    if (auto* edit = ItemAs<QLineEdit>(id)) {
        // insert replaces the current selection, or inserts at the caret when nothing is selected,
        // and leaves the caret after the new text.
        edit->insert(value);
    } else if (auto* multi = ItemAs<QPlainTextEdit>(id)) {
        QTextCursor cursor = multi->textCursor();
        cursor.insertText(FromCrLf(value));
        // Setting the edited cursor back moves the visible caret to the end of the inserted text.
        multi->setTextCursor(cursor);
    }
}

void CQtDialog::ScrollEditCaret(int id) {
    // Only multi-line edits are scrolled here.
    if (auto* multi = ItemAs<QPlainTextEdit>(id)) multi->ensureCursorVisible();
}

void CQtDialog::LimitEditText(int id, int maxChars) {
    // A limit of zero or less restores the default; only single-line edits take a limit.
    if (auto* edit = ItemAs<QLineEdit>(id)) edit->setMaxLength(maxChars > 0 ? maxChars : kDefaultEditLimit);
}

// Returns the row the item went to, or -1 when the id is neither a list nor a combo box.
int CQtDialog::InsertListItem(int id, int index, const std::string& text) {
    if (auto* list = ItemAs<QListWidget>(id)) {
        const int row = ClampedRow(index, list->count());
        list->insertItem(row, FromCp932(text));
        return row;
    }
    if (auto* combo = ItemAs<QComboBox>(id)) {
        const int row = ClampedRow(index, combo->count());
        // QComboBox selects the first item it gets; a drop-down list starts with none, and
        // an editable one keeps the text it has.
        const bool none = combo->currentIndex() < 0;
        const QString typed = combo->currentText();
        combo->insertItem(row, FromCp932(text));
        // Example: an empty editable combo box holding the typed text "ab" gets its first item,
        // and Qt makes that item current and shows its text. The index is set back to -1, which
        // also clears the edit text, so "ab" is written back.
        if (none) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable()) combo->setEditText(typed);
        }
        return row;
    }
    return -1;
}

// Gives 0 for an id that is neither a list nor a combo box.
int CQtDialog::GetListCount(int id) const {
    if (const auto* list = ItemAs<QListWidget>(id)) return list->count();
    if (const auto* combo = ItemAs<QComboBox>(id)) return combo->count();
    return 0;
}

// An index outside the list, negative included, gives an empty string.
std::string CQtDialog::GetListText(int id, int index) const {
    if (const auto* list = ItemAs<QListWidget>(id)) {
        const QListWidgetItem* item = list->item(index);
        return item ? ToCp932(item->text()) : std::string();
    }
    if (const auto* combo = ItemAs<QComboBox>(id))
        return index >= 0 && index < combo->count() ? ToCp932(combo->itemText(index)) : std::string();
    return std::string();
}

void CQtDialog::SetListCurSel(int id, int index) {
    if (auto* list = ItemAs<QListWidget>(id)) {
        // Example: with 3 rows, -1 and 3 both leave the list with no selection and no current row.
        if (index < 0 || index >= list->count()) {
            list->clearSelection();
            list->setCurrentRow(-1);
            return;
        }
        list->setCurrentRow(index);
        list->scrollToItem(list->item(index));
    } else if (auto* combo = ItemAs<QComboBox>(id)) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

int CQtDialog::GetListCurSel(int id) const {
    if (const auto* list = ItemAs<QListWidget>(id)) {
        // The answer comes from the selection, not the current row, so a list whose current row is
        // unselected reports -1.
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }
    if (const auto* combo = ItemAs<QComboBox>(id)) return combo->currentIndex();
    return -1;
}

void CQtDialog::SetAddress(int id, DWORD address) {
    if (auto* ip = ItemAs<CIpAddressEdit>(id)) ip->SetAddress(address);
}

// Returns the field count the address edit reports and writes its value. A control of any other
// type writes 0 and returns 0; address must point to writable storage in both cases.
int CQtDialog::GetAddress(int id, DWORD* address) const {
    if (const auto* ip = ItemAs<CIpAddressEdit>(id)) {
        quint32 value = 0;
        const int fields = ip->GetAddress(&value);
        *address = value;
        return fields;
    }
    *address = 0;
    return 0;
}

void CQtDialog::SetUpDownRange(int id, int lower, int upper) {
    if (auto* upDown = ItemAs<CUpDownControl>(id)) upDown->SetRange(lower, upper);
}

std::unique_ptr<IDialogPort> CQtDialogFactory::CreateDialogWindow(CDialog& dialog, const KestrelDialog& tpl,
                                                                  bool modal) {
    // Widgets need the application object.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    // The window's parent is the factory's current parent, or null once that widget has been
    // destroyed, as QPointer tracks.
    return std::make_unique<CQtDialog>(dialog, tpl, modal, m_parent.data());
}
