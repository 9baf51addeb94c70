// The give window over the game screen's bag: bag items let go on its slots (an NPC takes
// one item, in the first slot; a player each item once; a stack asks how many), the give
// line for a player and for an NPC, the forbidden marks an NPC's slots show, right
// presses, the descriptions of the given items and the window's showing and hiding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bagitems.h"
#include "core/itemicons.h"
#include "engine/wcanvas.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"
#include "world/person.h"

namespace {

using M = CursorMode;

// Both go into the give line, but written differently: the player's number in decimal ("give
// 1002"), the NPC's id in hex with a mark behind it ("give c8b#").
constexpr int32_t kNpcId = 0xC8B, kPlayerNumber = 1002;
// Item ids appear in the sent lines as lowercase hex, so 0x138F is looked for as "138f#".
constexpr int32_t kCap = 0x138F, kGivePill = 0x1389, kGiveSword = 0x138C, kGiveHelm = 0x1390;
constexpr int kGiveWornHelm = 97;  // an equipment position of the bag

// Each test gets its own game, a hero with 5000 money and a bag of four items: a cap, a sword, a
// stack of five pills and a worn helm. Tests drive the window by calling its press and drop
// methods directly, then read its public fields, the notice, the cursor and the recorded command
// lines.
class Give : public ::testing::Test {
protected:
    // The request answers are built on the game, so the game must exist before them. The recorded
    // lines and shown notices are cleared last, so that nothing from filling the bag counts in a
    // test.
    void SetUp() override {
        ActiveWindowStack().Clear();
        hero_.money = 5000;
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        requests_.emplace(*game_);
        ReleaseItemIcons();
        Put(6, kCap, 1, 206, "皮帽");
        Put(0, kGivePill, 5, 201, "小还丹");
        Put(3, kGiveSword, 1, 204, "铁剑");
        Put(kGiveWornHelm, kGiveHelm, 1, 205, "铁盔");
        SentCommandLines().clear();
        ForgetShown();
    }
    // The window stack and the keyboard focus are released before the game goes, since both can
    // refer to its windows. The two globals are cleared only after the game is destroyed, so they
    // stay set while its windows go. The drag state can hold a window's address and is reset so
    // that no later test finds it.
    void TearDown() override {
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
    }

    void Put(int position, int32_t id, int count, int32_t picture, const char* name) {
        PutBagItem(*game_->bag, position, id, count, picture, name);
    }
    GiveWnd& Window() { return game_->windows.Get<GiveWnd>(); }
    // The person lives only for this call, so tests that read the target and its name afterwards
    // also rely on the window keeping its own copies.
    GiveWnd& OpenOnNpc() {
        Person npc;
        npc.id = kNpcId;
        std::strcpy(npc.charname, "老婆婆");
        Window().OpenFor(npc);
        return Window();
    }
    // The id 77 and the real number 1002 differ on purpose: a give line naming 77 would show that
    // the wrong one was taken.
    GiveWnd& OpenOnPlayer() {
        Person player;
        player.is_player = 1;
        player.real_id = kPlayerNumber;
        player.id = 77;
        std::strcpy(player.charname, "青青");
        Window().OpenFor(player);
        return Window();
    }
    // A press on the middle of a slot, and at a point of the window.
    PackedPoint SlotPoint(int slot) {
        // The corner is relative to the window, so the point holds only for the window's present
        // position. Ask for it after opening or moving the window.
        int cx, cy;
        GiveWnd::SlotCorner(slot, &cx, &cy);
        return MakePackedPoint(Window().x + cx + GiveWnd::kCell / 2, Window().y + cy + GiveWnd::kCell / 2);
    }
    PackedPoint At(int lx, int ly) { return MakePackedPoint(Window().x + lx, Window().y + ly); }
    // The bag item at a position held on the cursor, as the bag window leaves it.
    void Carry(int position) {
        // The cursor says that something is held, the bag says which position it came from, and a
        // drop needs both. The position isn't checked here, which lets a case carry an empty one
        // such as 40.
        game_->cursor.SetMode(CursorMode::kCarryItem);
        game_->bag->carriedSlot = position;
    }
    // One id per slot in slot order, 0 for an empty slot.
    std::vector<int32_t> SlotIds() {
        std::vector<int32_t> ids;
        for (const GiveWnd::GiveSlot& s : Window().slots) ids.push_back(s.itemId);
        return ids;
    }
    // Taking the lines also clears the record, so each call tells only what was sent since the one
    // before.
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }
    // Null as long as no number dialog has been made, so tests assert DialogShown() before they
    // use the pointer.
    InputCountWnd* Dialog() { return game_->windows.Find<InputCountWnd>(); }
    bool DialogShown() { return Dialog() != nullptr && Dialog()->IsVisible(); }
    // A bag window that was not made yet counts as hidden.
    bool BagShown() {
        ItemWnd* items = game_->windows.Find<ItemWnd>();
        return items != nullptr && items->IsVisible();
    }

