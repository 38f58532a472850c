// The scrolling base: the size rule, scroll requests, the wheel, auto-scroll and ScrollToY.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessWindow.h"
#include "terminal/EzScrollView.h"

namespace {

using Ops = std::vector<std::string>;

class ScrollFixture {
public:
    // Order matters: the port is attached before OnCreate, and the sizes are set before
    // SetOuterSize, so the bar rule runs once on a real client size with a page of 64 by 32 and a
    // line of 8 by 16. TakeOps then drops the setup operations, so each test sees only its own.
    ScrollFixture(int clientWidth, int clientHeight, CSize total) : window(view, clientWidth, clientHeight) {
        view.AttachPort(&window);
        view.OnCreate();
        view.SetScrollSizes(total, CSize{64, 32}, CSize{8, 16});
        window.SetOuterSize(clientWidth, clientHeight);
        window.TakeOps();
    }
    // Puts the view where the user left it: vertically to the pixel, horizontally by the
    // thumb. The operations that makes are dropped.
    void ScrollTo(CPoint pt) {
        view.ScrollToY(pt.y);
        // The horizontal thumb is taken as given and not rounded to a line (see
        // HorizontalThumbUnchanged), so x lands exactly on pt.x.
        window.SetTrackPos(SB_HORZ, pt.x);
        view.OnHScroll(SB_THUMBPOSITION, 0);
        window.TakeOps();
    }
    CEzScrollView view;
    CHeadlessWindow window;
};

// max is the expected GetMaxPosition. With both bars it is the document size less the client left
// over, e.g. 405 by 285 leaves 384 by 284, giving 21 by 1.
struct SizeCase {
    const char* name;
    CSize total;
    bool horizontal;
    bool vertical;
    CSize max;
};

// Client area 400 by 300 without bars; bars are 16 pixels thick.
const SizeCase kSizeCases[] = {
    {"SmallerDocumentNoBars", {399, 299}, false, false, {0, 0}},
    {"EqualDocumentNoBars", {400, 300}, false, false, {0, 0}},
    {"WiderAndTallerBoth", {410, 330}, true, true, {26, 46}},
    {"TooWideWithRoomBelowHorizontalOnly", {405, 275}, true, false, {5, 0}},
    {"TooWideWithLittleRoomBoth", {405, 285}, true, true, {21, 1}},
    {"TallerWithRoomBesideVerticalOnly", {380, 900}, false, true, {0, 600}},
    {"TallerWithLittleRoomBoth", {390, 900}, true, true, {6, 616}},
};

class SizeRule : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeRule, ChoosesBarsAndRanges) {
    const SizeCase& c = GetParam();
    // 405 wide needs a horizontal bar, which cuts the height to 284, so 285 then needs a vertical
    // bar as well. That is why one extra pixel in a dimension can show both bars.
    ScrollFixture f(400, 300, c.total);
    EXPECT_EQ(f.window.IsBarShown(SB_HORZ), c.horizontal);
    EXPECT_EQ(f.window.IsBarShown(SB_VERT), c.vertical);
    EXPECT_EQ(f.view.GetMaxPosition(), c.max);
}

// gtest prints a failing parameter through PrintTo, so this shows the case name instead of the
// struct's raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// The generated test names come from the name field, so each name must stay unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SizeRule, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SizeRule, HidingABarResetsItsPositionAndMaximum) {
    ScrollFixture f(400, 300, CSize{380, 900});
    f.view.OnVScroll(SB_PAGEDOWN, 0);
    ASSERT_EQ(f.view.GetScrollPosition().y, 32);
    // At 1000 high, the 900-pixel document fits and 380 fits the width, so no bar is needed. The
    // 32 set just before must drop back to 0.
    f.window.SetOuterSize(400, 1000);
    EXPECT_FALSE(f.window.IsBarShown(SB_VERT));
    EXPECT_EQ(f.view.GetScrollPosition().y, 0);
    EXPECT_EQ(f.view.GetMaxPosition().cy, 0);
}

TEST(SizeRule, MinimisedWindowKeepsBarsAndPositions) {
    ScrollFixture f(400, 300, CSize{380, 900});
    f.view.OnVScroll(SB_LINEDOWN, 0);
    // A minimised size of 0 by 0 must not rerun the bar rule; otherwise the bar would hide and the
    // 16 would reset.
    f.view.OnSize(SIZE_MINIMIZED, 0, 0);
    EXPECT_TRUE(f.window.IsBarShown(SB_VERT));
    EXPECT_EQ(f.view.GetScrollPosition().y, 16);
}

// start is the position before the request and expected the one after. track is the thumb position
// the window reports; cases that are not thumb requests give 0.
struct RequestCase {
    const char* name;
    int bar;
    UINT code;
    int start;
    int track;
    int expected;
};

