// The Qt backend's view: the key table (chords through the frame's accelerators to the
// bytes the view receives), the input method, the wheel over the scroll bars, moves
// outside the window, focus from another window, the fonts ("FixedSys", the cell of a
// Japanese font), bytes drawn inside their cells, and the caret's composition point.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <algorithm>
#include <cstring>

#include "platform/qt/KeyMapping.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtFrameWindow.h"
#include "platform/qt/QtPainterDC.h"
#include "platform/qt/QtPaintScheduler.h"
#include "platform/qt/QtViewWidget.h"
#include "res/ToolBar.h"

namespace {

// A window that records what reaches its handlers.
class RecordingWnd : public CWnd {
public:
    void OnChar(UINT ch, UINT, UINT) override { chars += static_cast<char>(ch); }
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
    BOOL OnMouseWheel(UINT, short delta, CPoint) override {
        wheel.push_back(delta);
        return FALSE;
    }
    void OnVScroll(UINT code, UINT) override { scrolls.push_back(code); }
    void OnHScroll(UINT code, UINT) override { scrolls.push_back(code); }
    void OnMouseMove(UINT, CPoint pt) override { moves.push_back(pt); }
    std::string chars;
    std::vector<UINT> keys;
    std::vector<short> wheel;
    std::vector<UINT> scrolls;
    std::vector<CPoint> moves;
};

// A frame with handlers for Paste only (57637): every other accelerator's command has none.
class RecordingFrame : public CFrameWnd {
public:
    void OnCommand(UINT id) override { commands.push_back(id); }
    bool OnUpdateCommand(CCmdUI& ui) override { return ui.id == 57637; }
    std::vector<UINT> commands;
};

// A view widget on a recording window, 300 by 200 pixels.
class ViewWidgetTest : public ::testing::Test {
protected:
    ViewWidgetTest() { widget.resize(300, 200); }
    RecordingWnd wnd;
    CQtPaintScheduler paints;
    CQtViewWidget widget{wnd, paints};
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::string bytes;  // what the view receives as typed characters
    bool keyDown;       // whether the view hears a key press (a history recall ends)
    UINT command;       // the accelerator's command run, or 0
};

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kNone = Qt::NoModifier;

const KeyCase kKeyCases[] = {
    {"Letter", Qt::Key_A, kNone, "a", true, 0},
    {"Period", Qt::Key_Period, kNone, ".", true, 0},
    {"Minus", Qt::Key_Minus, kNone, "-", true, 0},
    {"Slash", Qt::Key_Slash, kNone, "/", true, 0},
    {"Enter", Qt::Key_Return, kNone, "\r", true, 0},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", true, 0},
    {"Backspace", Qt::Key_Backspace, kNone, "\b", true, 0},
    {"Tab", Qt::Key_Tab, kNone, "\t", true, 0},
    {"ShiftTab", Qt::Key_Backtab, kShift, "\t", true, 0},
    {"Escape", Qt::Key_Escape, kNone, "\x1b", true, 0},
    {"Delete", Qt::Key_Delete, kNone, "", true, 0},
    {"Left", Qt::Key_Left, kNone, "", true, 0},
    {"CtrlA", Qt::Key_A, kCtrl, "\x01", true, 0},
    {"CtrlBracket", Qt::Key_BracketLeft, kCtrl, "\x1b", true, 0},
    {"CtrlEnter", Qt::Key_Return, kCtrl, "\n", true, 0},
    {"CtrlBackspace", Qt::Key_Backspace, kCtrl, "\x7f", true, 0},
    {"CtrlSpace", Qt::Key_Space, kCtrl, std::string(1, '\0'), true, 0},
    {"Ctrl2", Qt::Key_2, kCtrl, std::string(1, '\0'), true, 0},
    {"CtrlAt", Qt::Key_At, kCtrl | kShift, std::string(1, '\0'), true, 0},
    // Accelerators whose command has no handler pass their keys on as control bytes.
    {"CtrlCWithoutCopy", Qt::Key_C, kCtrl, "\x03", true, 0},
    {"CtrlX", Qt::Key_X, kCtrl, "\x18", true, 0},
    {"CtrlZ", Qt::Key_Z, kCtrl, "\x1a", true, 0},
    {"CtrlN", Qt::Key_N, kCtrl, "\x0e", true, 0},
    {"CtrlO", Qt::Key_O, kCtrl, "\x0f", true, 0},
    {"CtrlS", Qt::Key_S, kCtrl, "\x13", true, 0},
    {"CtrlP", Qt::Key_P, kCtrl, "\x10", true, 0},
    {"CtrlV", Qt::Key_V, kCtrl, "", false, 57637},
    {"ShiftInsert", Qt::Key_Insert, kShift, "", false, 57637},
    {"CtrlShiftC", Qt::Key_C, kCtrl | kShift, "\x03", true, 0},
    {"CtrlShiftV", Qt::Key_V, kCtrl | kShift, "\x16", true, 0},
    // Alt chords are the menu's.
    {"AltQ", Qt::Key_Q, kAlt, "", false, 0},
    {"AltN", Qt::Key_N, kAlt, "", false, 0},
    {"AltBackspace", Qt::Key_Backspace, kAlt, "", false, 0},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTableTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTableTest, ChordReachesTheViewAsTheseBytes) {
    RecordingFrame frame;
    RecordingWnd view;
    CQtPaintScheduler paints;
    CQtFrameWindow window(frame, view, paints);
    window.SetAccelerators(Accelerators());
    window.show();
    QTest::keyClick(&window.View(), static_cast<Qt::Key>(GetParam().key), GetParam().modifiers);
    EXPECT_EQ(view.chars, GetParam().bytes);
    // The modifier keys pressed first are key presses of their own.
    const bool keyDown = std::any_of(view.keys.begin(), view.keys.end(),
                                     [](UINT key) { return key != VK_SHIFT && key != VK_CONTROL; });
    EXPECT_EQ(keyDown, GetParam().keyDown);
    EXPECT_EQ(frame.commands, GetParam().command ? std::vector<UINT>{GetParam().command} : std::vector<UINT>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewWidgetTest, KeysAndCommittedTextArriveAsCodePage932Bytes) {
    widget.show();
    QTest::keyClick(&widget, Qt::Key_F5);
    QTest::keyClick(&widget, Qt::Key_X);
    QInputMethodEvent composing(QString::fromUtf8("にほ"), {});
    QApplication::sendEvent(&widget, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("日本"));
    QApplication::sendEvent(&widget, &committed);
    EXPECT_EQ(wnd.chars, "x\x93\xfa\x96{");
    EXPECT_EQ(wnd.keys, (std::vector<UINT>{VK_F5, 'X', VK_PROCESSKEY, VK_PROCESSKEY}));
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F3), VK_F3);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F7), VK_F7);
}