    // The working directory is set while the fixture is constructed, before SetUp makes the game.
    // The hero is declared before the game and so outlives it, which the global pointer to the
    // hero depends on.
    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_{};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;
};

}  // namespace

// A refused drop shows in the cursor, which goes on carrying the item; an accepted one sets it
// back to normal. For an NPC the pressed slot doesn't matter: the item lands in the first, and
// pressing another slot adds the notice.
TEST_F(Give, BagItemsLetGoOnTheSlotsFollowTheTargetsRules) {
    const struct {
        const char* what;
        bool npc;
        int32_t before;        // an item already in the first slot (0: none)
        int carried;           // the bag position held (-1: nothing held)
        int pressed;           // the slot pressed
        std::vector<int32_t> after;
        const char* notice;
        CursorMode mode;       // the cursor's mode afterwards
    } cases[] = {
        {"an NPC's third slot fills the first", true, 0, 6, 2, {kCap, 0, 0, 0, 0, 0}, GiveWnd::kOneItemForNpc, M::kNormal},
        {"an NPC's first slot", true, 0, 6, 0, {kCap, 0, 0, 0, 0, 0}, "", M::kNormal},
        {"another item for an NPC replaces the first", true, kGiveSword, 6, 4, {kCap, 0, 0, 0, 0, 0},
         GiveWnd::kOneItemForNpc, M::kNormal},
        {"a player's third slot", false, 0, 6, 2, {0, 0, kCap, 0, 0, 0}, "", M::kNormal},
        {"a player takes another item beside the first", false, kGiveSword, 6, 5, {kGiveSword, 0, 0, 0, 0, kCap}, "", M::kNormal},
        {"a player takes each item once", false, kCap, 6, 1, {kCap, 0, 0, 0, 0, 0}, "", M::kCarryItem},
        {"a filled slot takes nothing", false, kGiveSword, 6, 0, {kGiveSword, 0, 0, 0, 0, 0}, "", M::kCarryItem},
        {"nothing held", false, 0, -1, 1, {0, 0, 0, 0, 0, 0}, "", M::kNormal},
        {"a carried position without an item", false, 0, 40, 1, {0, 0, 0, 0, 0, 0}, "", M::kCarryItem},
        {"a worn item to a player", false, 0, kGiveWornHelm, 1, {0, kGiveHelm, 0, 0, 0, 0}, "", M::kNormal},
        {"a worn item to an NPC", true, 0, kGiveWornHelm, 3, {kGiveHelm, 0, 0, 0, 0, 0}, GiveWnd::kOneItemForNpc, M::kNormal},
        {"an empty equipment position", false, 0, 100, 1, {0, 0, 0, 0, 0, 0}, "", M::kCarryItem},
    };
    // The cases share one window; opening it again at the start of each pass empties the slots the
    // last case filled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GiveWnd& give = c.npc ? OpenOnNpc() : OpenOnPlayer();
        if (c.before != 0) {
            // The item already there is placed through the drop method itself, without the cursor,
            // and must be accepted for the case to mean anything.
            const int position = game_->bag->FindItem(c.before);
            ASSERT_TRUE(give.DropBagItem(0, position));
        }
        // The notice and the cursor outlive a case, and a refused drop leaves the cursor carrying,
        // so both are put back before the press.
        HideNotice();
        game_->cursor.SetMode(CursorMode::kNormal);
        // With -1 the bag's carried position is left as it was; the cursor's normal mode alone
        // must keep the press from dropping anything.
        if (c.carried >= 0) Carry(c.carried);
        give.OnLButtonDown(0, SlotPoint(c.pressed));
        EXPECT_EQ(SlotIds(), c.after);
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_EQ(game_->cursor.Mode(), c.mode);
        // The case with nothing held also ends in normal mode, so the second condition keeps it
        // out of the checks on a landed item.
        if (c.mode == CursorMode::kNormal && c.carried >= 0) {
            // The slot the item landed in shows one and has the keyboard, without its caret.
            const int landed = c.npc ? 0 : c.pressed;
            EXPECT_STREQ(give.countBoxes[landed]->GetText(), "1");
            EXPECT_EQ(InputFocusTarget(), give.countBoxes[landed].get());
            EXPECT_FALSE(give.MoneyCaretShown());
            // Only the cap and the worn helm are carried to a successful drop here, hence the two
            // pictures.
            EXPECT_EQ(give.slots[landed].pictureId, c.carried == kGiveWornHelm ? 205 : 206);
        }
        // Filling slots is local to the window; the line goes out with the give button.
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(Give, AStackAsksHowManyAndTheCountGoesIntoItsBox) {
    GiveWnd& give = OpenOnPlayer();
    Carry(0);  // 5 小还丹
    give.OnLButtonDown(0, SlotPoint(3));
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(Dialog()->GetMax(), 5);
    EXPECT_EQ(Dialog()->GetValue(), 1);
    // The slot is filled with a count of 1 as soon as the item is dropped, before the dialog is
    // answered.
    EXPECT_EQ(give.slots[3].itemId, kGivePill);
    EXPECT_STREQ(give.countBoxes[3]->GetText(), "1");
    Dialog()->SetValue(3);
    Dialog()->OnOk();
    EXPECT_FALSE(DialogShown());
    EXPECT_STREQ(give.countBoxes[3]->GetText(), "3");
    give.OnGiveClick();
    // Slot 3 is the fourth of the six fields, so the pills stand there as 1389#3, while empty
    // slots are sent as 0#0.
    EXPECT_EQ(Sent(), std::vector<std::string>{"give 1002 0#0 0#0 0#0 1389#3 0#0 0#0 $0\r\n"});

    // The same for an NPC, whose dialog fills the first slot; emptying the slot with a
    // right press takes the dialog away.
    GiveWnd& npc = OpenOnNpc();
    // The give line took nothing out of the bag, so the same stack can be carried again.
    Carry(0);
    npc.OnLButtonDown(0, SlotPoint(2));
    ASSERT_TRUE(DialogShown());
    // Slot 2 was pressed, but the count must go to slot 0, where the NPC's item landed.
    EXPECT_EQ(npc.CountDialogSlot(), 0);
    npc.OnRButtonDown(0, SlotPoint(0));
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(npc.slots[0].itemId, 0);
    EXPECT_STREQ(npc.countBoxes[0]->GetText(), "");
}

// The line holds the target, six fields of item id and count in slot order, then the money. With
// the sword dropped on slot 1 and the cap on slot 4, the second field reads 138c#1 and the fifth
// 138f#1.
TEST_F(Give, TheGiveLineNamesTheTargetItsSixSlotsAndTheMoney) {
    const struct {
        const char* what;
        bool npc;
        const char* money;
        int32_t heroMoney;
        std::vector<std::pair<int, int>> drops;  // (slot, bag position)
        const char* shown;                       // what the money box shows
        const char* line;
    } cases[] = {
        {"only 50 money to a player", false, "50", 5000, {}, "50", "give 1002 0#0 0#0 0#0 0#0 0#0 0#0 $50\r\n"},
        {"the cap to the NPC", true, "", 5000, {{0, 6}}, "", "give c8b# 138f#1 0#0 0#0 0#0 0#0 0#0 $0\r\n"},
        {"two items and money to a player", false, "120", 5000, {{1, 3}, {4, 6}}, "120",
         "give 1002 0#0 138c#1 0#0 0#0 138f#1 0#0 $120\r\n"},
        {"more money than the hero had", false, "99999", 5000, {}, "5000", "give 1002 0#0 0#0 0#0 0#0 0#0 0#0 $5000\r\n"},
        {"a hero without money gives none", false, "300", 0, {}, "", "give 1002 0#0 0#0 0#0 0#0 0#0 0#0 $0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hero's money must be set before the typing, because it limits what the box accepts:
        // 99999 typed against 5000 shows 5000, and against 0 leaves the box empty, which is sent
        // as $0.
        hero_.money = c.heroMoney;
        GiveWnd& give = c.npc ? OpenOnNpc() : OpenOnPlayer();
        // The bag is shown first, or its hiding along with the window would prove nothing.
        game_->windows.Get<ItemWnd>().Show(true);
        for (const auto& [slot, position] : c.drops) ASSERT_TRUE(give.DropBagItem(slot, position));
        give.moneyBox.TypeText(c.money);
        EXPECT_STREQ(give.moneyBox.GetText(), c.shown) << "what the box shows is what is sent";
        give.OnLButtonDown(0, At(GiveWnd::kSlotLeft + 40, 140));  // the give button
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line});
        EXPECT_FALSE(give.IsVisible());
        EXPECT_FALSE(BagShown()) << "the bag goes with it";
        // An NPC's slot is emptied; a player's stay until the window opens again.
        if (c.npc) {
            EXPECT_EQ(give.slots[0].itemId, 0);
        } else if (!c.drops.empty()) {
            EXPECT_NE(give.slots[c.drops[0].first].itemId, 0);
        }
    }
}

