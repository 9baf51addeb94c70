// The shine over ground items and the animated item pictures, and the state icons in
// their two rows: the canvas drawn front first must equal the pieces painted back to
// front.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/itemicons.h"
#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "personscene.h"
#include "world/performcache.h"
#include "world/persondraw.h"

namespace {

// Draws one ground item through its own Draw into a WCanvas, paints the pieces expected of it by
// hand into a WBitmap, and requires that no pixel differs. The fixture places the item on the hero
// and hands the animations to Draw through drawing_. Draw also moves the item's counters on, so
// each expected frame depends on how many draws came before. The shine's counter arithmetic and
// the rows of state icons are tested directly, without drawing an item.
constexpr int kGroundShineW = 300, kGroundShineH = 300;

// Reads both pictures as one run of pixels, so both must have been created at kGroundShineW by
// kGroundShineH.
int DifferentPixels(WCanvas& c, const WBitmap& b) {
    int n = 0;
    for (int i = 0; i < kGroundShineW * kGroundShineH; ++i) n += c.Pixels()[i] != b.Pixels()[i];
    return n;
}

class GroundShine : public PersonScene {
protected:
    void SetUp() override {
        PersonScene::SetUp();
        canvas_ = std::make_unique<WCanvas>(kGroundShineW, kGroundShineH);
        reference_.Create(kGroundShineW, kGroundShineH);
        // Puts world point (430, 302) at (150, 200) on the canvas, the point PaintFrame and
        // PaintIcon paint around: 430 + (150 - 430) = 150.
        TheHeroView().originX = TheHeroView().baseX = 150 - 430;
        TheHeroView().originY = TheHeroView().baseY = 200 - 302;
        item_ = TakeFreePersonSlot();
        ASSERT_NE(item_, nullptr);
        item_->id = 300;
        item_->iFlag = kPersonGroundItem;
        item_->x = OwnPerson->x;
        item_->y = OwnPerson->y;
        item_->groundPicture = 1;
        shine_[0] = PerformAnimation(AcquirePerformAnimation(829046));
        shine_[1] = PerformAnimation(AcquirePerformAnimation(829047));
        // Without frames the loop over 4 * frames draws would not run once, and its test would
        // prove nothing.
        ASSERT_TRUE(shine_[0] != nullptr && shine_[0]->frameCount > 0);
        ASSERT_TRUE(shine_[1] != nullptr && shine_[1]->frameCount > 0);
        drawing_.itemShine[0] = shine_[0];
        drawing_.itemShine[1] = shine_[1];
    }
    void Draw() {
        canvas_->Clear(0);
        canvas_->EndFrame();
        item_->Draw(canvas_.get(), 0);
    }
    // A negative alpha paints opaquely. Otherwise the strength goes into the sprite's user data
    // before the kDrawAlpha draw.
    void PaintFrame(const TcaAnimation* a, int frame, int alpha = -1) {
        FrameSprite* s = a->Frame(frame);
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_NE(s, nullptr);
        if (alpha >= 0) s->SetUserData(static_cast<uint32_t>(alpha));
        reference_.DrawObject(s, 150 - s->GetX(), 200 - s->GetY(), alpha >= 0 ? kDrawAlpha : kDrawNormal);
    }
    void PaintIcon(int alpha = -1) {
        TcbImage* icon = LoadItemBagIcon(item_->groundPicture);
        // A picture that does not load paints nothing, so the comparison then expects no icon from
        // Draw either.
        if (icon == nullptr || !icon->sprite.IsValid()) return;
        if (alpha >= 0) icon->sprite.SetUserData(static_cast<uint32_t>(alpha));
        reference_.DrawObject(&icon->sprite, 150 - icon->width / 2, 200 - icon->height / 2,
                              alpha >= 0 ? kDrawAlpha : kDrawNormal);
    }

    std::unique_ptr<WCanvas> canvas_;
    WBitmap reference_;
    Person* item_ = nullptr;
    const TcaAnimation* shine_[2] = {};
};

TEST(ItemShine, FramesWhileTheCounterRunsThenAPauseOrARestart) {
    struct Case {
        int counter, frames, frame;
    };
    // Each frame lasts four counts: 15 / 4 gives frame 3, the last of four, while 16 is already
    // past the end. No frames or a negative counter gives -1.
    for (const Case c : {Case{0, 4, 0}, Case{3, 4, 0}, Case{4, 4, 1}, Case{15, 4, 3}, Case{16, 4, -1},
                         Case{511, 4, -1}, Case{0, 0, -1}, Case{-1, 4, -1}}) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(ItemShineFrame(c.counter, c.frames), c.frame);
    }
    EXPECT_EQ(NextItemShineCounter(10, 4, 7), 11);
    EXPECT_EQ(NextItemShineCounter(510, 4, 7), 511);
    EXPECT_EQ(NextItemShineCounter(511, 4, 8), 0);                 // one time in two: at once
    // The last argument is the random roll: 7 gives (4 + 24) * 4 = 112 and 1 gives 16, both at or
    // past the shine's 16 counts.
    EXPECT_EQ(NextItemShineCounter(511, 4, 7), (4 + 3 * 8) * 4);   // else a pause past the shine
    EXPECT_EQ(NextItemShineCounter(511, 4, 1), 4 * 4);             // the shortest pause
    EXPECT_EQ(ItemShineFrame(NextItemShineCounter(511, 4, 1), 4), -1);
}