// The wheel over the viewport or either scroll bar: one wheel event of the view each,
// never a scroll request of the bar's own.
TEST_F(ViewWidgetTest, WheelOverTheScrollBarsIsTheViewsWheel) {
    widget.SetScrollRange(SB_VERT, 0, 1000, TRUE);
    widget.SetScrollRange(SB_HORZ, 0, 1000, TRUE);
    widget.show();
    QApplication::processEvents();
    for (QWidget* target : {widget.viewport(), static_cast<QWidget*>(widget.verticalScrollBar()),
                            static_cast<QWidget*>(widget.horizontalScrollBar())}) {
        for (int delta : {120, -120}) {
            const QPointF at(target->width() / 2.0, target->height() / 2.0);
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        }
    }
    EXPECT_EQ(wnd.wheel, (std::vector<short>{120, -120, 120, -120, 120, -120}));
    EXPECT_TRUE(wnd.scrolls.empty());
}

// Moves outside the window reach the view only while it holds the capture (a selection
// drag), whichever buttons are down.
TEST_F(ViewWidgetTest, MovesOutsideNeedTheCapture) {
    widget.show();
    QApplication::processEvents();
    auto move = [&](QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, at, widget.viewport()->mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget.viewport(), &event);
    };
    move(QPoint(10, 10), Qt::RightButton);   // inside: passed on
    move(QPoint(10, -30), Qt::RightButton);  // outside, no capture: a right-button drag
    move(QPoint(10, -30), Qt::MiddleButton);
    widget.SetCapture();
    move(QPoint(10, -30), Qt::LeftButton);
    widget.ReleaseCapture();
    move(QPoint(10, -40), Qt::LeftButton);
    EXPECT_EQ(wnd.moves, (std::vector<CPoint>{CPoint{10, 10}, CPoint{10, -30}}));
}

// Giving the view the focus from another window (Run in the modeless download dialog)
// makes the view's window the active one, so that the next keys go to the board.
TEST(QtViewWidget, FocusActivatesTheViewsWindow) {
    RecordingWnd wnd;
    CQtPaintScheduler paints;
    QWidget main;
    auto* widget = new CQtViewWidget(wnd, paints, &main);
    main.show();
    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    widget->SetFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(QApplication::focusWidget(), widget);
}