// The marks are found by comparison: the same empty slots are drawn for a player, who has none,
// and for an NPC, and must differ everywhere but in the first slot.
TEST_F(Give, AnNpcsOtherSlotsShowTheForbiddenMarkWhileEmpty) {
    WCanvas canvas(800, 600);
    auto slotPixels = [&](int slot) {
        int cx, cy;
        GiveWnd::SlotCorner(slot, &cx, &cy);
        std::vector<uint16_t> pixels;
        for (int y = cy; y < cy + GiveWnd::kCell; ++y)
            for (int x = cx; x < cx + GiveWnd::kCell; ++x) pixels.push_back(canvas.GetPixel(Window().x + x, Window().y + y));
        return pixels;
    };
    // The pixels are read after Clear(0), which fills in behind the drawn window instead of wiping
    // it. With the picture wiped, the differences expected below could not appear.
    auto draw = [&] {
        Window().Draw(&canvas);
        canvas.Clear(0);
        std::vector<std::vector<uint16_t>> all;
        for (int k = 0; k < GiveWnd::kSlots; ++k) all.push_back(slotPixels(k));
        return all;
    };
    OpenOnPlayer();
    const auto player = draw();
    OpenOnNpc();
    const auto npc = draw();
    EXPECT_EQ(npc[0], player[0]) << "the first slot takes the item";
    for (int k = 1; k < GiveWnd::kSlots; ++k) EXPECT_NE(npc[k], player[k]) << "slot " << k;
    // The first slot filled shows the item's picture.
    ASSERT_TRUE(Window().DropBagItem(0, 6));
    const auto filled = draw();
    EXPECT_NE(filled[0], npc[0]);
    // Filling the first slot must leave the marks on the other five untouched.
    for (int k = 1; k < GiveWnd::kSlots; ++k) EXPECT_EQ(filled[k], npc[k]);
}

