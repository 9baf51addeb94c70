// The scroll bar (thumb geometry, paging, dragging, the position rounding of SetPos) and
// the two sliders.
#include <gtest/gtest.h>

#include <vector>

#include "engine/wcanvas.h"
#include "ui/gamewindow.h"
#include "ui/scrollbar.h"
#include "uifixture.h"

namespace {

constexpr uint16_t kThumb = 0xF800;

struct Report {
    int position, offset;
};

class ScrollWnd : public GameWindowBase {
public:
    ScrollWnd() : GameWindowBase(0, 0, 800, 600) {}
    void OnScroll(int position, int offset) { reports.push_back({position, offset}); }
    void OnValue(int value, int maximum) { values.push_back({value, maximum}); }
    std::vector<Report> reports;
    std::vector<Report> values;
};

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 9-pixel strip along a vertical bar (8 wide), 8 pixels along a horizontal one.
        game.WritePack("menu/t.dat", {{"menu/t/scroll.tca", uitest::Tca(3, 8, 9, kThumb)},
                                      {"menu/t/two.tca", uitest::Tca(1, 8, 9, kThumb)},
                                      {"menu/t/knob.tca", uitest::Tca(2, 10, 6, kThumb)}});
        game.Register("menu/t.dat");
    }
    ScrollBar* Vertical(int length = 193) {
        auto* b = new ScrollBar(&wnd, 0, 0, 10, length, "menu/t/scroll.tca", ScrollBar::kVertical, nullptr);
        b->SetChangeCallback(WindowThunk<ScrollWnd, &ScrollWnd::OnScroll>, 0);
        b->SetRange(0);
        b->SetPos(0);
        wnd.reports.clear();
        return b;
    }
    uitest::GameFolder game;
    ScrollWnd wnd;
};


}  // namespace

TEST_F(ScrollBarTest, ThumbShrinksThreePixelsPerPositionUntilThreePieces) {
    std::unique_ptr<ScrollBar> bar(Vertical());
    struct Case {
        int range, travel, thumb;
    };
    const Case cases[] = {{0, 0, 189}, {1, 0, 189}, {2, 3, 189}, {10, 27, 162}, {100, 166, 27}, {-5, 0, 189}};
    for (const Case& c : cases) {
        bar->SetRange(c.range);
        EXPECT_EQ(bar->GetTravel(), c.travel) << "range " << c.range;
        EXPECT_EQ(bar->GetThumbLength(), c.thumb) << "range " << c.range;
        EXPECT_EQ(bar->GetThumbLength() % 9, 0);
        EXPECT_LE(bar->GetTravel() + bar->GetThumbLength(), 193);
    }
    // A horizontal bar measures along the image width.
    ScrollBar h(&wnd, 0, 0, 100, 10, "menu/t/scroll.tca", ScrollBar::kHorizontal, nullptr);
    h.SetRange(10);
    EXPECT_EQ(h.GetTravel(), 27);
    EXPECT_EQ(h.GetThumbLength(), 72);
}

// SetPos keeps the thumb-derived position: the position can come out one below the one
// asked for when the travel is not a multiple of the range, and the callback says so.
TEST_F(ScrollBarTest, SetPosDerivesThePositionFromTheThumb) {
    std::unique_ptr<ScrollBar> bar(Vertical());
    bar->SetRange(10);
    struct Case {
        int asked, offset, position;
    };
    const Case cases[] = {{0, 0, 0}, {1, 2, 0}, {5, 13, 4}, {9, 24, 8}, {20, 24, 8}, {-3, 0, 0}};
    for (const Case& c : cases) {
        wnd.reports.clear();
        bar->SetPos(c.asked);
        EXPECT_EQ(bar->GetThumbOffset(), c.offset) << "SetPos " << c.asked;
        EXPECT_EQ(bar->GetPos(), c.position) << "SetPos " << c.asked;
        ASSERT_EQ(wnd.reports.size(), 1u);
        EXPECT_EQ(wnd.reports[0].position, c.position);
        EXPECT_EQ(wnd.reports[0].offset, c.offset);
    }
    // An empty range puts everything back to 0.
    bar->SetRange(0);
    EXPECT_EQ(bar->GetPos(), 0);
    EXPECT_EQ(bar->GetThumbOffset(), 0);
}

