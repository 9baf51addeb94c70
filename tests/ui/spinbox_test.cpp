// The spin box (stepping, auto-repeat, typing, layouts) and the window position memo.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/wcanvas.h"
#include "ui/gamewindow.h"
#include "ui/spinbox.h"
#include "ui/windowpos.h"
#include "uifixture.h"

namespace {

// The row the spin box sits in: a node at the window's origin.
class Row : public ControlNode {
public:
    explicit Row(GameWindowBase* w) : window_(w) {}
    int GetWindowX() const override { return 0; }
    int GetWindowY() const override { return 0; }
    // Read from the window on each call, not copied, so a test that moves the window moves the
    // row's screen origin with it.
    int GetScreenX() const override { return window_->x; }
    int GetScreenY() const override { return window_->y; }
    int changes = 0;

private:
    // Not owned; the window must outlive the row.
    GameWindowBase* window_;
};

// The pointer arrives as void*, so it goes back to ControlNode* before the downcast to Row*.
// Casting straight to Row* would be valid only if the caller had passed a Row*.
void Changed(void* node, int, int) { ++static_cast<Row*>(static_cast<ControlNode*>(node))->changes; }

class SpinBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pack has to be written and registered before the box is built, because the
        // constructor is given these image names. Both images are 12 wide, which the points and
        // layout numbers below rely on.
        game.WritePack("menu/buy.dat", {{"menu/buy/ADD.TCA", uitest::Tca(4, 12, 25, 0x07E0)},
                                        {"menu/buy/sub.tca", uitest::Tca(4, 12, 25, 0xF800)}});
        game.Register("menu/buy.dat");
        // A window away from the screen origin keeps screen and window coordinates apart: the box
        // at 115, 3 starts at 215, 53 on screen.
        window.x = 100;
        window.y = 50;
        spin = std::make_unique<SpinBoxCtrl>(&window, 115, 3, 62, 25, &row, 1, 0, 10000, "menu/buy/ADD.TCA",
                                             "menu/buy/sub.tca", nullptr);
        spin->ChangeCallback().Set(Changed);
    }
    // Screen points: the up arrow, the down arrow and the field of the shop row's box.
    PackedPoint Up() const { return MakePackedPoint(100 + 115 + 56, 50 + 3 + 12); }
    // The down arrow covers screen x 215 to 226, so 221 is its middle; the up arrow covers 265 to
    // 276 and is hit at 271.
    PackedPoint Down() const { return MakePackedPoint(100 + 115 + 6, 50 + 3 + 12); }
    PackedPoint Field() const { return MakePackedPoint(100 + 115 + 30, 50 + 3 + 12); }
    PackedPoint Outside() const { return MakePackedPoint(10, 10); }
    // No frame is drawn between press and release, so the single step comes from the release and
    // not from the repeat.
    void Click(PackedPoint p) {
        spin->OnLButtonDown(0, p);
        spin->OnLButtonUp(0, p);
    }
    // The repeat counts Draw calls, not elapsed time, so a test sets the held time exactly by the
    // number of frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) spin->Draw(&canvas, 0, 255);
    }
    std::string FieldText() const { return spin->GetEditCtrl()->GetEdit()->box.GetText(); }

    uitest::GameFolder game;
    GameWindowBase window{0, 0, 300, 100};
    Row row{&window};
    WCanvas canvas{400, 200};
    // Declared last so that it is destroyed first, while the window and row it was given are still
    // alive.
    std::unique_ptr<SpinBoxCtrl> spin;
};

TEST_F(SpinBoxTest, ShopRowLayout) {
    EXPECT_EQ(spin->GetDownButton()->rect.x, 0);
    EXPECT_EQ(spin->GetUpButton()->rect.x, 62 - 12);
    EXPECT_EQ(spin->GetEditCtrl()->rect.x, 12);
    // The field gets what the two 12-pixel arrows leave of 62, which is 38, and so ends where the
    // up arrow begins at 50.
    EXPECT_EQ(spin->GetEditCtrl()->rect.width, 62 - 24);
    EXPECT_EQ(spin->GetChild(0), spin->GetUpButton());
    EXPECT_EQ(spin->GetChild(2), spin->GetEditCtrl());
}