// The four presses that must change nothing come first, while the cap lies in slot 2, so a wrongly
// emptied slot or a hidden window shows at once.
TEST_F(Give, RightPressesEmptyASlotKeepTheBoxesAndHideTheWindowOutsideItsMiddle) {
    GiveWnd& give = OpenOnPlayer();
    game_->windows.Get<ItemWnd>().Show(true);
    ASSERT_TRUE(give.DropBagItem(2, 6));
    give.OnRButtonDown(0, At(40, 120));  // the money box
    give.OnRButtonDown(0, At(60, 140));  // the give button
    give.OnRButtonDown(0, At(18, 60));   // beside the slots, in the middle part
    give.OnRButtonDown(0, SlotPoint(4)); // an empty slot
    EXPECT_TRUE(give.IsVisible());
    EXPECT_EQ(give.slots[2].itemId, kCap);
    give.OnRButtonDown(0, SlotPoint(2));
    EXPECT_EQ(give.slots[2].itemId, 0);
    EXPECT_STREQ(give.countBoxes[2]->GetText(), "");
    EXPECT_NE(InputFocusTarget(), give.countBoxes[2].get()) << "the emptied box gives the keyboard back";
    EXPECT_TRUE(give.IsVisible());
    give.OnRButtonDown(0, At(140, 20));  // the name's row
    EXPECT_FALSE(give.IsVisible());
    EXPECT_FALSE(BagShown());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Give, ALeftPressBesideTheSlotsGivesTheMoneyBoxTheKeyboardAndDragsTheWindow) {
    GiveWnd& give = OpenOnPlayer();
    give.OnLButtonDown(0, At(80, 20));
    EXPECT_EQ(InputFocusTarget(), &give.moneyBox);
    EXPECT_TRUE(give.MoneyCaretShown());
    EXPECT_EQ(g_WindowDrag.window, &give);
    // Hiding takes the keyboard back.
    give.Show(false);
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_EQ(give.moneyBox.focus, 0);
}