// A list that scrolled itself puts its bar where it is without hearing back from it; the
// quiet moves land on the same thumb as the reported ones, and the bar reports again after.
TEST_F(ScrollBarTest, QuietMovesPlaceTheThumbWithoutReporting) {
    std::unique_ptr<ScrollBar> bar(Vertical());
    bar->MoveQuietly(10, 5);
    EXPECT_EQ(bar->GetRange(), 10);
    EXPECT_EQ(bar->GetThumbOffset(), 13);
    EXPECT_EQ(bar->GetPos(), 4);
    bar->SetPosQuietly(9);
    EXPECT_EQ(bar->GetThumbOffset(), 24);
    {
        ScrollBar::Quiet quiet(*bar);
        bar->SetRange(100);
        bar->SetPos(50);
        ScrollBar::Quiet nested(*bar);
    }
    EXPECT_TRUE(wnd.reports.empty());
    EXPECT_EQ(bar->GetPos(), 50);
    // The same range is not set again: the thumb stays where the position puts it.
    bar->MoveQuietly(100, 0);
    EXPECT_EQ(bar->GetThumbOffset(), 0);
    EXPECT_TRUE(wnd.reports.empty());
    bar->SetPos(2);
    ASSERT_EQ(wnd.reports.size(), 1u);
    EXPECT_EQ(wnd.reports[0].position, bar->GetPos());
}

TEST_F(ScrollBarTest, ClicksBesideTheThumbPageByTheStep) {
    std::unique_ptr<ScrollBar> bar(Vertical());
    bar->SetRange(10);
    const int expected[][2] = {{2, 0}, {4, 1}, {6, 2}};
    for (const auto& e : expected) {
        wnd.reports.clear();
        EXPECT_EQ(bar->OnLButtonDown(1, P(5, 190)), 1);
        EXPECT_EQ(bar->GetThumbOffset(), e[0]);
        EXPECT_EQ(bar->GetPos(), e[1]);
        ASSERT_EQ(wnd.reports.size(), 1u);
        EXPECT_EQ(wnd.reports[0].position, e[1]);
        EXPECT_FALSE(bar->IsDragging());
        bar->OnLButtonUp(0, P(5, 190));
    }
    // Above the thumb: back by one step.
    bar->OnLButtonDown(1, P(5, 1));
    EXPECT_EQ(bar->GetThumbOffset(), 4);
    // Outside the bar nothing is taken.
    EXPECT_EQ(bar->OnLButtonDown(1, P(40, 50)), 0);
    EXPECT_EQ(bar->GetThumbOffset(), 4);
}