// Both bars: vertical maximum 616, horizontal maximum 6 (document 390 by 900 in 400 by 300).
const RequestCase kRequestCases[] = {
    {"LineDown", SB_VERT, SB_LINEDOWN, 0, 0, 16},
    {"LineUpAtTopStays", SB_VERT, SB_LINEUP, 0, 0, 0},
    {"LineDownAtBottomStays", SB_VERT, SB_LINEDOWN, 616, 0, 616},
    {"PageDownStopsAtMaximum", SB_VERT, SB_PAGEDOWN, 600, 0, 616},
    {"PageUp", SB_VERT, SB_PAGEUP, 100, 0, 68},
    {"ThumbBetweenLinesGoesToNextLine", SB_VERT, SB_THUMBTRACK, 0, 35, 48},
    {"ThumbOnLineStays", SB_VERT, SB_THUMBPOSITION, 0, 32, 32},
    {"ThumbNearEndPassesMaximum", SB_VERT, SB_THUMBTRACK, 0, 615, 624},
    {"ToTop", SB_VERT, SB_TOP, 300, 0, 0},
    {"ToBottom", SB_VERT, SB_BOTTOM, 0, 0, 616},
    {"EndScrollChangesNothing", SB_VERT, SB_ENDSCROLL, 100, 0, 100},
    {"LineRightStopsAtMaximum", SB_HORZ, SB_LINERIGHT, 0, 0, 6},
    {"HorizontalThumbUnchanged", SB_HORZ, SB_THUMBTRACK, 0, 5, 5},
    {"PageLeftStopsAtZero", SB_HORZ, SB_PAGELEFT, 6, 0, 0},
};

class ScrollRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ScrollRequest, MovesPositionAndRepaintsOnChange) {
    const RequestCase& c = GetParam();
    ScrollFixture f(400, 300, CSize{390, 900});
    f.ScrollTo(c.bar == SB_VERT ? CPoint{0, c.start} : CPoint{c.start, 0});
    f.window.SetTrackPos(c.bar, c.track);
    if (c.bar == SB_VERT)
        f.view.OnVScroll(c.code, 0);
    else
        f.view.OnHScroll(c.code, 0);
    const int pos = c.bar == SB_VERT ? f.view.GetScrollPosition().y : f.view.GetScrollPosition().x;
    EXPECT_EQ(pos, c.expected);
    // For PageUp from 100 to 68 the change is -32, which gives Scroll(0,32), ScrollPos(V,68),
    // Invalidate(all). A request that leaves the position unchanged must record no operations at
    // all.
    const int change = c.expected - c.start;
    const std::string name = c.bar == SB_VERT ? "V" : "H";
    const std::string scroll =
        c.bar == SB_VERT ? "Scroll(0," + std::to_string(-change) + ")" : "Scroll(" + std::to_string(-change) + ",0)";
    const Ops expected = change == 0 ? Ops{}
                                     : Ops{scroll, "ScrollPos(" + name + "," + std::to_string(c.expected) + ")",
                                           "Invalidate(all)"};
    EXPECT_EQ(f.window.TakeOps(), expected);
}

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, ScrollRequest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollView, WheelMovesOneLinePerEventWhateverTheDelta) {
    ScrollFixture f(400, 300, CSize{390, 900});
    // Deltas of -360 and -120 both move one 16-pixel line, so the size of the delta is ignored.
    f.view.OnMouseWheel(0, -360, CPoint{});
    EXPECT_EQ(f.view.GetScrollPosition().y, 16);
    f.view.OnMouseWheel(0, -120, CPoint{});
    EXPECT_EQ(f.view.GetScrollPosition().y, 32);
    f.view.OnMouseWheel(0, 0, CPoint{});  // zero counts as up
    EXPECT_EQ(f.view.GetScrollPosition().y, 16);
}

TEST(ScrollView, AutoScrollLeftAndBelowMakesTwoRequests) {
    ScrollFixture f(400, 300, CSize{390, 900});
    f.ScrollTo(CPoint{6, 0});
    // The point is left of the client and below its 300 rows. The horizontal request runs first
    // and goes from 6 to 0, then the vertical one moves one 32-pixel page. Each request records
    // its own scroll, position and repaint.
    f.view.OnMouseMove(0, CPoint{-3, 400});
    EXPECT_EQ(f.view.GetScrollPosition(), (CPoint{0, 32}));
    EXPECT_EQ(f.window.TakeOps(), (Ops{"Scroll(6,0)", "ScrollPos(H,0)", "Invalidate(all)", "Scroll(0,-32)",
                                       "ScrollPos(V,32)", "Invalidate(all)"}));
    f.view.OnMouseMove(0, CPoint{10, 10});  // inside: nothing
    EXPECT_TRUE(f.window.TakeOps().empty());
}

TEST(ScrollView, ScrollToYKeepsWithinDocumentAndReturnsChange) {
    ScrollFixture f(400, 300, CSize{390, 900});
    // ScrollToY clamps to 0 through the document height of 900, not the bar's 616, and returns the
    // signed change. It records no Invalidate, and a call that changes nothing, like ScrollToY(0)
    // here, records nothing.
    EXPECT_EQ(f.view.ScrollToY(5000), 900);  // the document height, above the bar's maximum
    EXPECT_EQ(f.view.GetScrollPosition().y, 900);
    EXPECT_EQ(f.view.ScrollToY(-20), -900);
    EXPECT_EQ(f.view.ScrollToY(0), 0);
    EXPECT_EQ(f.window.TakeOps(), (Ops{"Scroll(0,-900)", "ScrollPos(V,900)", "Scroll(0,900)", "ScrollPos(V,0)"}));
}

}  // namespace
