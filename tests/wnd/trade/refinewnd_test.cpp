// The dismantling, refining and spar windows over the game screen's bag: what a carried
// item dropped on them fills (a worn item is refused), the lines OK and the action buttons
// send, no stale item id after OK, cancel or hiding, the refining's rate question on every
// click while both slots are filled, and the rate that message 37/0 leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bagitems.h"
#include "engine/wcanvas.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "support/sentlines.h"
#include "support/traderequestsfake.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "wnd/trade/decompoundwnd.h"
#include "wnd/trade/equiprefinewnd.h"
#include "wnd/trade/sparcompoundwnd.h"

namespace {

using Lines = std::vector<std::string>;
constexpr int32_t kRefineSword = 0x138C, kRefineGem = 0x1392, kRefineHelm = 0x1390;
constexpr int kSwordAt = 3, kGemAt = 25, kRefineWornHelm = 97;
constexpr CursorMode kCarry = CursorMode::kCarryItem;

class Crafting : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        trade_.useBag = game_->bag.get();
        game_->windowContext.trade_ = &trade_;
        Put(kSwordAt, kRefineSword, 1, 204, "铁剑");
        Put(kGemAt, kRefineGem, 2, 209, "宝石");
        Put(kRefineWornHelm, kRefineHelm, 1, 205, "铁盔");
        SentCommandLines().clear();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
        SentCommandLines().clear();
    }
    void Put(int position, int32_t id, int count, int32_t picture, const char* name) {
        PutBagItem(*game_->bag, position, id, count, picture, name);
    }
    void Carry(int position) {
        game_->bag->carriedSlot = position;
        game_->cursor.SetMode(kCarry);
    }
    static PackedPoint At(const GameWindowBase& w, int lx, int ly) { return MakePackedPoint(w.x + lx, w.y + ly); }
    static PackedPoint On(const ImageButton* b, const GameWindowBase& w) {
        return At(w, b->rect.x + b->rect.width / 2, b->rect.y + b->rect.height / 2);
    }
    DecompoundWnd& Dismantle() {
        DecompoundWnd& w = game_->windows.Get<DecompoundWnd>();
        w.SetNpc(0x0CA0);
        w.Show(true);
        return w;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
    FakeTradeRequests trade_;
};

TEST_F(Crafting, DismantlingTakesABagItemAndSendsItOnce) {
    DecompoundWnd& w = Dismantle();
    EXPECT_EQ(w.npcId, 0xCA0);
    EXPECT_EQ(w.OkButton()->state, kButtonDisabled);
    // OK before anything is in sends nothing.
    w.OnLButtonDown(0, On(w.OkButton(), w));
    EXPECT_TRUE(SentCommandLines().empty());

    // A worn item is refused: the cursor lets go, the slot stays empty, OK stays off.
    Carry(kRefineWornHelm);
    w.OnLButtonDown(0, At(w, 100, 40));
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_EQ(w.slotFilled, 0);
    EXPECT_EQ(w.OkButton()->state, kButtonDisabled);

    Carry(kSwordAt);
    w.OnLButtonDown(0, At(w, 10, 100));  // anywhere on the window
    EXPECT_EQ(w.slotFilled, 1);
    EXPECT_EQ(w.itemId, kRefineSword);
    EXPECT_NE(w.OkButton()->state, kButtonDisabled);
    w.OnLButtonDown(0, On(w.OkButton(), w));
    EXPECT_EQ(SentCommandLines(), Lines{"pf4 ca0# 6502 138c#\r\n"});
    EXPECT_EQ(w.itemId, 0);
    EXPECT_EQ(w.OkButton()->state, kButtonDisabled);
    // A second press has nothing to send.
    w.OnLButtonDown(0, On(w.OkButton(), w));
    EXPECT_EQ(SentCommandLines().size(), 1u);
}

