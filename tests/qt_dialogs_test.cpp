// The Qt dialogs, common dialogs and clipboard: dialogs built from the program's
// templates, their controls as the dialog objects see them (code page 932), the IP address
// and up-down controls, how clicks and keys reach the dialog object, and modal runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/IpAddress.h"
#include "platform/Cp932.h"
#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtCommonDialogs.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/UpDownControl.h"
#include "res/Resources.h"

namespace {

// Converts a UTF-8 literal to the code page 932 bytes that the dialog object reads and writes, so
// these tests compare dialog texts against those bytes and not against UTF-8.
std::string Sjis(const char* utf8) { return Cp932FromUtf8(utf8); }

// Runs the calls the dialog window queued for the dialog object.
void DeliverQueued() { QCoreApplication::sendPostedEvents(); }

// Sends only a key press with no modifiers and no matching release, and sends it synchronously, so
// the widget has handled the key by the time this returns.
void Press(QWidget* target, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// Types into whichever widget has the focus, as the keyboard would.
void Type(const QString& text) {
    // Only digits and '.' are meant here; any other character would get a key code counted from
    // Key_0 by its offset from '0'.
    for (const QChar c : text) {
        // For example '7' gives Qt::Key_0 + 7, which is Qt::Key_7. The character itself also goes
        // in the event text, for widgets that read the text and not the key code.
        const int key = c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - '0');
        // The focus widget is looked up again for each character, so once a field hands the focus
        // on, the next key goes to the new field.
        Press(QApplication::focusWidget(), key, QString(c));
    }
}

// A dialog object that records every command id it receives, in order, and then runs an optional
// hook. It does not call the base OnCommand unless a hook does, so by default OK and Cancel leave
// the dialog running.
class CRecordingDialog : public CDialog {
public:
    using CDialog::CDialog;

    // Records the id before the hook runs, so a hook that destroys the window still leaves its
    // command in the record.
    void OnCommand(int id) override {
        commands.push_back(id);
        if (onCommand) onCommand(*this, id);
    }
    // The hook runs before the base initialisation, so a hook can end the dialog before its run
    // starts, as EndDialogBeforeTheRunEndsItAtOnce needs.
    BOOL OnInitDialog() override {
        if (onInit) onInit(*this);
        return CDialog::OnInitDialog();
    }

    // Every id passed to OnCommand, duplicates included, in the order the calls arrived.
    std::vector<int> commands;
    // Optional; when empty the command is only recorded.
    std::function<void(CDialog&, int)> onCommand;
    // Optional; when empty, initialisation is the base class's alone.
    std::function<void(CDialog&)> onInit;
};

// The default handling: OK and Cancel end the dialog.
void EndsOnOkAndCancel(CDialog& dialog, int id) { dialog.CDialog::OnCommand(id); }

// Reaches the Qt window behind a dialog object through its port. The dialog must have a window at
// that point, after Create or inside DoModal.
CQtDialog& WindowOf(const CDialog& dialog) { return *dynamic_cast<CQtDialog*>(dialog.Port()); }

// Members are declared with the dialog last, so it is destroyed before the resources and the
// factory that created it.
class QtDialogTest : public ::testing::Test {
protected:
    // The modeless dialog of a template, shown.
    CQtDialog& Open(unsigned templateId) {
        // Replaces any dialog that an earlier Open made in the same test.
        m_dialog = std::make_unique<CRecordingDialog>(m_factory, m_resources, templateId);
        // This is EXPECT and not ASSERT because the function returns a reference, and a gtest
        // ASSERT cannot return from it.
        EXPECT_TRUE(m_dialog->Create());
        CQtDialog& window = WindowOf(*m_dialog);
        // Shown, so that the focus and visibility checks in the tests hold.
        window.ShowWindow(true);
        return window;
    }

    CResources m_resources;
    CQtDialogFactory m_factory;
    std::unique_ptr<CRecordingDialog> m_dialog;
};

// --- built from the templates ---

class TemplateTest : public QtDialogTest, public ::testing::WithParamInterface<unsigned> {};

// Walks each control of the template and checks the widget the window made for it: its kind,
// whether it is enabled, its style flags and, for some kinds, its text.
TEST_P(TemplateTest, EveryControlByIdWithItsKindStateAndText) {
    const KestrelDialog* tpl = m_resources.FindDialog(GetParam());
    ASSERT_NE(tpl, nullptr);
    CQtDialog& window = Open(GetParam());
    // The caption is compared as UTF-8 turned into a QString, while item texts further down are
    // compared as code page 932.
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(tpl->caption));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    for (size_t i = 0; i < tpl->controlCount; ++i) {
        const KestrelControl& c = tpl->controls[i];
        // Controls with a negative id are not looked up by id, so they are skipped.
        if (c.id < 0) continue;
        SCOPED_TRACE(c.id);
        QWidget* item = window.Item(c.id);
        ASSERT_NE(item, nullptr);
        // Each control must lie wholly inside the dialog's own rectangle.
        EXPECT_TRUE(window.rect().contains(item->geometry()));
        // A control starts disabled exactly when its template style has KCS_DISABLED.
        EXPECT_EQ(window.IsItemEnabled(c.id), (c.style & KCS_DISABLED) == 0);
        switch (c.type) {
        case KCT_EDIT:
            // A multi-line edit becomes a QPlainTextEdit, and KCS_READONLY carries over to it; a
            // single-line edit becomes a QLineEdit.
            if (c.style & KCS_MULTILINE) {
                auto* edit = dynamic_cast<QPlainTextEdit*>(item);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->isReadOnly(), (c.style & KCS_READONLY) != 0);
            } else {
                EXPECT_NE(dynamic_cast<QLineEdit*>(item), nullptr);
            }
            break;
        case KCT_BUTTON:
        case KCT_DEFBUTTON: {
            auto* button = dynamic_cast<QPushButton*>(item);
            ASSERT_NE(button, nullptr);
            // Only the KCT_DEFBUTTON control is the default button, the one that Enter clicks.
            EXPECT_EQ(button->isDefault(), c.type == KCT_DEFBUTTON);
            break;
        }
        case KCT_CHECKBOX: EXPECT_NE(dynamic_cast<QCheckBox*>(item), nullptr); break;
        case KCT_LISTBOX: EXPECT_NE(dynamic_cast<QListWidget*>(item), nullptr); break;
        case KCT_COMBOBOX: {
            auto* combo = dynamic_cast<QComboBox*>(item);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->isEditable(), (c.style & KCS_EDITABLE) != 0);
            break;
        }
        case KCT_IPADDRESS: EXPECT_NE(dynamic_cast<CIpAddressEdit*>(item), nullptr); break;
        case KCT_UPDOWN: EXPECT_NE(dynamic_cast<CUpDownControl*>(item), nullptr); break;
        case KCT_STATIC: EXPECT_NE(dynamic_cast<QLabel*>(item), nullptr); break;
        // Any control kind not listed above fails the test instead of passing unchecked.
        default: ADD_FAILURE() << "unexpected control type " << c.type;
        }
        // The text is compared only for these kinds; lists, combos, labels, IP and up-down
        // controls are not checked here.
        if (c.type == KCT_EDIT || c.type == KCT_BUTTON || c.type == KCT_DEFBUTTON || c.type == KCT_CHECKBOX) {
            EXPECT_EQ(window.GetItemText(c.id), Cp932FromUtf8(c.text));
        }
    }
}