TEST_F(ViewWidgetTest, CompositionWindowFollowsTheCaret) {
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

// A line drawn through the painter device context onto white, in black.
QImage DrawLine(const CQtFont& font, const std::string& bytes) {
    const TEXTMETRICA tm = font.GetTextMetrics();
    QImage image(tm.tmAveCharWidth * 8, tm.tmHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CQtPainterDC dc(painter, image.rect());
    dc.SelectFont(&font);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOutCells(0, 0, bytes.data(), static_cast<int>(bytes.size()), tm.tmAveCharWidth, 4 * tm.tmAveCharWidth, 0);
    return image;
}

// Bytes no installed font has a glyph for: control bytes and bytes that are no character.
class CellInkTest : public ::testing::TestWithParam<char> {};

TEST_P(CellInkTest, ByteIsDrawnVisiblyWithinItsOwnCell) {
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "FixedSys");
    lf.lfHeight = -13;
    const CQtFont font(lf);
    const int w = font.GetTextMetrics().tmAveCharWidth;
    const QImage with = DrawLine(font, std::string("A") + GetParam() + "[1m");
    const QImage blank = DrawLine(font, "A [1m");
    int ink = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (x >= w && x < 2 * w)
                ink += with.pixel(x, y) != qRgb(255, 255, 255);
            else
                ASSERT_EQ(with.pixel(x, y), blank.pixel(x, y)) << "outside the cell at " << x << "," << y;
        }
    }
    EXPECT_GT(ink, 4);
}

INSTANTIATE_TEST_SUITE_P(QtPainterDC, CellInkTest, ::testing::Values('\x1b', '\x07', '\x01', '\x7f', '\x80', '\xfd'),
                         [](const auto& info) { return "Byte" + std::to_string(static_cast<unsigned char>(info.param)); });

// The glyphs that reach furthest above and below (the CJK font's "|" reaches a pixel below
// its row at some sizes), drawn on the middle of three rows: the rows above and below stay
// as they were, at every size, in bold and in italic too.
TEST(QtPainterDC, GlyphsStayInsideTheirRow) {
    const std::string tall = "|_gjy()[]{}\xc3\x82\x88\xea";  // and a half-width katakana, a kanji
    for (int height : {-10, -12, -13, -15, -16, -19, -21, -24}) {
        LOGFONTA lf{};
        std::strcpy(lf.lfFaceName, "FixedSys");
        lf.lfHeight = height;
        const CQtFont font(lf);
        const TEXTMETRICA tm = font.GetTextMetrics();
        for (unsigned attributes : {0u, CDC::kTextBold | CDC::kTextItalic}) {
            QImage image(tm.tmAveCharWidth * 24, tm.tmHeight * 3, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            CQtPainterDC dc(painter, image.rect());
            dc.SelectFont(&font);
            dc.SetTextAttributes(attributes);
            dc.SetBkColor(RGB(255, 255, 255));
            dc.SetTextColor(RGB(0, 0, 0));
            dc.TextOutCells(0, tm.tmHeight, tall.data(), static_cast<int>(tall.size()), tm.tmAveCharWidth,
                            4 * tm.tmAveCharWidth, 0);
            painter.end();
            int outside = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (y < tm.tmHeight || y >= 2 * tm.tmHeight) outside += image.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_EQ(outside, 0) << "size " << height << " attributes " << attributes;
        }
    }
}

TEST_F(ViewWidgetTest, ClientRectIsTheViewportOnceLaidOut) {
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

// A text wider than a pane may grow (a serial device's long name) is cut in its middle and
// whole in its tooltip; the prompt pane gives way to the others rather than push them out.
TEST_F(QtFrameWindowTest, LongPaneTextIsCutInTheMiddleAndThePromptPaneGivesWay) {
    const std::string serial = "Connected /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 115200 8N1";
    window.FitPaneToTexts(1, {"Connected", serial});
    window.SetPaneText(1, serial);
    window.SetPaneText(0, std::string(200, 'x'));
    window.resize(500, 300);  // as wide as the program's window at its default size
    window.ShowWindow();
    QLabel* shown = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->toolTip() == QString::fromStdString(serial)) shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().startsWith("Connected /dev/")) << shown->text().toStdString();
    EXPECT_TRUE(shown->text().endsWith("115200 8N1")) << shown->text().toStdString();
    EXPECT_TRUE(shown->text().contains(QChar(0x2026)));
    EXPECT_LE(shown->sizeHint().width(), shown->width());
    EXPECT_EQ(window.GetPaneText(1), serial);
    QApplication::processEvents();
    EXPECT_TRUE(window.statusBar()->rect().contains(shown->geometry()))
        << "pushed out: " << shown->geometry().x() << "+" << shown->geometry().width() << " in "
        << window.statusBar()->width();

    window.SetPaneText(1, "Connected");
    EXPECT_EQ(shown->text(), "Connected");
    EXPECT_EQ(shown->toolTip(), "");
}

}  // namespace

// The Qt loop's timers: a one-shot runs once, a repeating one until cancelled, also from
// its own task; a cancelled one never runs.
TEST(QtEventLoop, TimersRunOnceOrUntilCancelled) {
    CQtEventLoop loop;
    int once = 0;
    int ticks = 0;
    int cancelled = 0;
    loop.StartTimer(5, false, [&] { ++once; });
    int tick = 0;
    tick = loop.StartTimer(5, true, [&] {
        if (++ticks == 3) loop.CancelTimer(tick);
    });
    loop.CancelTimer(loop.StartTimer(5, false, [&] { ++cancelled; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks == 3; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(cancelled, 0);
}