TEST_F(Give, AGivenItemShowsItsDescriptionAskedThroughTheBag) {
    GiveWnd& give = OpenOnPlayer();
    ASSERT_TRUE(give.DropBagItem(1, 6));
    TooltipBox& tip = *game_->tooltip;
    // The tooltip is started at the slot's point, before the move that makes the slot its subject.
    tip.Reset(0, SlotPoint(1));
    give.OnMouseMove(0, SlotPoint(1));
    // Hovered slots and tooltip subjects count from 1, as 0 means none: slot 1 is subject 2, slot
    // 4 is subject 5.
    EXPECT_EQ(give.hoveredSlot, 2);
    EXPECT_EQ(tip.subject, 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc 138f#\r\n"});
    TooltipContent c;
    EXPECT_EQ(give.TooltipFor(2, &c), TooltipAnswer::Hidden) << "asked, not there yet";
    give.OnMouseMove(0, SlotPoint(1));
    EXPECT_TRUE(Sent().empty()) << "asked once while waiting";
    // This stands in for the server's answer: the text is set in the bag, and the window finds it
    // there for an item it already holds.
    game_->bag->SetDescriptionById(kCap, "皮革做的帽子。");
    ASSERT_EQ(give.TooltipFor(2, &c), TooltipAnswer::Show);
    EXPECT_STREQ(c.text, "皮革做的帽子。");
    // An item whose text the bag knew carries it along and asks nothing.
    game_->bag->SetDescriptionById(kGiveSword, "普通的铁剑。");
    ASSERT_TRUE(give.DropBagItem(4, 3));
    give.OnMouseMove(0, SlotPoint(4));
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(give.TooltipFor(5, &c), TooltipAnswer::Show);
    EXPECT_STREQ(c.text, "普通的铁剑。");
    // An empty slot is not the window's subject.
    EXPECT_EQ(give.TooltipFor(3, &c), TooltipAnswer::None);
    give.OnMouseMove(0, At(80, 20));
    EXPECT_EQ(give.hoveredSlot, 0);
}

// A hovered filled slot's description stands with its text's top at the slot row's top (y 35
// or 73), centred on x 48 + 34 x its column.
TEST_F(Give, AHoveredSlotsDescriptionStandsAtItsRowCentredOnItsColumn) {
    GiveWnd& give = OpenOnPlayer();
    give.x = 300;  // dragged clear of the screen's edges, where the box would be pushed in
    give.y = 150;
    // With the text known beforehand, the first mouse move can show it without waiting for an
    // answer.
    game_->bag->SetDescriptionById(kCap, "皮革做的帽子。");
    TooltipBox& tip = *game_->tooltip;
    // The frame's top edge is painted above the text, so the topmost pixel lies this much higher
    // than the row. Without a frame the two coincide.
    const int edge = tip.frame != nullptr && tip.frame->top != nullptr ? tip.frame->top->height : 0;
    // Three slots make a row, so slot 4 is column 1 of the second row: centre 48 + 34 = 82, top
    // 73. With the window at (300, 150) that is x 382 and y 223 on the screen, less the frame's
    // edge.
    const struct {
        int slot, centreX, top;
    } cases[] = {{0, 48, 35}, {2, 48 + 68, 35}, {4, 48 + 34, 73}};
    int previous = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // A player's slots take each item once, so the cap must be removed before it can be
        // dropped on the next slot.
        if (previous >= 0) give.OnRButtonDown(0, SlotPoint(previous));  // the cap leaves its slot
        ASSERT_TRUE(give.DropBagItem(c.slot, 6));
        previous = c.slot;
        tip.Reset(0, SlotPoint(c.slot));
        tip.SetHoverOwner(&give);
        give.OnMouseMove(0, SlotPoint(c.slot));
        WCanvas canvas(800, 600);
        tip.Draw(&canvas);
        canvas.Clear(0);  // black behind the box
        // The bounds start outside the canvas and inverted, so if no pixel is drawn, right stays
        // below left and the assertion after the scan fails.
        int left = 800, right = -1, top = 600;
        for (int py = 0; py < 600; ++py)
            for (int px = 0; px < 800; ++px)
                if (canvas.GetPixel(px, py) != 0) {
                    left = std::min(left, px);
                    right = std::max(right, px);
                    top = std::min(top, py);
                }
        ASSERT_GE(right, left) << "the description is drawn";
        // One pixel of tolerance covers the halving of an odd width.
        EXPECT_NEAR((left + right) / 2, give.x + c.centreX, 1);
        EXPECT_EQ(top, give.y + c.top - edge) << "the box's text from the row's top, its frame edge above";
    }
}