// Each template id runs the whole walk above as its own test case.
INSTANTIATE_TEST_SUITE_P(Templates, TemplateTest, ::testing::Values(100u, 131u, 134u, 135u, 136u, 138u, 139u, 140u, 141u, 170u));

// Qt paints a widget's children in the order they were created, so a group box at index 0 is
// painted under every other control.
TEST_F(QtDialogTest, GroupBoxLiesBehindEveryOtherControl) {
    CQtDialog& window = Open(138);
    const QList<QGroupBox*> groups = window.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groups.size(), 1);
    // Index 0 among the window's children means it was created first.
    EXPECT_EQ(window.children().indexOf(groups.first()), 0);
    // The controls inside it are the dialog's own.
    EXPECT_EQ(window.Item(1025)->parentWidget(), &window);
    // Control 1025 is a direct child of the window, yet its rectangle lies inside the group box's
    // rectangle.
    EXPECT_TRUE(groups.first()->geometry().contains(window.Item(1025)->geometry()));
}

// --- texts in code page 932 ---

TEST_F(QtDialogTest, JapaneseTextRoundTripsThroughAnEdit) {
    // The same text must come back from the widget as Unicode and from GetItemText as the code
    // page 932 bytes that went in.
    CQtDialog& window = Open(138);
    const std::string text = Sjis("ファイル名テスト①.abs");
    window.SetItemText(1020, text);
    EXPECT_EQ(dynamic_cast<QLineEdit*>(window.Item(1020))->text(), QString::fromUtf8("ファイル名テスト①.abs"));
    EXPECT_EQ(window.GetItemText(1020), text);
}

// The limit counts characters and not bytes. "あいうえ" is 8 bytes in code page 932, and a limit of 3
// keeps "あいう", which is 6 bytes.
TEST_F(QtDialogTest, EditLimitCountsCharacters) {
    CQtDialog& window = Open(138);
    window.LimitEditText(1020, 3);
    // Selecting 0 to -1 selects everything, so the replacement takes the place of the whole text.
    window.SetEditSel(1020, 0, -1);
    window.ReplaceEditSel(1020, Sjis("あいうえ"));
    EXPECT_EQ(window.GetItemText(1020), Sjis("あいう"));
}

// Each CR LF pair becomes one line break in the widget, giving two blocks, and reading the text
// back restores the CR LF.
TEST_F(QtDialogTest, MultiLineEditHasCrLfLineEnds) {
    CQtDialog& window = Open(138);
    window.SetItemText(1030, Sjis("一行目\r\n二行目"));
    auto* edit = dynamic_cast<QPlainTextEdit*>(window.Item(1030));
    EXPECT_EQ(edit->blockCount(), 2);
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("一行目\n二行目"));
    EXPECT_EQ(window.GetItemText(1030), Sjis("一行目\r\n二行目"));
}

// Each line is inserted at offset 0 with an empty selection, so the line added last ends up first.
TEST_F(QtDialogTest, StatusLinesArePrependedAtTheTop) {
    CQtDialog& window = Open(138);
    for (const char* line : {"ダウンロード成功！\r\n", "リセット成功！\r\n"}) {
        window.SetEditSel(1030, 0, 0);
        window.ReplaceEditSel(1030, Sjis(line));
        window.ScrollEditCaret(1030);
    }
    EXPECT_EQ(window.GetItemText(1030), Sjis("リセット成功！\r\nダウンロード成功！\r\n"));
}

// start and end are byte offsets into the code page 932 form of text, and selected is the UTF-8
// text the widget should then show as selected.
struct SelectionCase {
    const char* name;
    int id;
    const char* text;  // as the user typed it
    int start;
    int end;
    const char* selected;
};

// 1020 is a single-line edit, 1030 a multi-line one.
const SelectionCase kSelectionCases[] = {
    {"SingleBytes", 1020, "abあいc", 0, 2, "ab"},
    {"DoubleByteCharacters", 1020, "abあいc", 2, 6, "あい"},
    {"MinusOneIsTheEnd", 1020, "abあいc", 4, -1, "いc"},
    {"OffsetInsideACharacterTakesItsStart", 1020, "abあいc", 3, 4, "あ"},
    {"UnmappableCharacterIsOneByte", 1020, "😀あ", 1, 3, "あ"},
    {"CrLfIsTwoBytes", 1030, "ab\nあc", 4, 6, "あ"},
    {"AcrossLines", 1030, "ab\nc", 1, 5, "b\nc"},
};

class SelectionTest : public QtDialogTest, public ::testing::WithParamInterface<SelectionCase> {};

