// The Qt backend's view: keys and the input method as the view's handlers receive them,
// the fonts ("FixedSys", the cell of a Japanese font), the caret's composition point, and
// the real program's frame and view painting on the offscreen platform.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QtTest/QTest>
#include <cstring>

#include "platform/qt/KeyMapping.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtFrameWindow.h"
#include "platform/qt/QtPaintScheduler.h"
#include "platform/qt/QtViewWidget.h"
#include "res/ToolBar.h"

namespace {

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    std::string bytes;
};

TEST(KeyMapping, ControlCodesComeFromTheKeyNotTheText) {
    const KeyCase cases[] = {
        {Qt::Key_C, Qt::ControlModifier, "c", "\x03"},
        {Qt::Key_A, Qt::ControlModifier, "a", "\x01"},
        {Qt::Key_BracketLeft, Qt::ControlModifier, "[", "\x1b"},
        {Qt::Key_Return, Qt::NoModifier, "\r", "\r"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", "\r"},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", "\b"},
        {Qt::Key_Tab, Qt::NoModifier, "\t", "\t"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", "\x1b"},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", ""},
        {Qt::Key_Left, Qt::NoModifier, "", ""},
        {Qt::Key_A, Qt::ShiftModifier, "A", "A"},
        {Qt::Key_unknown, Qt::NoModifier, "あ", "\x82\xa0"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(CharsFromKey(c.key, c.modifiers, QString::fromUtf8(c.text)), c.bytes) << c.key;
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F3), VK_F3);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F7), VK_F7);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Insert), VK_INSERT);
}

// A window that records what reaches its handlers.
class RecordingWnd : public CWnd {
public:
    void OnChar(UINT ch, UINT, UINT) override { chars += static_cast<char>(ch); }
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
    std::string chars;
    std::vector<UINT> keys;
};

TEST(QtViewWidget, KeysAndCommittedTextArriveAsCodePage932Bytes) {
    RecordingWnd wnd;
    CQtPaintScheduler paints;
    CQtViewWidget widget(wnd, paints);
    widget.show();
    QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&widget, Qt::Key_F5);
    QTest::keyClick(&widget, Qt::Key_X);
    QInputMethodEvent composing(QString::fromUtf8("にほ"), {});
    QApplication::sendEvent(&widget, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("日本"));
    QApplication::sendEvent(&widget, &committed);
    EXPECT_EQ(wnd.chars, "\x03x\x93\xfa\x96{");
    EXPECT_EQ(wnd.keys, (std::vector<UINT>{VK_CONTROL, 'C', VK_F5, 'X'}));
}

TEST(QtViewWidget, CompositionWindowFollowsTheCaret) {
    RecordingWnd wnd;
    CQtPaintScheduler paints;
    CQtViewWidget widget(wnd, paints);
    widget.CreateSolidCaret(1, 16);
    widget.SetCaretPos(CPoint{40, 32});
    widget.SetCompositionWindow(CPoint{40, 32}, LOGFONTA{});
    const QWidget& asWidget = widget;
    EXPECT_EQ(asWidget.inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft(), QPoint(40, 32));
}

TEST(QtFonts, FixedSysIsAJapaneseFixedPitchFontWithAHalfWidthCell) {
    ASSERT_TRUE(QFontDatabase::families().contains("Noto Sans Mono CJK JP")) << "fonts-noto-cjk is installed by the project";
    EXPECT_EQ(FamilyForFace("FixedSys"), "Noto Sans Mono CJK JP");
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "FixedSys");
    lf.lfHeight = -13;
    CQtFont font(lf);
    const TEXTMETRICA tm = font.GetTextMetrics();
    EXPECT_EQ(tm.tmAveCharWidth, 7);  // 6.5 pixels rounded up, not the average of full-width glyphs
    EXPECT_GE(tm.tmHeight, 13);
    // The program's default face is not installed here: enumeration finds nothing for it.
    CQtFontSystem fonts;
    std::strcpy(lf.lfFaceName, "Terminal");
    lf.lfCharSet = DEFAULT_CHARSET;
    EXPECT_TRUE(fonts.EnumFontFamilies(lf).empty());
    std::strcpy(lf.lfFaceName, "noto sans mono cjk jp");
    ASSERT_EQ(fonts.EnumFontFamilies(lf).size(), 1u);
    EXPECT_STREQ(fonts.EnumFontFamilies(lf)[0].lfFaceName, "Noto Sans Mono CJK JP");
}

}  // namespace

namespace {

TEST(QtViewWidget, ClientRectIsTheViewportOnceLaidOut) {
    RecordingWnd wnd;
    CQtPaintScheduler paints;
    CQtViewWidget widget(wnd, paints);
    widget.resize(500, 300);
    widget.show();
    struct Case {
        int horizontal;
        int vertical;
    };
    for (Case c : {Case{0, 0}, Case{100, 0}, Case{0, 100}, Case{100, 100}}) {
        widget.SetScrollRange(SB_HORZ, 0, c.horizontal, TRUE);
        widget.SetScrollRange(SB_VERT, 0, c.vertical, TRUE);
        QApplication::processEvents();
        const QSize viewport = widget.viewport()->size();
        EXPECT_EQ(widget.GetClientRect(), (CRect{0, 0, viewport.width(), viewport.height()}))
            << c.horizontal << " " << c.vertical;
    }
}

}  // namespace

namespace {

// A frame whose commands have the prompt "Prompt ID" and the idle text "Ready".
class PromptFrame : public CFrameWnd {
public:
    std::string GetMessageString(UINT id) const override {
        return id == 57345 ? "Ready" : "Prompt " + std::to_string(id) + "\nTip";
    }
};

class QtFrameWindowTest : public ::testing::Test {
protected:
    PromptFrame frame;
    RecordingWnd view;
    CQtPaintScheduler paints;
    CQtFrameWindow window{frame, view, paints};
};

TEST_F(QtFrameWindowTest, ToolbarPromptShowsOnlyWhileThePointerIsOnTheButton) {
    window.SetToolBar({32777, 0, 32778}, ToolBarImage());
    window.ShowWindow();
    auto* toolBar = window.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    for (QAction* action : toolBar->actions()) {
        if (action->isSeparator()) continue;
        QWidget* button = toolBar->widgetForAction(action);
        const QPointF inside(2, 2);
        QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(window.GetPaneText(0), "Prompt " + std::to_string(action->data().toUInt()));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_EQ(window.GetPaneText(0), "Ready");
    }
}

TEST_F(QtFrameWindowTest, FittedPaneShowsEachOfItsTextsWhole) {
    const std::vector<std::string> texts = {"Connected", "Disconnected", "Wait Connect...", "Connecting..."};
    window.FitPaneToTexts(1, texts);
    window.FitPaneToTexts(2, {" -----", "Logging ..."});
    for (int pane : {1, 2}) {
        for (const std::string& text : pane == 1 ? texts : std::vector<std::string>{" -----", "Logging ..."}) {
            window.SetPaneText(pane, text);
            int shown = 0;
            for (QLabel* label : window.findChildren<QLabel*>()) {
                if (label->text() != QString::fromStdString(text)) continue;
                ++shown;
                EXPECT_GE(label->minimumWidth(), label->sizeHint().width()) << text;
                EXPECT_GE(label->minimumWidth(), pane == 1 ? 70 : 50);
            }
            EXPECT_EQ(shown, 1) << text;
        }
    }
}

}  // namespace
