// The Qt backend's view: keys and the input method as the view's handlers receive them,
// the fonts ("FixedSys", the cell of a Japanese font), the caret's composition point, and
// the real program's frame and view painting on the offscreen platform.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QtTest/QTest>
#include <cstring>

#include "platform/qt/KeyMapping.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtPainterDC.h"
#include "platform/qt/QtPaintScheduler.h"
#include "platform/qt/QtViewWidget.h"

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