// The text goes straight into the widget, bypassing SetItemText, so only the mapping from byte
// offsets to characters in SetEditSel is tested. In "abあいc", a is byte 0, b is 1, あ is 2–3, い is
// 4–5 and c is 6. A line break counts as the two bytes of CR LF: in "ab\nc", c sits at byte 4, so
// 1 to 5 selects "b\nc".
TEST_P(SelectionTest, ByteOffsetsSelectCharacters) {
    const SelectionCase& c = GetParam();
    CQtDialog& window = Open(138);
    QString selected;
    // The single-line and multi-line edits read their selection through different Qt calls, so the
    // control's kind picks the branch.
    if (auto* edit = dynamic_cast<QLineEdit*>(window.Item(c.id))) {
        edit->setText(QString::fromUtf8(c.text));
        window.SetEditSel(c.id, c.start, c.end);
        selected = edit->selectedText();
    } else {
        auto* multi = dynamic_cast<QPlainTextEdit*>(window.Item(c.id));
        multi->setPlainText(QString::fromUtf8(c.text));
        window.SetEditSel(c.id, c.start, c.end);
        // The plain-text form of the selection gives a line break as "\n", matching the expected
        // UTF-8.
        selected = multi->textCursor().selection().toPlainText();
    }
    EXPECT_EQ(selected, QString::fromUtf8(c.selected));
}

// The case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Edits, SelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes 2 to 6 cover "あい", and the single character 漢 takes their place, leaving "ab漢c".
TEST_F(QtDialogTest, ReplaceSelectionReplacesTheSelectedCharacters) {
    CQtDialog& window = Open(138);
    window.SetItemText(1020, Sjis("abあいc"));
    window.SetEditSel(1020, 2, 6);
    window.ReplaceEditSel(1020, Sjis("漢"));
    EXPECT_EQ(window.GetItemText(1020), Sjis("ab漢c"));
}

// Each setter is read back through the window, and for the check box through the QCheckBox itself.
// The focus check works because Open showed the window.
TEST_F(QtDialogTest, ChecksEnablingAndFocus) {
    CQtDialog& window = Open(138);
    window.SetCheck(1016, 1);
    EXPECT_EQ(window.GetCheck(1016), 1);
    EXPECT_TRUE(dynamic_cast<QCheckBox*>(window.Item(1016))->isChecked());
    window.SetCheck(1016, 0);
    EXPECT_EQ(window.GetCheck(1016), 0);
    window.EnableItem(1024, false);
    EXPECT_FALSE(window.IsItemEnabled(1024));
    window.FocusItem(1025);
    EXPECT_EQ(window.focusWidget(), window.Item(1025));
}

// --- list boxes and drop-down lists ---

struct ListCase {
    // The template that holds the list.
    const char* name;
    unsigned templateId;
    // The list's control id inside that template.
    int id;
};

class ListTest : public QtDialogTest, public ::testing::WithParamInterface<ListCase> {};