// The number dialog goes when the window hides or a slot is emptied, whichever window
// asked for it.
TEST_F(Give, HidingOrEmptyingASlotHidesTheNumberDialogWhoeverAskedForIt) {
    // Its address serves only as an asker's identity that is not the give window.
    const int otherAsker = 0;
    const struct {
        const char* what;
        void (*act)(GiveWnd&, PackedPoint filledSlot, PackedPoint outside);
    } cases[] = {
        {"a right press on the filled slot", [](GiveWnd& w, PackedPoint slot, PackedPoint) { w.OnRButtonDown(0, slot); }},
        {"a right press outside", [](GiveWnd& w, PackedPoint, PackedPoint out) { w.OnRButtonDown(0, out); }},
        {"hidden", [](GiveWnd& w, PackedPoint, PackedPoint) { w.Show(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GiveWnd& give = OpenOnPlayer();
        // A single cap raises no count dialog of its own, so the dialog seen below is the one the
        // other asker opened.
        ASSERT_TRUE(give.DropBagItem(1, 6));
        game_->windowContext.screen().AskNumber(&otherAsker, 5, [](int) {});
        ASSERT_TRUE(DialogShown());
        c.act(give, SlotPoint(1), At(140, 20));
        EXPECT_FALSE(DialogShown());
    }
}

TEST_F(Give, OpeningMovesAShownBagAsideAndEmptiesWhatWasLeft) {
    ItemWnd& items = game_->windows.Get<ItemWnd>();
    items.Show(true);
    GiveWnd& give = OpenOnPlayer();
    // The bag's right edge comes to x 760 and the give window stands at x 20, so they open on
    // opposite sides of the screen.
    EXPECT_EQ(items.x, 760 - items.width);
    EXPECT_EQ(items.y, (600 - items.height) / 2 - 10);
    EXPECT_EQ(give.x, 20);
    EXPECT_EQ(give.y, (550 - give.height) / 2);
    ASSERT_TRUE(give.DropBagItem(0, 6));
    give.moneyBox.SetText("40");
    give.Show(false);
    // Hiding keeps the slots and the money; it is the next opening that empties them.
    EXPECT_EQ(give.slots[0].itemId, kCap) << "kept while hidden";
    OpenOnNpc();
    EXPECT_EQ(give.slots[0].itemId, 0);
    EXPECT_STREQ(give.countBoxes[0]->GetText(), "");
    EXPECT_STREQ(give.moneyBox.GetText(), "");
    EXPECT_EQ(give.targetIsPlayer, 0);
    EXPECT_EQ(give.target, kNpcId);
    EXPECT_STREQ(give.targetName, "老婆婆");
    // Reset: hidden, empty, a player of number 0.
    give.Reset(0);
    EXPECT_FALSE(give.IsVisible());
    EXPECT_EQ(give.targetIsPlayer, 1);
    EXPECT_EQ(give.target, 0);
}