TEST_F(ScrollBarTest, DraggingToTheEndReportsTheLastPosition) {
    std::unique_ptr<ScrollBar> bar(Vertical());
    bar->SetRange(10);
    ASSERT_EQ(bar->OnLButtonDown(1, P(5, 20)), 1);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(bar->OnMouseMove(1, P(5, 35)), 1);
    EXPECT_EQ(bar->GetThumbOffset(), 15);
    EXPECT_EQ(bar->GetPos(), 15 * 9 / 27);
    bar->OnMouseMove(1, P(5, 400));  // far below: clamped to the travel
    EXPECT_EQ(bar->GetThumbOffset(), 27);
    EXPECT_EQ(bar->GetPos(), 9);
    EXPECT_EQ(wnd.reports.back().position, 9);
    EXPECT_EQ(bar->OnLButtonUp(0, P(5, 400)), 1);
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(ScrollBarTest, AMoveWithoutTheButtonEndsTheDrag) {
    std::unique_ptr<ScrollBar> bar(Vertical());
    bar->SetRange(10);
    wnd.reports.clear();
    bar->OnLButtonDown(1, P(5, 20));
    ASSERT_TRUE(bar->IsDragging());
    bar->OnMouseMove(0, P(5, 25));
    EXPECT_FALSE(bar->IsDragging());
    bar->OnMouseMove(1, P(5, 60));
    EXPECT_EQ(bar->GetThumbOffset(), 0);
    EXPECT_TRUE(wnd.reports.empty());
}

TEST_F(ScrollBarTest, ParentAndClickCallbacks) {
    struct Parent : Control {
        Parent() : Control(nullptr, 100, 50, 40, 300, 0, nullptr) {}
        int Draw(WCanvas*, int, int) override { return 0; }
        void OnMove(int position, int offset) { got.push_back({position, offset}); }
        std::vector<Report> got;
    } parent;
    ScrollBar bar(&wnd, 0, 0, 10, 193, "menu/t/scroll.tca", ScrollBar::kVertical, &parent);
    bar.SetParentCallback(NodeThunk<Parent, &Parent::OnMove>);
    static int clicks;
    clicks = 0;
    bar.SetCallback([](void*, int, int) { ++clicks; }, 0);
    bar.SetRange(10);
    // The bar lies at the parent's screen position.
    EXPECT_EQ(bar.OnLButtonDown(1, P(5, 190)), 0);
    EXPECT_EQ(bar.OnLButtonDown(1, P(105, 240)), 1);
    ASSERT_EQ(parent.got.size(), 1u);
    EXPECT_EQ(parent.got[0].offset, 2);
    EXPECT_EQ(clicks, 1);
    // SetPos does not call the parent.
    bar.SetPos(5);
    EXPECT_EQ(parent.got.size(), 1u);
}

TEST_F(ScrollBarTest, DrawsThumbPiecesAlongTheBar) {
    std::unique_ptr<ScrollBar> bar(Vertical());
    struct Case {
        int range, pos, top, length;
    };
    const Case cases[] = {{0, 0, 0, 189}, {10, 0, 0, 162}, {10, 9, 24, 162}, {100, 99, 164, 27}};
    for (const Case& c : cases) {
        bar->SetRange(c.range);
        bar->SetPos(c.pos);
        ASSERT_EQ(bar->GetThumbOffset(), c.top);
        WCanvas canvas(40, 220);
        bar->Paint(&canvas);
        canvas.EndFrame();
        const int x = 10 / 2 - 8 / 2;
        EXPECT_EQ(canvas.GetPixel(x, c.top), kThumb) << c.range;
        EXPECT_EQ(canvas.GetPixel(x + 7, c.top + c.length - 1), kThumb) << c.range;
        EXPECT_EQ(canvas.GetPixel(x, c.top + c.length), 0) << c.range;
        if (c.top > 0) {
            EXPECT_EQ(canvas.GetPixel(x, c.top - 1), 0);
        }
    }
    // Hidden bit, invisible control: nothing.
    ScrollBar hidden(&wnd, 0, 0, 10, 193, "menu/t/scroll.tca", ScrollBar::kVertical | ScrollBar::kHidden, nullptr);
    WCanvas canvas(40, 220);
    hidden.Paint(&canvas);
    canvas.EndFrame();
    EXPECT_EQ(canvas.GetPixel(1, 0), 0);
}

// Without a thumb image the travel is the whole track and stays so (the geometry needs the
// image size); clicks still page an invisible thumb, and nothing is drawn.
TEST_F(ScrollBarTest, WithoutAThumbImageClicksStillPageAndNothingIsDrawn) {
    ScrollBar bar(&wnd, 0, 0, 10, 193, "menu/t/missing.tca", ScrollBar::kVertical, nullptr);
    bar.SetRange(10);
    EXPECT_EQ(bar.GetTravel(), 193);
    EXPECT_EQ(bar.GetThumbLength(), 0);
    ScrollBar none(&wnd, 0, 0, 10, 100, nullptr, ScrollBar::kVertical, nullptr);
    none.SetRange(0);
    EXPECT_EQ(none.OnLButtonDown(1, P(5, 50)), 1);
    EXPECT_EQ(none.GetThumbOffset(), 1);  // step 1 with an empty range
    EXPECT_EQ(none.GetPos(), 0);
    WCanvas canvas(20, 120);
    none.Paint(&canvas);
    canvas.EndFrame();
    for (int y = 0; y < 100; ++y) ASSERT_EQ(canvas.GetPixel(5, y), 0);
    // The orientation cannot change.
    none.SetStyle(ScrollBar::kHorizontal, Control::kStyleSet);
    EXPECT_TRUE(none.IsVertical());
}

TEST_F(ScrollBarTest, SliderBarMapsOffsetsOntoTheValue) {
    SliderBar s(&wnd, 20, 30, 154, 10, true);
    s.changeFn = WindowThunk<ScrollWnd, &ScrollWnd::OnValue>;
    s.SetMax(99);
    struct Case {
        int px, value, handled;
    };
    const Case cases[] = {{20 + 153, 99, 1}, {20, 0, 1}, {20 + 77, 77 * 100 / 154, 1}, {20 + 154, -1, 0}, {19, -1, 0}};
    for (const Case& c : cases) {
        const int before = s.value;
        EXPECT_EQ(s.OnLButtonDown(1, P(c.px, 35)), c.handled) << c.px;
        EXPECT_EQ(s.value, c.value < 0 ? before : c.value) << c.px;
    }
    s.SetValue(150);
    EXPECT_EQ(s.value, 99);
    EXPECT_EQ(wnd.values.back().position, 99);
    EXPECT_EQ(wnd.values.back().offset, 99);
    s.SetMax(-4);
    EXPECT_EQ(s.maximum, 0);
    // The drag lasts until the release, whatever the button state says.
    s.SetMax(99);
    ASSERT_TRUE(s.LoadThumb("menu/t/knob.tca"));
    s.SetValue(0);
    EXPECT_EQ(s.thumbX, -5);
    EXPECT_EQ(s.OnLButtonDown(1, P(20 + s.thumbX + 2, 30 + s.thumbY + 1)), 1);
    EXPECT_EQ(s.dragging, 1);
    EXPECT_EQ(s.OnMouseMove(0, P(20 + 100, 35)), 1);
    EXPECT_EQ(s.value, 100 * 100 / 154);
    EXPECT_EQ(s.OnLButtonUp(0, P(500, 35)), 0);
    EXPECT_EQ(s.dragging, 0);
    EXPECT_EQ(s.OnMouseMove(1, P(20 + 10, 35)), 0);
    s.shown = 0;
    EXPECT_EQ(s.OnLButtonDown(1, P(30, 35)), 0);
}

TEST_F(ScrollBarTest, SliderBarMovedQuietlyKeepsItsCallbackButDoesNotCallIt) {
    SliderBar s(&wnd, 20, 30, 100, 10, true);
    s.changeFn = WindowThunk<ScrollWnd, &ScrollWnd::OnValue>;
    s.SetMax(50);
    s.SetValueQuietly(80);
    EXPECT_EQ(s.value, 50);
    EXPECT_EQ(s.thumbX, 100);
    s.SetValueQuietly(25);
    EXPECT_EQ(s.thumbX, 50);
    EXPECT_TRUE(wnd.values.empty());
    s.SetValue(10);
    ASSERT_EQ(wnd.values.size(), 1u);
    EXPECT_EQ(wnd.values[0].position, 10);
}

TEST_F(ScrollBarTest, VThumbSliderReportsTheNewMaximumButKeepsTheThumb) {
    VThumbSlider v(&wnd, 100, 50, 22, 200, "menu/t/two.tca");
    EXPECT_EQ(v.thumbHeight, 9);
    EXPECT_EQ(v.thumbX, 100 + 11 - 4);
    v.changeFn = WindowThunk<ScrollWnd, &ScrollWnd::OnValue>;
    v.SetMax(100);
    EXPECT_TRUE(v.OnLButtonDown(1, P(105, 150)));  // on the track: the thumb jumps there
    EXPECT_EQ(v.thumbY, 150);
    EXPECT_EQ(v.value, 100 * 100 / 191);
    const int thumbY = v.thumbY;
    v.SetMax(10);
    EXPECT_EQ(v.value, 10);
    EXPECT_EQ(wnd.values.back().position, 10);
    EXPECT_EQ(wnd.values.back().offset, 10);
    EXPECT_EQ(v.thumbY, thumbY);
    v.SetMax(-1);
    EXPECT_EQ(v.maximum, 10);
    // Dragging clamps the thumb to the track; the bottom gives the maximum.
    EXPECT_TRUE(v.OnLButtonDown(1, P(v.thumbX + 1, v.thumbY + 1)));
    v.OnMouseMove(1, P(105, 900));
    EXPECT_EQ(v.thumbY, 50 + 200 - 9);
    EXPECT_EQ(v.value, 10);
    EXPECT_FALSE(v.OnLButtonUp(0, P(0, 0)));
    EXPECT_FALSE(v.OnLButtonDown(1, P(0, 0)));
}