// The inserts run as follows: -1 appends to the empty list at index 0; index 0 puts #1 before #2;
// index 9 is past the end and lands at 2; index 2 pushes #4 to 3. That leaves #1 to #4 in order.
// Reading past the end gives "".
TEST_P(ListTest, ItemsStayWhereInsertedAndSelectionStartsEmpty) {
    const ListCase& c = GetParam();
    CQtDialog& window = Open(c.templateId);
    EXPECT_EQ(window.InsertListItem(c.id, -1, Sjis("ボード#2")), 0);
    EXPECT_EQ(window.InsertListItem(c.id, 0, Sjis("ボード#1")), 0);
    EXPECT_EQ(window.InsertListItem(c.id, 9, Sjis("ボード#4")), 2);
    EXPECT_EQ(window.InsertListItem(c.id, 2, Sjis("ボード#3")), 2);
    ASSERT_EQ(window.GetListCount(c.id), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(window.GetListText(c.id, i), Sjis(("ボード#" + std::to_string(i + 1)).c_str()));
    EXPECT_EQ(window.GetListText(c.id, 4), "");
    EXPECT_EQ(window.GetListCurSel(c.id), -1);
    window.SetListCurSel(c.id, 2);
    EXPECT_EQ(window.GetListCurSel(c.id), 2);
    window.SetListCurSel(c.id, -1);
    EXPECT_EQ(window.GetListCurSel(c.id), -1);
}

// The same calls are run against a list box, a drop-down list and an editable list.
INSTANTIATE_TEST_SUITE_P(Lists, ListTest,
                         ::testing::Values(ListCase{"ListBox", 135, 1018}, ListCase{"DropDownList", 136, 1019},
                                           ListCase{"EditableList", 170, 1201}),
                         [](const auto& info) { return std::string(info.param.name); });

// An editable list takes any text, keeps it while items are added and gives back what is
// shown; a drop-down list shows only its items.
TEST_F(QtDialogTest, EditableListTakesAnyTextAndADropDownListOnlyItsItems) {
    // Text set before any item exists survives the insert, choosing item 0 replaces it with that
    // item's text, and text set later replaces the item text.
    CQtDialog& window = Open(170);
    window.SetItemText(1201, Sjis("/tmp/ボード-if00"));
    window.InsertListItem(1201, -1, "/dev/ttyUSB0");
    EXPECT_EQ(window.GetItemText(1201), Sjis("/tmp/ボード-if00"));
    window.SetListCurSel(1201, 0);
    EXPECT_EQ(window.GetItemText(1201), "/dev/ttyUSB0");
    window.SetItemText(1201, "/dev/ttyS7");
    EXPECT_EQ(window.GetItemText(1201), "/dev/ttyS7");

    // Control 1205 is a drop-down list. Setting text that matches an item selects that item, here
    // index 1, and text that matches no item leaves the shown item as it was.
    for (const char* item : {"1", "2"}) window.InsertListItem(1205, -1, item);
    window.SetItemText(1205, "2");
    EXPECT_EQ(window.GetListCurSel(1205), 1);
    window.SetItemText(1205, "3");
    EXPECT_EQ(window.GetItemText(1205), "2");
}

// --- the IP address control ---

TEST_F(QtDialogTest, IpAddressThroughTheDialog) {
    // The top byte of the address goes to field 0: 0xC0 is 192, 0xA8 is 168, 0x0A is 10 and 0x01
    // is 1. GetAddress returns 4 because no field is blank.
    CQtDialog& window = Open(134);
    window.SetAddress(1015, 0xC0A80A01);
    DWORD address = 0;
    EXPECT_EQ(window.GetAddress(1015, &address), 4);
    EXPECT_EQ(address, 0xC0A80A01u);
    auto* ip = dynamic_cast<CIpAddressEdit*>(window.Item(1015));
    EXPECT_EQ(ip->Field(0)->text(), "192");
    EXPECT_EQ(ip->Field(3)->text(), "1");
}

// nonBlank is the count GetAddress should return, and address is the value it should write, where
// a blank field counts as 0 and a number above 255 reads as 255. For example "172", "", "5", ""
// gives 0xAC000500 and a count of 2.
struct AddressCase {
    const char* name;
    const char* fields[4];
    int nonBlank;
    quint32 address;
};

const AddressCase kAddressCases[] = {
    {"AllFields", {"10", "0", "255", "7"}, 4, 0x0A00FF07},
    {"BlankFieldsAreZero", {"172", "", "5", ""}, 2, 0xAC000500},
    {"AllBlank", {"", "", "", ""}, 0, 0},
    {"AboveMaxReadsAs255", {"300", "1", "999", "256"}, 4, 0xFF01FFFF},
};

// Uses the control on its own, with no dialog around it.
class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, FieldsReadAsAnAddress) {
    CIpAddressEdit ip;
    for (int i = 0; i < 4; ++i) ip.Field(i)->setText(GetParam().fields[i]);
    // Starts at 1, so the AllBlank case shows that GetAddress writes 0 and does not leave the old
    // value.
    quint32 address = 1;
    EXPECT_EQ(ip.GetAddress(&address), GetParam().nonBlank);
    EXPECT_EQ(address, GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(IpAddress, AddressTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keystrokes into the control as a dialog opens it: the first field has the focus with
// its number selected.
struct TypingCase {
    // Reused as the test's name.
    const char* name;
    const char* shown;  // the address the dialog shows first; null: blank fields
    const char* keys;   // digits and dots; "<" is Backspace
    const char* fields[4];
    quint32 address;
    // The tooltip expected after typing: the control's format string with the typed number put in.
    const char* notice;  // the range notice shown, or null
};

// For example, "123..4": three digits fill field 0 and move on, the first dot is swallowed because
// it ends the field just left, and the second dot, typed into the empty field 1, changes nothing.
// For "12.<<" the dot moves to field 1, the first Backspace in that empty field moves back, and
// the second deletes the 2. For "999.1" the field shows 255, moves on as if full, and the dot
// after that move is swallowed.
const TypingCase kTypingCases[] = {
    // A dot right after the third digit's move is the dot that ended that field.
    {"ThreeDigitsThenDot", "127.0.0.1", "127.100.20.3", {"127", "100", "20", "3"}, 0x7F641403, nullptr},
    {"FullFieldsOverOldNumbers", "10.1.2.3", "192.168.1.10", {"192", "168", "1", "10"}, 0xC0A8010A, nullptr},
    {"NoDotsNeededAfterThreeDigits", "0.0.0.0", "255255255255", {"255", "255", "255", "255"}, 0xFFFFFFFF, nullptr},
    {"ShortFieldsMoveOnByDot", nullptr, "1.2.3.4", {"1", "2", "3", "4"}, 0x01020304, nullptr},
    {"OnlyOneDotIsSwallowed", nullptr, "123..4", {"123", "4", "", ""}, 0x7B040000, nullptr},
    {"DotInAnEmptyFieldStays", nullptr, ".7", {"7", "", "", ""}, 0x07000000, nullptr},
    {"FourthDigitGoesOn", nullptr, "1234", {"123", "4", "", ""}, 0x7B040000, nullptr},
    {"AboveMaxShows255", "127.0.0.1", "1.2.3.300", {"1", "2", "3", "255"}, 0x010203FF, "300 > 255"},
    {"AboveMaxMovesOnAsFull", nullptr, "999.1", {"255", "1", "", ""}, 0xFF010000, "999 > 255"},
    {"BackspaceInAnEmptyFieldMovesBack", nullptr, "12.<<", {"1", "", "", ""}, 0x01000000, nullptr},
};

// The control is shown and activated, and events are processed so the activation arrives before
// the focus is set. The ASSERT then confirms that giving the control the focus lands on its first
// field, as each case assumes.
class IpTypingTest : public ::testing::TestWithParam<TypingCase> {
protected:
    void SetUp() override {
        if (GetParam().shown) m_ip.SetAddress(ParseIPAddress(GetParam().shown));
        m_ip.show();
        m_ip.activateWindow();
        QCoreApplication::processEvents();
        m_ip.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), m_ip.Field(0));
    }
    // %1 takes the typed number, so typing 300 shows "300 > 255".
    CIpAddressEdit m_ip{QStringLiteral("%1 > 255")};
};

TEST_P(IpTypingTest, KeystrokesFillTheFields) {
    // QToolTip is shared by the whole application, so a notice left over from an earlier case is
    // hidden first.
    QToolTip::hideText();
    for (const char* c = GetParam().keys; *c; ++c) {
        if (*c == '<')
            Press(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            Type(QString(QLatin1Char(*c)));
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m_ip.Field(i)->text(), GetParam().fields[i]) << "field " << i;
    quint32 address = 0;
    m_ip.GetAddress(&address);
    EXPECT_EQ(address, GetParam().address);
    // A case with no notice expects no tooltip at all.
    if (GetParam().notice)
        EXPECT_EQ(QToolTip::text(), GetParam().notice);
    else
        EXPECT_FALSE(QToolTip::isVisible());
}

INSTANTIATE_TEST_SUITE_P(IpAddress, IpTypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the up-down control ---

struct StepCase {
    // Used as the test's name.
    const char* name;
    // When false the control keeps its default range, which the first two cases expect to be 0 to
    // 100.
    bool setRange;
    int lower;
    int upper;
    const char* start;
    // Up-arrow clicks, done before any downs.
    int ups;
    int downs;
    // The buddy's text after all the clicks.
    const char* expected;
};

const StepCase kStepCases[] = {
    {"DefaultRangeEndsAt100", false, 0, 0, "99", 3, 0, "100"},
    {"DefaultRangeStartsAt0", false, 0, 0, "1", 0, 3, "0"},
    {"StepsWithinTheRange", true, 1, 3, "1", 1, 0, "2"},
    {"StopsAtTheUpperEnd", true, 1, 3, "3", 2, 0, "3"},
    {"StopsAtTheLowerEnd", true, 1, 3, "2", 0, 5, "1"},
    {"OutOfRangeIsPulledIn", true, 1, 3, "50", 0, 1, "3"},
    {"NoNumberStartsFromTheLowerEnd", true, 5, 9, "abc", 1, 0, "6"},
    {"PlainDecimal", true, 0, 5000, "999", 1, 0, "1000"},
    {"ReversedRangeTurnsTheArrowsRound", true, 10, 0, "5", 1, 0, "4"},
};

class StepTest : public QtDialogTest, public ::testing::WithParamInterface<StepCase> {};

// In template 131, edit 1002 is the buddy that up-down control 1003 steps.
TEST_P(StepTest, ArrowsStepTheBuddy) {
    const StepCase& c = GetParam();
    CQtDialog& window = Open(131);
    if (c.setRange) window.SetUpDownRange(1003, c.lower, c.upper);
    window.SetItemText(1002, c.start);
    auto* upDown = dynamic_cast<CUpDownControl*>(window.Item(1003));
    for (int i = 0; i < c.ups; ++i) upDown->UpButton()->click();
    for (int i = 0; i < c.downs; ++i) upDown->DownButton()->click();
    EXPECT_EQ(window.GetItemText(1002), c.expected);
}

INSTANTIATE_TEST_SUITE_P(UpDown, StepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Arrow keys in edit 1010 step it within 1011's range of 10 to 20: 15 goes to 16, 17, then back to
// 16. Edit 1002, the other up-down's buddy, stays at 5.
TEST_F(QtDialogTest, ArrowKeysInTheBuddyStepOnlyIt) {
    CQtDialog& window = Open(131);
    window.SetUpDownRange(1011, 10, 20);
    window.SetItemText(1002, "5");
    window.SetItemText(1010, "15");
    Press(window.Item(1010), Qt::Key_Up);
    Press(window.Item(1010), Qt::Key_Up);
    Press(window.Item(1010), Qt::Key_Down);
    EXPECT_EQ(window.GetItemText(1010), "16");
    EXPECT_EQ(window.GetItemText(1002), "5");
}

// --- clicks and keys reach the dialog object ---

struct CommandCase {
    // Used as the test's name.
    const char* name;
    // Works on the shown window as the user would.
    std::function<void(CQtDialog&)> act;
    // The one command id the dialog object should receive.
    int command;
};

// Escape and the close button both arrive as IDCANCEL, Enter clicks the default button and so
// gives IDOK, and a button or check box click gives that control's own id.
const CommandCase kCommandCases[] = {
    {"EscapeIsCancel", [](CQtDialog& w) { Press(w.Item(1025), Qt::Key_Escape); }, IDCANCEL},
    {"CloseButtonIsCancel", [](CQtDialog& w) { w.close(); }, IDCANCEL},
    {"EnterClicksTheDefaultButton", [](CQtDialog& w) { Press(w.Item(1025), Qt::Key_Return); }, IDOK},
    {"ButtonClick", [](CQtDialog& w) { dynamic_cast<QPushButton*>(w.Item(1024))->click(); }, 1024},
    {"CheckBoxClick", [](CQtDialog& w) { dynamic_cast<QCheckBox*>(w.Item(1016))->click(); }, 1016},
};

class CommandTest : public QtDialogTest, public ::testing::WithParamInterface<CommandCase> {};

// Only a single command may arrive per action. Because the recording dialog does not end on its
// commands, the window must still exist and be visible afterwards.
TEST_P(CommandTest, ReachesOnCommandAndLeavesTheWindowOpen) {
    CQtDialog& window = Open(138);
    GetParam().act(window);
    // The window queues its calls to the dialog object, so without this the record would still be
    // empty.
    DeliverQueued();
    EXPECT_EQ(m_dialog->commands, std::vector<int>{GetParam().command});
    EXPECT_TRUE(m_dialog->HasWindow());
    EXPECT_TRUE(window.IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The hook destroys the window from inside the delivered Cancel command, and afterwards the dialog
// object must report that it has no window.
TEST_F(QtDialogTest, DialogObjectMayDestroyTheWindowWhileHandlingAClick) {
    CQtDialog& window = Open(141);
    m_dialog->onCommand = [](CDialog& dialog, int) { dialog.DestroyWindow(); };
    dynamic_cast<QPushButton*>(window.Item(IDCANCEL))->click();
    DeliverQueued();
    EXPECT_FALSE(m_dialog->HasWindow());
}

// With the base handling in place, Cancel on a modeless dialog only hides it. Showing it again
// finds the same text, check state and position.
TEST_F(QtDialogTest, ModelessEndHidesAndKeepsContentsAndPlace) {
    CQtDialog& window = Open(141);
    m_dialog->onCommand = EndsOnOkAndCancel;
    window.MoveWindow(40, 50);
    window.SetItemText(1025, "1500");
    window.SetCheck(1024, 1);
    dynamic_cast<QPushButton*>(window.Item(IDCANCEL))->click();
    DeliverQueued();
    EXPECT_FALSE(window.IsWindowVisible());
    window.ShowWindow(true);
    EXPECT_EQ(window.GetItemText(1025), "1500");
    EXPECT_EQ(window.GetCheck(1024), 1);
    EXPECT_EQ(window.GetWindowRect().left, 40);
    EXPECT_EQ(window.GetWindowRect().top, 50);
}

// Two calls with true followed by one with false leave no override cursor, so repeated calls with
// true set the cursor once. Destroying the window while the cursor is on also removes it.
TEST_F(QtDialogTest, WaitCursorIsBalanced) {
    CQtDialog& window = Open(138);
    window.SetWaitCursor(true);
    window.SetWaitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    window.SetWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window.SetWaitCursor(true);
    m_dialog->DestroyWindow();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// --- modal runs ---

struct ModalCase {
    // Used as the test's name.
    const char* name;
    std::function<void(CDialog&)> act;  // from inside the modal loop
    // What DoModal should return.
    int result;
};

// Each way of ending the modal run, with the result it yields; EndDialog passes its value through
// as is.
const ModalCase kModalCases[] = {
    {"OkButton", [](CDialog& d) { dynamic_cast<QPushButton*>(WindowOf(d).Item(IDOK))->click(); }, IDOK},
    {"EscapeKey", [](CDialog& d) { Press(WindowOf(d).Item(1025), Qt::Key_Escape); }, IDCANCEL},
    {"CloseButton", [](CDialog& d) { WindowOf(d).close(); }, IDCANCEL},
    {"EndDialogWithAnyResult", [](CDialog& d) { d.EndDialog(42); }, 42},
};

class ModalTest : public QtDialogTest, public ::testing::WithParamInterface<ModalCase> {};

// A zero-delay timer first fires inside the event loop that DoModal runs, so the lambda sees the
// window while it is shown and modal. Once DoModal returns, the window must be gone.
TEST_P(ModalTest, RunReturnsTheResultOfEndDialog) {
    CRecordingDialog dialog(m_factory, m_resources, 141);
    dialog.onCommand = EndsOnOkAndCancel;
    bool ranInside = false;
    QTimer::singleShot(0, [&] {
        ranInside = dialog.HasWindow() && WindowOf(dialog).isVisible() && WindowOf(dialog).isModal();
        GetParam().act(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_TRUE(ranInside);
    EXPECT_FALSE(dialog.HasWindow());
}

INSTANTIATE_TEST_SUITE_P(Modal, ModalTest, ::testing::ValuesIn(kModalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// How SIGTERM reaches whatever is open: a box over a dialog, both cancelled at once.
TEST_F(QtDialogTest, CancellingModalWindowsEndsABoxAndTheDialogUnderIt) {
    // The inner timer is queued just before the box runs its own loop, so it fires while the box
    // is open over the dialog. The box has no Cancel button and ends with IDNO, and the dialog
    // receives IDCANCEL through OnCommand and ends with it.
    CQtPlatform platform;
    CRecordingDialog dialog(m_factory, m_resources, 141);
    dialog.onCommand = EndsOnOkAndCancel;
    int boxResult = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { platform.CancelModalWindows(); });
        boxResult = platform.MessageBoxes().MessageBox("Reconnect?", "Kestrel2", MB_YESNO);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(boxResult, IDNO);
    EXPECT_EQ(dialog.commands, std::vector<int>{IDCANCEL});
}

// EndDialog runs from initialisation, before any loop starts, and DoModal still returns its value.
TEST_F(QtDialogTest, EndDialogBeforeTheRunEndsItAtOnce) {
    CRecordingDialog dialog(m_factory, m_resources, 141);
    dialog.onInit = [](CDialog& d) { d.EndDialog(7); };
    EXPECT_EQ(dialog.DoModal(), 7);
}

// The factory's parent applies to dialogs created after SetParent. Deleting that parent leaves the
// dialog window alive with no parent, and the window still works.
TEST_F(QtDialogTest, DialogOutlivesItsParentWindow) {
    auto parent = std::make_unique<QWidget>();
    m_factory.SetParent(parent.get());
    CQtDialog& window = Open(141);
    EXPECT_EQ(window.parentWidget(), parent.get());
    parent.reset();
    EXPECT_EQ(window.parentWidget(), nullptr);
    window.SetItemText(1025, "1");
    EXPECT_EQ(window.GetItemText(1025), "1");
}

// --- clipboard ---

TEST(QtClipboardTest, JapaneseTextRoundTrips) {
    // The unmappable list starts out non-empty so the test can show that GetText clears it when
    // every character maps.
    CQtClipboard clipboard;
    const std::string text = Sjis("日本語の行\r\n二行目");
    ASSERT_TRUE(clipboard.SetText(text));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("日本語の行\r\n二行目"));
    std::string back;
    std::vector<char32_t> unmappable{U'x'};
    ASSERT_TRUE(clipboard.GetText(back, &unmappable));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(unmappable.empty());
}

TEST(QtClipboardTest, CharactersOutsideCodePage932BecomeQuestionMarks) {
    // Each character outside code page 932 becomes '?', and its code point is added to the list in
    // order, with repeats kept.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a😀bあ😀"));
    CQtClipboard clipboard;
    std::string text;
    std::vector<char32_t> unmappable;
    ASSERT_TRUE(clipboard.GetText(text, &unmappable));
    EXPECT_EQ(text, Sjis("a?bあ?"));
    EXPECT_EQ(unmappable, (std::vector<char32_t>{0x1F600, 0x1F600}));
}

// Neither an image nor empty MIME data counts as text. GetText returns false both times and leaves
// the string as it was.
TEST(QtClipboardTest, NoTextIsNoText) {
    CQtClipboard clipboard;
    std::string text = "kept";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_FALSE(clipboard.GetText(text, nullptr));
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_FALSE(clipboard.GetText(text, nullptr));
    EXPECT_EQ(text, "kept");
}

// --- common dialogs ---

// Acts on the dialog of type T once the nested loop of the code under test shows it.
template <class T>
void WhenShown(std::function<void(T&)> act, int attemptsLeft = 100) {
    // Each try is a zero-delay timer, so it runs once the nested loop of the code under test
    // handles events. The first call and its 100 retries make 101 checks in all.
    QTimer::singleShot(0, [act, attemptsLeft] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only a visible dialog counts, so a hidden top-level widget of the same type is
            // passed over.
            if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        }
        // No matching dialog is shown yet, so the check is queued again with one try fewer.
        if (attemptsLeft > 0) {
            WhenShown<T>(act, attemptsLeft - 1);
            return;
        }
        ADD_FAILURE() << "the dialog did not show";
        // Rejecting the active modal dialog lets the blocked call return, so the test can finish
        // with its failure.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
    });
}

// Acts on the font dialog embedded in the font chooser, then confirms the chooser.
void WhenFontDialogShown(std::function<void(QFontDialog&)> act) {
    // The chooser is a plain QDialog with the QFontDialog inside it. The chooser is accepted after
    // the action, not the font dialog itself.
    WhenShown<QDialog>([act](QDialog& chooser) {
        auto* fonts = chooser.findChild<QFontDialog*>();
        ASSERT_NE(fonts, nullptr);
        act(*fonts);
        chooser.accept();
    });
}

// A Yes/No box has no Cancel: Escape and the window's close button leave it open until Yes
// or No is clicked. An OK box still ends with OK on Escape.
TEST(QtMessageBoxesTest, YesNoBoxEndsOnlyByYesOrNo) {
    // Used in the trace output to tell the two cases apart.
    struct Case {
        const char* name;
        QMessageBox::StandardButton click;
        int answer;
    };
    CQtMessageBoxes boxes;
    // Each pass first presses Escape and asks the box to close, then clicks the case's button,
    // which alone ends the box with the matching answer.
    for (const Case& c : {Case{"Yes", QMessageBox::Yes, IDYES}, Case{"No", QMessageBox::No, IDNO}}) {
        SCOPED_TRACE(c.name);
        bool openAfterEscape = false;
        bool openAfterClose = false;
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            Press(&box, Qt::Key_Escape);
            openAfterEscape = box.isVisible();
            box.close();  // what the window's close button asks for
            openAfterClose = box.isVisible();
            box.button(c.click)->click();
        });
        EXPECT_EQ(boxes.MessageBox(Sjis("再接続しますか？"), "Kestrel2", MB_YESNO | MB_ICONQUESTION), c.answer);
        EXPECT_TRUE(openAfterEscape);
        EXPECT_TRUE(openAfterClose);
    }
    WhenShown<QMessageBox>([](QMessageBox& box) { Press(&box, Qt::Key_Escape); });
    // An OK box still ends on Escape, with IDOK.
    EXPECT_EQ(boxes.MessageBox("failed", "Kestrel2", MB_OK | MB_ICONERROR), IDOK);
}

// Used as the test's name.
struct FilterCase {
    const char* name;
    // The filter in the pipe-separated form handed to the common dialogs.
    const char* given;
    // The Qt name filter expected from it, in UTF-8.
    const char* qt;
};

// The cases expect each description|pattern pair to become the description text followed by its
// patterns in parentheses, with ';' turning into a space and "*.*" turning into "*". Reading stops
// at the first empty description, so "a|*.a||b|*.b||" gives only "a (*.a)".
const FilterCase kFilterCases[] = {
    {"PatternsInTheDescription", "Absolute File (*.abs)|*.abs|all (*.*)|*.*||", "Absolute File (*.abs);;all (*)"},
    {"SeveralPatterns", "モトローラ|*.mot;*.s|テキスト (*.txt)|*.txt||", "モトローラ (*.mot *.s);;テキスト (*.txt)"},
    {"StopsAtTheEmptyDescription", "a|*.a||b|*.b||", "a (*.a)"},
    {"Empty", "", ""},
};

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

// Both strings go through fromUtf8 so the Japanese descriptions compare as Unicode.
TEST_P(FilterTest, BecomesQtNameFilters) {
    EXPECT_EQ(QtNameFilter(QString::fromUtf8(GetParam().given)), QString::fromUtf8(GetParam().qt));
}

INSTANTIATE_TEST_SUITE_P(CommonDialogs, FilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "prog" does not exist and has no suffix, so it gets ".abs". "prog.mot" already has a suffix and
// is left alone. "Makefile" exists, so it is kept as it is. An empty default suffix adds nothing.
TEST(QtCommonDialogsTest, DefaultSuffixOnlyForNamesWithoutOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath("Makefile"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    EXPECT_EQ(WithDefaultSuffix(dir.filePath("prog"), "abs"), dir.filePath("prog.abs"));
    EXPECT_EQ(WithDefaultSuffix(dir.filePath("prog.mot"), "abs"), dir.filePath("prog.mot"));
    EXPECT_EQ(WithDefaultSuffix(dir.filePath("Makefile"), "abs"), dir.filePath("Makefile"));
    EXPECT_EQ(WithDefaultSuffix(dir.filePath("prog"), ""), dir.filePath("prog"));
}

TEST(QtCommonDialogsTest, OpenFileTakesTheDefaultSuffixAndGivesACodePage932Path) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A non-ASCII folder name checks that the returned path comes back in code page 932.
    const QString folder = dir.filePath(QString::fromUtf8("データ"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/prog.abs");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    WhenShown<QFileDialog>([folder](QFileDialog& dialog) {
        // The filter reaches the dialog converted to Qt name filters. The file is picked without
        // its suffix, and only "prog.abs" exists.
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Absolute File (*.abs)", "all (*)"}));
        dialog.selectFile(folder + "/prog");
        static_cast<QDialog&>(dialog).accept();
    });
    CQtCommonDialogs dialogs;
    std::string path;
    ASSERT_TRUE(dialogs.GetOpenFileName("abs", "Absolute File (*.abs)|*.abs|all (*.*)|*.*||", path));
    // The default suffix is added and the whole path is converted to code page 932.
    EXPECT_EQ(path, Cp932FromUtf8((folder + "/prog.abs").toStdString()));
}

// The title and the start folder are given in code page 932 and must reach the Qt dialog as
// Unicode.
TEST(QtCommonDialogsTest, FolderBrowserStartsAtTheFolderWithTheTitle) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString start = dir.filePath(QString::fromUtf8("ルート"));
    ASSERT_TRUE(QDir().mkpath(start));
    WhenShown<QFileDialog>([start](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("ルートディレクトリを指定してください"));
        EXPECT_EQ(dialog.directory().absolutePath(), start);
        static_cast<QDialog&>(dialog).accept();
    });
    CQtCommonDialogs dialogs;
    std::string folder;
    ASSERT_TRUE(dialogs.BrowseForFolder(Sjis("ルートディレクトリを指定してください"),
                                        Cp932FromUtf8(start.toStdString()), folder));
    EXPECT_EQ(folder, Cp932FromUtf8(start.toStdString()));
}

// A rejected colour dialog and a rejected folder browser both return false and leave their output
// as it was.
TEST(QtCommonDialogsTest, CancelledDialogsChangeNothing) {
    CQtCommonDialogs dialogs;
    COLORREF colour = RGB(1, 2, 3);
    WhenShown<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(dialogs.ChooseColor(colour));
    EXPECT_EQ(colour, RGB(1, 2, 3));
    std::string folder = "kept";
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(dialogs.BrowseForFolder("", "", folder));
    EXPECT_EQ(folder, "kept");
}

// RGB(10, 20, 30) must open as QColor(10, 20, 30), and the colour chosen must come back as
// RGB(200, 100, 50).
TEST(QtCommonDialogsTest, ColourDialogStartsAtTheColourAndGivesTheChoice) {
    WhenShown<QColorDialog>([](QColorDialog& dialog) {
        EXPECT_EQ(dialog.currentColor(), QColor(10, 20, 30));
        dialog.setCurrentColor(QColor(200, 100, 50));
        dialog.accept();
    });
    CQtCommonDialogs dialogs;
    COLORREF colour = RGB(10, 20, 30);
    ASSERT_TRUE(dialogs.ChooseColor(colour));
    EXPECT_EQ(colour, RGB(200, 100, 50));
}

// Used as the test's name.
struct FontCase {
    const char* name;
    // The point size picked in the dialog.
    int chosenPoints;
    // The size expected after it is held to the 6 to 24 range that ChooseFont is given.
    int expectedPoints;
};

const FontCase kFontCases[] = {
    {"WithinTheRange", 12, 12},
    {"AboveTheRangeIsPulledIn", 40, 24},
    {"BelowTheRangeIsPulledIn", 4, 6},
};

// Installed by the project's test command with its bold and oblique styles (fonts-dejavu-extra).
constexpr const char* kTestFamily = "DejaVu Sans Mono";

class FontTest : public ::testing::TestWithParam<FontCase> {};

// lfHeight is the negative pixel height at the screen's logical vertical DPI. At 96 DPI, 12 points
// is -16. Picking 40 points is pulled in to 24, giving 240 tenths and, at 96 DPI, -32. The colour
// passes through unchanged.
TEST_P(FontTest, ChoiceFillsTheFontDescription) {
    if (!QFontDatabase::families().contains(kTestFamily)) GTEST_SKIP() << kTestFamily << " is not installed";
    // Rounded once here so that the start height and the expected height use the same whole DPI.
    const int dpi = static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    const int chosenPoints = GetParam().chosenPoints;
    WhenFontDialogShown([chosenPoints](QFontDialog& dialog) {
        EXPECT_EQ(dialog.currentFont().family(), kTestFamily);
        EXPECT_EQ(dialog.currentFont().pointSize(), 12);
        QFont font(kTestFamily, chosenPoints, QFont::Bold, true);
        dialog.setCurrentFont(font);
    });
    LOGFONTA lf{};
    // Starts from this face at 12 points, written as a pixel height, which the dialog must show as
    // 12.
    std::strcpy(lf.lfFaceName, kTestFamily);
    lf.lfHeight = -static_cast<int>(std::lround(12 * dpi / 72.0));
    lf.lfWeight = FW_NORMAL;
    int tenths = 0;
    COLORREF colour = RGB(0, 128, 0);
    CQtCommonDialogs dialogs;
    ASSERT_TRUE(dialogs.ChooseFont(lf, tenths, colour, 6, 24));
    const int points = GetParam().expectedPoints;
    EXPECT_EQ(tenths, points * 10);
    EXPECT_EQ(lf.lfHeight, -static_cast<int>(std::lround(points * dpi / 72.0)));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);  // a Latin face
    EXPECT_STREQ(lf.lfFaceName, kTestFamily);
    EXPECT_EQ(colour, RGB(0, 128, 0));
}

INSTANTIATE_TEST_SUITE_P(CommonDialogs, FontTest, ::testing::ValuesIn(kFontCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CharSetCase {
    const char* name;
    const char* family;
    unsigned char charSet;
};

class CharSetTest : public ::testing::TestWithParam<CharSetCase> {};

// The settings keep the chosen face and character set; the next start looks the face up
// under that character set and must find it.
TEST_P(CharSetTest, ChosenFaceIsFoundAgainUnderItsCharacterSet) {
    // The face name starts as "FixedSys". After picking a family, the face name and character set
    // are kept, and looking that pair up must find exactly one face with that name.
    const char* family = GetParam().family;
    if (!QFontDatabase::families().contains(family)) GTEST_SKIP() << family << " is not installed";
    WhenFontDialogShown([family](QFontDialog& dialog) { dialog.setCurrentFont(QFont(family, 10)); });
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "FixedSys");
    int tenths = 0;
    COLORREF colour = 0;
    ASSERT_TRUE(CQtCommonDialogs().ChooseFont(lf, tenths, colour, 6, 24));
    EXPECT_STREQ(lf.lfFaceName, family);
    EXPECT_EQ(lf.lfCharSet, GetParam().charSet);
    LOGFONTA lookup{};
    std::strcpy(lookup.lfFaceName, lf.lfFaceName);
    lookup.lfCharSet = lf.lfCharSet;
    // The lookup uses only the face name and the character set that ChooseFont wrote.
    const std::vector<LOGFONTA> found = CQtFontSystem().EnumFontFamilies(lookup);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].lfFaceName, family);
}

INSTANTIATE_TEST_SUITE_P(CommonDialogs, CharSetTest,
                         ::testing::Values(CharSetCase{"Latin", kTestFamily, ANSI_CHARSET},
                                           CharSetCase{"Japanese", "Noto Sans CJK JP", SHIFTJIS_CHARSET}),
                         [](const auto& info) { return std::string(info.param.name); });

// Accepting without picking another family keeps the given face name as it is. Picking a family
// replaces it.
TEST(QtCommonDialogsTest, FaceStandingForAFamilyIsKeptWithThatFamily) {
    if (!QFontDatabase::families().contains(kTestFamily)) GTEST_SKIP() << kTestFamily << " is not installed";
    CQtCommonDialogs dialogs;
    LOGFONTA lf{};
    int tenths = 0;
    COLORREF colour = 0;
    std::strcpy(lf.lfFaceName, "FixedSys");
    WhenFontDialogShown([](QFontDialog&) {});
    // The font dialog is accepted unchanged.
    ASSERT_TRUE(dialogs.ChooseFont(lf, tenths, colour, 6, 24));
    EXPECT_STREQ(lf.lfFaceName, "FixedSys");
    // The same font description goes in again, and this time a family is picked.
    WhenFontDialogShown([](QFontDialog& dialog) { dialog.setCurrentFont(QFont(kTestFamily, 10)); });
    ASSERT_TRUE(dialogs.ChooseFont(lf, tenths, colour, 6, 24));
    EXPECT_STREQ(lf.lfFaceName, kTestFamily);
}

}  // namespace