TEST_F(SpinBoxTest, ArrowsFollowTheLimits) {
    // The box starts at 0, which is also its minimum.
    EXPECT_FALSE(spin->GetDownButton()->IsEnabled());
    EXPECT_TRUE(spin->GetUpButton()->IsEnabled());
    Click(Up());
    EXPECT_EQ(spin->GetValue(), 1);
    EXPECT_TRUE(spin->GetDownButton()->IsEnabled());
    EXPECT_EQ(row.changes, 1);
    Click(Down());
    Click(Down());  // disabled at the minimum: no step, no callback
    EXPECT_EQ(spin->GetValue(), 0);
    EXPECT_EQ(row.changes, 2);

    // Setting the value from code does not run the callback: the count goes from 2 to 3 for the
    // click alone.
    spin->SetValue(9999);
    Click(Up());
    EXPECT_EQ(spin->GetValue(), 10000);
    EXPECT_EQ(FieldText(), "10000");
    EXPECT_FALSE(spin->GetUpButton()->IsEnabled());
    EXPECT_EQ(row.changes, 3);
}

TEST_F(SpinBoxTest, HeldArrowRepeatsEverySecondFrameAfterTheDelay) {
    spin->OnLButtonDown(0, Up());
    Frames(32);
    EXPECT_EQ(spin->GetValue(), 0);
    Frames(1);  // the 33rd
    EXPECT_EQ(spin->GetValue(), 1);
    Frames(1);
    EXPECT_EQ(spin->GetValue(), 1);
    Frames(1);  // the 35th
    EXPECT_EQ(spin->GetValue(), 2);
    Frames(4);  // 37 and 39
    EXPECT_EQ(spin->GetValue(), 4);
    spin->OnLButtonUp(0, Up());  // the release over the arrow steps once more
    EXPECT_EQ(spin->GetValue(), 5);
    EXPECT_FALSE(spin->IsHeld());
    // Longer than the 33-frame delay, so a repeat still running after the release would show up
    // here.
    Frames(40);
    EXPECT_EQ(spin->GetValue(), 5);
    // Repeated steps report like clicks: four from frames 33, 35, 37 and 39, and one from the
    // release.
    EXPECT_EQ(row.changes, 5);
}

TEST_F(SpinBoxTest, ReleaseOutsideStopsTheRepeat) {
    spin->OnLButtonDown(0, Up());
    Frames(35);
    EXPECT_EQ(spin->GetValue(), 2);
    spin->OnLButtonUp(0, Outside());
    EXPECT_EQ(spin->GetValue(), 2);  // no step away from the arrow
    EXPECT_FALSE(spin->IsHeld());
    Frames(100);
    EXPECT_EQ(spin->GetValue(), 2);
}

TEST_F(SpinBoxTest, RepeatUsesThePositionThePressWasRecordedAt) {
    spin->OnLButtonDown(0, Up());
    // The up arrow now covers screen x 305 to 316, so the recorded press at 271 would miss it. The
    // step on frame 33 happens because the press is replayed with the window back at 100.
    window.x += 40;  // drawn elsewhere (a shifted draw) while held
    Frames(33);
    EXPECT_EQ(spin->GetValue(), 1);
    EXPECT_EQ(window.x, 140);  // put back after the replay
}

TEST_F(SpinBoxTest, TypingIsCappedAndEnterEndsIt) {
    spin->OnLButtonDown(0, Field());
    spin->OnLButtonUp(0, Field());
    EXPECT_TRUE(spin->AcceptsKeys());
    // 12345 is over the maximum, so the value and the shown text both end at 10000 and the up
    // arrow goes off, just as when stepping there.
    for (char c : std::string("12345")) spin->OnChar(static_cast<uint8_t>(c), 0);
    EXPECT_EQ(spin->GetValue(), 10000);
    EXPECT_EQ(FieldText(), "10000");
    EXPECT_FALSE(spin->GetUpButton()->IsEnabled());
    EXPECT_EQ(spin->OnKeyDown(13, 0), 1);
    EXPECT_FALSE(spin->AcceptsKeys());
    spin->OnChar('1', 0);
    EXPECT_EQ(FieldText(), "10000");
    spin->OnLButtonDown(0, Field());  // the next press on the field starts typing again
    spin->OnLButtonUp(0, Field());
    EXPECT_TRUE(spin->AcceptsKeys());
}

TEST_F(SpinBoxTest, TypedValueBelowTheMinimumStaysUntilAnArrowIsUsed) {
    spin->SetMin(10);
    // A value below the minimum is kept as it is. The up arrow then adds one to it, giving 4, and
    // does not jump to 10.
    spin->SetValue(3);
    spin->UpdateButtons();
    EXPECT_FALSE(spin->GetDownButton()->IsEnabled());
    Click(Up());
    EXPECT_EQ(spin->GetValue(), 4);
}