TEST_F(Crafting, CancelAndHidingEmptyTheDismantlingSlot) {
    struct Case {
        const char* what;
        void (*leave)(DecompoundWnd&);
    } cases[] = {
        {"cancel", [](DecompoundWnd& w) { w.OnLButtonDown(0, On(w.CancelButton(), w)); }},
        {"right click", [](DecompoundWnd& w) { w.OnRButtonDown(0, At(w, 10, 100)); }},
        {"hidden", [](DecompoundWnd& w) { w.Show(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecompoundWnd& w = Dismantle();
        Carry(kSwordAt);
        w.OnLButtonDown(0, At(w, 100, 40));
        ASSERT_EQ(w.itemId, kRefineSword);
        c.leave(w);
        EXPECT_EQ(w.itemId, 0);
        EXPECT_EQ(w.slotFilled, 0);
        EXPECT_EQ(w.bagPosition, -1);
        EXPECT_EQ(w.OkButton()->state, kButtonDisabled);
        w.Show(true);
        w.OnOkClick();
        EXPECT_TRUE(SentCommandLines().empty());
    }
}

TEST_F(Crafting, RefiningAsksItsRateOnEveryClickWithBothSlotsFilled) {
    EquipRefineWnd& w = game_->windows.Get<EquipRefineWnd>();
    w.SetRate(35);  // 37/0 while hidden
    w.Show(true);
    EXPECT_EQ(w.successRate, 35);
    // The gap between the slots leaves the item on the cursor.
    Carry(kSwordAt);
    w.OnLButtonDown(0, At(w, 60, 60));
    EXPECT_EQ(game_->cursor.Mode(), kCarry);
    EXPECT_EQ(w.slots[0].itemId, 0);
    EXPECT_EQ(w.successRate, 0);
    w.OnLButtonDown(0, At(w, 20, 60));
    EXPECT_EQ(w.slots[0].itemId, kRefineSword);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    Carry(kRefineWornHelm);  // refused
    w.OnLButtonDown(0, At(w, 80, 60));
    EXPECT_EQ(w.slots[1].itemId, 0);
    EXPECT_TRUE(SentCommandLines().empty());
    Carry(kGemAt);
    w.OnLButtonDown(0, At(w, 80, 60));
    EXPECT_EQ(SentCommandLines(), Lines{"mix3 ? XX# 138c# 1392#\r\n"});
    w.OnLButtonDown(0, At(w, 60, 100));  // nothing changed: asked again
    EXPECT_EQ(SentCommandLines().size(), 2u);
    w.SetRate(60);
    w.OnLButtonDown(0, On(w.ActionButton(), w));
    EXPECT_EQ(SentCommandLines().back(), "mix3 XX# 138c# 1392#\r\n");
    EXPECT_EQ(w.slots[0].itemId, 0);
    EXPECT_EQ(w.slots[1].itemId, 0);
    EXPECT_EQ(w.successRate, 60);  // the rate stays
    w.OnLButtonDown(0, On(w.ActionButton(), w));  // empty: nothing
    EXPECT_EQ(SentCommandLines().size(), 3u);
}

TEST_F(Crafting, SparCompoundingShowsAFullRateAndSendsBothSpars) {
    SparCompoundWnd& w = game_->windows.Get<SparCompoundWnd>();
    w.Show(true);
    Carry(kGemAt);
    w.OnLButtonDown(0, At(w, 20, 60));
    EXPECT_EQ(w.successRate, 0);
    Carry(kGemAt);
    w.OnLButtonDown(0, At(w, 90, 50));
    EXPECT_EQ(w.successRate, 100);
    EXPECT_TRUE(SentCommandLines().empty());
    w.OnLButtonDown(0, On(w.ActionButton(), w));
    EXPECT_EQ(SentCommandLines(), Lines{"mix2 XX# 1392# 1392#\r\n"});
    // Shown again, both slots start empty.
    Carry(kSwordAt);
    w.OnLButtonDown(0, At(w, 20, 60));
    w.Show(false);
    w.Show(true);
    EXPECT_EQ(w.slots[0].itemId, 0);
    w.OnRButtonDown(0, At(w, 20, 60));
    EXPECT_FALSE(w.IsVisible());
}

// Each window drawn over the sample game with its items in, saved for people to look at
// (ShotPath): the sword's picture stands in the dismantling slot and the refining window's
// first slot.
TEST_F(Crafting, TheWindowsAreDrawnWithTheirItems) {
    DecompoundWnd& dismantle = Dismantle();
    Carry(kSwordAt);
    dismantle.OnLButtonDown(0, At(dismantle, 100, 40));
    EquipRefineWnd& refine = game_->windows.Get<EquipRefineWnd>();
    refine.Show(true);
    refine.x = 40;
    refine.y = 40;
    Carry(kSwordAt);
    refine.OnLButtonDown(0, At(refine, 20, 60));
    Carry(kGemAt);
    refine.OnLButtonDown(0, At(refine, 80, 60));
    refine.SetRate(60);
    SparCompoundWnd& spar = game_->windows.Get<SparCompoundWnd>();
    spar.Show(true);
    spar.x = 240;
    spar.y = 40;
    Carry(kGemAt);
    spar.OnLButtonDown(0, At(spar, 20, 60));
    Carry(kGemAt);
    spar.OnLButtonDown(0, At(spar, 80, 60));
    WCanvas canvas(800, 600);
    WCanvas empty(800, 600);
    for (GameWindowBase* w : std::initializer_list<GameWindowBase*>{&dismantle, &refine, &spar}) w->Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("crafting_windows.bmp").c_str(), true));
    // Something of each window's slot differs from an empty canvas.
    const auto drawn = [&](const GameWindowBase& w, int lx, int ly) {
        int n = 0;
        for (int y = ly; y < ly + 28; ++y)
            for (int x = lx; x < lx + 28; ++x) n += canvas.GetPixel(w.x + x, w.y + y) != empty.GetPixel(w.x + x, w.y + y);
        return n;
    };
    EXPECT_GT(drawn(dismantle, DecompoundWnd::kSlotX + 2, DecompoundWnd::kSlotY + 2), 100);
    EXPECT_GT(drawn(refine, 16, 47), 100);
    EXPECT_GT(drawn(spar, 76, 47), 100);
}

}  // namespace