TEST_F(GroundShine, TheShineLiesOverTheItemWhileItsCounterRuns) {
    const int frames = shine_[0]->frameCount;
    for (int draw = 0; draw < 4 * frames; ++draw) {
        SCOPED_TRACE(draw);
        // Checked before drawing, because Draw shows the frame of the current counter and then
        // adds one.
        ASSERT_EQ(item_->groundShine, draw);
        Draw();
        reference_.Clear(0);
        PaintIcon();
        // The second animation lies under the first and may be shorter; once it runs out, only the
        // first is expected.
        if (draw / 4 < shine_[1]->frameCount) PaintFrame(shine_[1], draw / 4);
        PaintFrame(shine_[0], draw / 4);
        ASSERT_EQ(DifferentPixels(*canvas_, reference_), 0);
    }
    // Past the shine only the item remains, until the counter restarts after 511.
    Draw();
    reference_.Clear(0);
    PaintIcon();
    EXPECT_EQ(DifferentPixels(*canvas_, reference_), 0);
    // Jumps to the end of the pause instead of drawing through it. The roll is random here, so
    // either outcome is accepted below.
    item_->groundShine = 511;
    Draw();
    EXPECT_TRUE(item_->groundShine == 0 || item_->groundShine >= 4 * frames);
}

TEST_F(GroundShine, AnimatedItemsLoopTheirAnimationOverTheFaintPicture) {
    const TcaAnimation* anim = PerformAnimation(AcquirePerformAnimation(820009));
    ASSERT_TRUE(anim != nullptr && anim->frameCount > 1);
    item_->groundPicture = PersonDrawContext::kFirstAnimatedItem + 2;
    drawing_.animatedItems[2] = anim;
    // Draw steps the animation before showing it, so the first draw shows frame 1. Going one past
    // the frame count covers the wrap: with 5 frames the draws show 1, 2, 3, 4, 0, 1.
    for (int draw = 1; draw <= anim->frameCount + 1; ++draw) {
        SCOPED_TRACE(draw);
        Draw();
        reference_.Clear(0);
        PaintIcon(50);
        PaintFrame(anim, draw % anim->frameCount);
        ASSERT_EQ(DifferentPixels(*canvas_, reference_), 0);
    }
    // Without the screen's animation only the faint picture shows; no frame count divides.
    drawing_.animatedItems[2] = nullptr;
    Draw();
    reference_.Clear(0);
    PaintIcon(50);
    EXPECT_EQ(DifferentPixels(*canvas_, reference_), 0);
}

TEST_F(GroundShine, StateIconsFillTheirRowsInOrderSkippingTypesWithoutAPicture) {
    WBitmap red, green;
    red.Create(10, 10);
    red.Clear(0xF800);
    green.Create(10, 10);
    green.Clear(0x07E0);
    // Indexed by state type: types 0 and 3 have no picture, and type 9 lies outside the four
    // entries.
    const WObject* icons[4] = {nullptr, &red, &green, nullptr};
    Person& p = *item_;
    p.stateCount = 5;
    p.states[0] = PersonStateRecord{1, 1};  // top row
    p.states[1] = PersonStateRecord{2, 0};
    p.states[2] = PersonStateRecord{3, 1};  // no picture: skipped
    p.states[3] = PersonStateRecord{1, 0};
    p.states[4] = PersonStateRecord{9, 1};  // beyond the table
    canvas_->Clear(0);
    canvas_->EndFrame();
    DrawStateIcons(canvas_.get(), p, 20, 30, 18, 19, icons, 4);
    reference_.Clear(0);
    reference_.DrawObject(&red, 20, 30, kDrawNormal);
    // The lower row starts at 30 + 19 = 49, and its second icon stands at 20 + 18 = 38.
    reference_.DrawObject(&green, 20, 49, kDrawNormal);
    reference_.DrawObject(&red, 38, 49, kDrawNormal);
    EXPECT_EQ(DifferentPixels(*canvas_, reference_), 0);
    // A state count beyond the records draws no more than the records hold.
    p.stateCount = 1000;
    canvas_->Clear(0);
    canvas_->EndFrame();
    DrawStateIcons(canvas_.get(), p, 20, 30, 18, 19, icons, 4);
    EXPECT_EQ(DifferentPixels(*canvas_, reference_), 0);
}

}  // namespace