// The two images differ in both width and height, so mixing them up changes the numbers. For style
// 0x1 the up arrow stands at 60 - 10 = 50 and the field is 60 - 12 - 10 = 38 wide; for 0x2 the
// same sum runs downwards, 30 - 6 - 8 = 16 high.
TEST(SpinBoxLayout, StyleTable) {
    uitest::GameFolder game;
    game.WritePack("menu/spin.dat", {{"menu/spin/up.tca", uitest::Tca(4, 10, 8, 0x07E0)},
                                     {"menu/spin/down.tca", uitest::Tca(4, 12, 6, 0xF800)}});
    game.Register("menu/spin.dat");
    GameWindowBase window(0, 0, 300, 100);
    // W x H = 60 x 30; up 10 x 8, down 12 x 6.
    struct Case {
        uint32_t style;
        int downX, downY, upX, upY, editX, editY, editW, editH;
    } cases[] = {
        {0x1, 0, 0, 50, 0, 12, 0, 38, 30},   {0x2, 0, 0, 0, 22, 0, 6, 60, 16},
        {0x10, 0, 0, 10, 0, 22, 0, 38, 30},  {0x4, 0, 0, 0, 8, 12, 0, 48, 30},
        {0x8, 48, 0, 50, 6, 0, 0, 48, 30},   {0x20, 38, 0, 50, 0, 0, 0, 38, 30},
        {0x80, 0, 0, 0, 6, 0, 14, 60, 16},   {0x40, 0, 0, 48, 0, 0, 8, 60, 22},
        {0x200, 0, 16, 0, 22, 0, 0, 60, 16}, {0x100, 0, 24, 12, 22, 0, 0, 60, 22},
        {0x3, 0, 0, 50, 0, 12, 0, 38, 30},  // the first bit in the order decides
    };
    for (const Case& c : cases) {
        // Adds the style to a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.style);
        SpinBoxCtrl spin(&window, 0, 0, 60, 30, nullptr, c.style, 0, 9, "menu/spin/up.tca", "menu/spin/down.tca",
                         nullptr);
        EXPECT_EQ(spin.GetDownButton()->rect.x, c.downX);
        EXPECT_EQ(spin.GetDownButton()->rect.y, c.downY);
        EXPECT_EQ(spin.GetUpButton()->rect.x, c.upX);
        EXPECT_EQ(spin.GetUpButton()->rect.y, c.upY);
        EXPECT_EQ(spin.GetEditCtrl()->rect.x, c.editX);
        EXPECT_EQ(spin.GetEditCtrl()->rect.y, c.editY);
        EXPECT_EQ(spin.GetEditCtrl()->rect.width, c.editW);
        EXPECT_EQ(spin.GetEditCtrl()->rect.height, c.editH);
    }
}

TEST(SpinBoxMissingImages, ArrowsWithoutFramesStillStep) {
    uitest::GameFolder game;
    GameWindowBase window(0, 0, 300, 100);
    SpinBoxCtrl spin(&window, 0, 0, 60, 30, nullptr, 1, 0, 3, "menu/none/up.tca", "menu/none/down.tca", nullptr);
    spin.Increment();
    spin.Increment();
    spin.Increment();
    // The fourth step meets the maximum of 3 and changes nothing.
    spin.Increment();
    EXPECT_EQ(spin.GetValue(), 3);
    WCanvas canvas(100, 100);
    // No check follows: the draw passes by returning with no frames to show.
    spin.Draw(&canvas, 0, 255);
}

TEST(WindowPosMemo, SaveSwapRestore) {
    GameWindowBase w(10, 20, 50, 50);
    WindowPosMemo memo(&w);
    // The memo now holds 10, 20. Each swap exchanges it with the window's position, so the first
    // puts the window back there and leaves 70, 80 in the memo, and the second reverses that.
    memo.Save();
    w.x = 70;
    w.y = 80;
    memo.Swap();  // an unset home takes the new position
    EXPECT_EQ(w.x, 10);
    EXPECT_EQ(w.y, 20);
    EXPECT_EQ(w.homeX, 10);
    EXPECT_EQ(w.homeY, 20);
    EXPECT_EQ(memo.SavedX(), 70);
    memo.Swap();
    EXPECT_EQ(w.x, 70);
    EXPECT_EQ(w.homeX, 10);  // a set home stays
    w.y = 5;
    // Clearing one axis shows that the homes are filled separately: the restore sets homeY to 20
    // again and leaves homeX alone.
    w.homeY = GameWindowBase::kUnplaced;
    memo.Restore();
    EXPECT_EQ(w.x, 10);
    EXPECT_EQ(w.y, 20);
    EXPECT_EQ(w.homeY, 20);
    EXPECT_EQ(w.homeX, 10);
}

}  // namespace
