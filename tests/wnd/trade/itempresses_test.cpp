// The bag window's presses: a table of left and right presses by what the pointer holds
// (nothing, a carried item, a shortcut key, a storage item, a shop good, a hotkey slot),
// with Shift, with the own stall open, on locked items and in pet mode, and the command
// lines each sends; the use throttle, the tabs and marks the page flags give, the second
// branding's tab rule and the storage take-out after the number dialog.
#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/branding.h"
#include "core/itemicons.h"
#include "engine/wcanvas.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/bag.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "support/traderequestsfake.h"
#include "support/windowcontext.h"
#include "ui/chatedit.h"
#include "ui/inputcount.h"
#include "world/person.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/pawnwnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

using Lines = std::vector<std::string>;
using M = CursorMode;

ItemRecord ItemPressesItem(const char* name, int type, int32_t picture, int32_t count = 1) {
    ItemRecord r;
    r.pictureId = picture;
    r.count = count;
    r.type = static_cast<int8_t>(type);
    r.quality = 1;
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

// Bag positions of the fixture's items (server slot = position + 1).
enum Pos : int {
    kPotion = 2,     // 1389#, type 1, a stack of 20
    kGem = 3,        // 138a#, type 3: sold while a shop shows
    kRope = 4,       // 138b#, type 24 with the catching rope's picture
    kPetFood = 5,    // 138c#, type 9
    kLocked = 6,     // 138d#, on sale in the stall
    kMap = 7,        // 138e#, type 25
    kScroll = 8,     // 138f#, type 24
    kEmpty = 9,
};

class ItemPresses : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        hero_.heroNumber = 1002;
        hero_.level = 10;
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        requests_.emplace(*game_);
        g_WinGame = game_.get();
        ReleaseItemIcons();
        Bag& bag = *game_->bag;
        bag.SetItem(0x1389, kPotion + 1, ItemPressesItem("小还丹", 1, 201, 20));
        bag.SetItem(0x138a, kGem + 1, ItemPressesItem("宝石", 3, 209));
        bag.SetItem(0x138b, kRope + 1, ItemPressesItem("捕宠索", 24, ItemWnd::kCatchRopePicture, 5));
        bag.SetItem(0x138c, kPetFood + 1, ItemPressesItem("宠物 口粮", 9, 203, 30));
        bag.SetItem(0x138d, kLocked + 1, ItemPressesItem("铁剑", 20, 204));
        bag.SetSlotLocked(kLocked, 0);
        bag.SetItem(0x138e, kMap + 1, ItemPressesItem("地图", 25, 207));
        bag.SetItem(0x138f, kScroll + 1, ItemPressesItem("定身符", 24, 207));
        Window().Show(true);
        SentCommandLines().clear();
    }
    void TearDown() override {
        SelectedTarget.Clear();
        PersonTable[kPersonTableSize - 1] = nullptr;
        SetCurrentBranding(FirstBranding());
        ActiveWindowStack().Clear();
        game_.reset();  // its windows hide while the answers still exist
        requests_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
        SentCommandLines().clear();
    }
    ItemWnd& Window() { return game_->windows.Get<ItemWnd>(); }
    Cursor& Pointer() { return game_->cursor; }
    // The middle of a cell of the shown page.
    PackedPoint Cell(int cell) {
        int cx, cy;
        Window().CellOrigin(cell, &cx, &cy);
        return MakePackedPoint(cx + ItemWnd::kCellSize / 2, cy + ItemWnd::kCellSize / 2);
    }
    // The middle of a page tab's column.
    PackedPoint Tab(int page) {
        return MakePackedPoint(Window().x + ItemWnd::kTabX + ItemWnd::kTabStep * page + 20, Window().y + ItemWnd::kTabY + 8);
    }
    Lines Sent() {
        Lines lines;
        for (std::string s : SentCommandLines()) {
            if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
            lines.push_back(s);
        }
        SentCommandLines().clear();
        return lines;
    }
    // A monster (or a player) standing as the selected target.
    Person& Target(bool player) {
        target_.id = 0x2a;
        target_.is_player = player ? 1 : 0;
        target_.real_id = player ? 5003 : 0;
        target_.if_die = 0;
        PersonTable[kPersonTableSize - 1] = &target_;
        SelectedTarget = PersonRef::To(&target_);
        return target_;
    }

    TestClock clock_{50000};
    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_;
    Person target_;
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;  // the shop asks the screen for its bag
};

constexpr uint32_t kShift = 0x0004;

struct PressCase {
    const char* name;
    bool right;
    CursorMode mode;              // the pointer's mode before the press
    const char* carried;          // its command text
    int32_t dragValue;
    int carriedSlot;              // the bag's carried position
    uint32_t keys;                // the press's key state (Shift)
    bool stallOpen;
    bool petMode;
    int cell;
    Lines sent;
    CursorMode modeAfter;
};

TEST_F(ItemPresses, EachPressSendsItsLinesOrNone) {
    const PressCase cases[] = {
        // Left presses with nothing carried: the item is taken up; the stall holds it.
        {"pick up", false, M::kNormal, "", 0, -1, 0, false, false, kPotion, {}, M::kCarryItem},
        {"pick up, stall open", false, M::kNormal, "", 0, -1, 0, true, false, kPotion, {}, M::kNormal},
        {"locked item", false, M::kNormal, "", 0, -1, 0, false, false, kLocked, {}, M::kNormal},
        {"empty cell", false, M::kNormal, "", 0, -1, 0, false, false, kEmpty, {}, M::kNormal},
        {"shift links, no pick up", false, M::kNormal, "", 0, -1, kShift, false, false, kPotion, {}, M::kNormal},
        {"shift on a locked item", false, M::kNormal, "", 0, -1, kShift, false, false, kLocked, {}, M::kNormal},
        {"shift links with the stall open", false, M::kNormal, "", 0, -1, kShift, true, false, kPotion, {}, M::kNormal},
        {"pet mode offers only pet items", false, M::kNormal, "", 0, -1, 0, false, true, kPotion, {}, M::kNormal},
        {"pet mode takes pet food up", false, M::kNormal, "", 0, -1, 0, false, true, kPetFood, {}, M::kCarryItem},
        // A carried item: moved, put back, taken off; the stall keeps the carry.
        {"moved", false, M::kCarryItem, "201 小还丹 5001", 201, kPotion, 0, false, false, kEmpty, {"move 1389# 10"}, M::kNormal},
        {"name with a blank moved", false, M::kCarryItem, "203 宠物 口粮 5004", 203, kPetFood, 0, false, false, kEmpty,
         {"move 138c# 10"}, M::kNormal},
        {"put back", false, M::kCarryItem, "201 小还丹 5001", 201, kPotion, 0, false, false, kPotion, {}, M::kNormal},
        {"moved onto another item", false, M::kCarryItem, "201 小还丹 5001", 201, kPotion, 0, false, false, kGem,
         {"move 1389# 4"}, M::kNormal},
        {"moved with the stall open", false, M::kCarryItem, "201 小还丹 5001", 201, kPotion, 0, true, false, kEmpty, {}, M::kCarryItem},
        {"equipment taken off", false, M::kCarryItem, "210 青铜剑 5011", 210, 97, 0, false, false, kEmpty, {"remove 2"}, M::kNormal},
        // A shortcut key and a hotkey slot dropped on the bag free their keys.
        {"shortcut key freed", false, M::kDragSlotItem, "7", 0, -1, 0, false, false, kEmpty, {"key 7 0"}, M::kNormal},
        {"shortcut key out of range", false, M::kDragSlotItem, "41", 0, -1, 0, false, false, kEmpty, {}, M::kNormal},
        {"hotkey slot freed", false, M::kDragHotkeyItem, "", 3, -1, 0, false, false, kPotion, {"key 44 0"}, M::kNormal},
        {"hotkey slot out of range", false, M::kDragHotkeyItem, "", 25, -1, 0, false, false, kPotion, {}, M::kDragHotkeyItem},
        // A storage drag without the storage window takes nothing; a shop good's drag
        // is the game screen's to end on release.
        {"storage drag without storage", false, M::kCarryStorage, "", 0, -1, 0, false, false, kEmpty, {}, M::kCarryStorage},
        {"shop good", false, M::kCarryGoods, "", 0, -1, 0, false, false, kEmpty, {}, M::kCarryGoods},
        // Right presses use what they hit.
        {"used", true, M::kNormal, "", 0, -1, 0, false, false, kPotion, {"use 1389#"}, M::kNormal},
        {"used while carrying", true, M::kCarryItem, "201 小还丹 5001", 201, kPotion, 0, false, false, kPotion,
         {"use 1389#"}, M::kCarryItem},
        {"used while a good is dragged", true, M::kCarryGoods, "", 0, -1, 0, false, false, kPotion, {"use 1389#"}, M::kCarryGoods},
        {"type 3 without a shop", true, M::kNormal, "", 0, -1, 0, false, false, kGem, {"use 138a#"}, M::kNormal},
        {"stall open", true, M::kNormal, "", 0, -1, 0, true, false, kPotion, {}, M::kNormal},
        {"empty cell", true, M::kNormal, "", 0, -1, 0, false, false, kEmpty, {}, M::kNormal},
        {"target item without a target", true, M::kNormal, "", 0, -1, 0, false, false, kScroll, {}, M::kNormal},
        {"pet mode without a pet", true, M::kNormal, "", 0, -1, 0, false, true, kPetFood, {}, M::kNormal},
        {"pet mode on a potion", true, M::kNormal, "", 0, -1, 0, false, true, kPotion, {}, M::kNormal},
        {"map", true, M::kNormal, "", 0, -1, 0, false, false, kMap, {}, M::kNormal},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.Advance(2000);  // past the use throttle
        Window().Show(true);
        Window().selectedCell = -1;
        Window().lastClicked = -1;
        if (c.petMode) Window().ShowOtherPlayer("阿黄");
        hero_.stallOpen = c.stallOpen ? 1 : 0;
        game_->chat.edit->Clear();
        game_->bag->carriedSlot = c.carriedSlot;
        Pointer().SetMode(c.mode, c.carried);
        Pointer().dragValue = c.dragValue;
        // Shift is held on the keyboard; the press itself carries the message as the
        // application passes it.
        SetKeyDown(VK_SHIFT, (c.keys & kShift) != 0);
        if (c.right) Window().OnRButtonDown(WM_RBUTTONDOWN, Cell(c.cell));
        else Window().OnLButtonDown(WM_LBUTTONDOWN, Cell(c.cell));
        SetKeyDown(VK_SHIFT, false);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Pointer().Mode(), c.modeAfter);
        // The dropped keys end before the grid is looked at.
        EXPECT_EQ(Window().lastClicked, c.mode == M::kDragSlotItem || c.mode == M::kDragHotkeyItem ? -1 : c.cell);
        EXPECT_TRUE(Window().IsVisible());
        if (c.modeAfter == M::kCarryItem && c.mode == M::kNormal) {
            EXPECT_EQ(game_->bag->carriedSlot, c.cell);
            EXPECT_EQ(Pointer().dragValue, game_->bag->GetItemPicture(c.cell));
        }
        const bool linked = !c.right && (c.keys & kShift) != 0 && c.cell == kPotion;
        EXPECT_STREQ(game_->chat.edit->GetText(), linked ? "\t*65535,[小还丹]=1002,5001,0\t/" : "");
        hero_.stallOpen = 0;
    }
}

TEST_F(ItemPresses, UsesNeedTheirTargetsTheirShopOrTheirPet) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int cell;
        Lines sent;
        bool catching;
    };
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    // A shop of that kind and id in the store, shown.
    const auto openShop = [&](int kind, int32_t id) {
        ShopHeader header;
        header.kind = static_cast<int8_t>(kind);
        header.shopId = id;
        game_->stores.shop.Open(header, ShopStore::kModeShop);
        shop.Show(true);
    };
    const Case cases[] = {
        {"sold to a merchant", [&] { openShop(0, 0x77); }, kGem, {"sell 77# 138a# 1"}, false},
        {"sold to a numbered shop", [&] { openShop(1, 7); }, kGem, {"sell 7 138a# 1"}, false},
        {"used on a monster", [&] { Target(false); }, kScroll, {"use 138f# for 2a#"}, false},
        {"used on a player", [&] { Target(true); }, kScroll, {"use 138f# for 5003"}, false},
        {"not on the dead", [&] { Target(false).if_die = 1; }, kScroll, {}, false},
        {"the rope opens the catching window", [&] { Target(false); }, kRope, {}, true},
        {"the rope on a player is thrown", [&] { Target(true); }, kRope, {"use 138b# for 5003"}, false},
        {"fed to the selected pet", [&] {
             PetRecord pet;
             pet.id = 0x55;
             pet.sortKey = 1;
             std::strcpy(pet.name, "阿黄");
             game_->stores.pets.KeepOwn(pet);
             game_->stores.pets.sheetSelected = 0;
             Window().ShowOtherPlayer("阿黄");
         }, kPetFood, {"use 138c# pet 55#"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.Advance(2000);
        Window().Show(true);
        shop.Show(false);
        SelectedTarget.Clear();
        game_->windowAsks = WinGame::WindowAsks();
        c.arrange();
        SentCommandLines().clear();
        Window().OnRButtonDown(0, Cell(c.cell));
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(game_->windowAsks.catchPet, c.catching);
    }
}

TEST_F(ItemPresses, ASecondUseWithinASecondIsIgnored) {
    Window().OnRButtonDown(0, Cell(kPotion));
    clock_.Advance(999);
    Window().OnRButtonDown(0, Cell(kGem));
    EXPECT_EQ(Sent(), Lines{"use 1389#"});
    clock_.Advance(1);
    Window().OnRButtonDown(0, Cell(kGem));
    EXPECT_EQ(Sent(), Lines{"use 138a#"});
    // A refused press (an empty cell) starts no wait; outside the grid the window hides.
    clock_.Advance(1000);
    Window().OnRButtonDown(0, Cell(kEmpty));
    Window().OnRButtonDown(0, Cell(kPotion));
    EXPECT_EQ(Sent(), Lines{"use 1389#"});
    Window().OnRButtonDown(0, MakePackedPoint(Window().x + 5, Window().y + 5));
    EXPECT_FALSE(Window().IsVisible());
}

TEST_F(ItemPresses, TabsAndForbiddenMarksFollowThePageFlags) {
    struct Case {
        int32_t flags;
        bool tabs[4];
        int firstMarked[4];  // the first marked cell of each page, 24 none
    } cases[] = {
        {612, {true, true, false, false}, {12, 6, 24, 24}},
        {3, {true, false, false, false}, {0, 24, 24, 24}},
        {24242424, {true, true, true, true}, {24, 24, 24, 24}},
        {2024, {true, true, false, false}, {24, 20, 24, 24}},
        {0, {false, false, false, false}, {24, 24, 24, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Window().SetPageFlags(c.flags);
        for (int page = 0; page < ItemWnd::kPages; ++page) {
            EXPECT_EQ(Window().Tabs().Usable(page), c.tabs[page]) << page;
            for (int cell = 0; cell < ItemWnd::kCellsPerPage; ++cell)
                EXPECT_EQ(Window().Pages().CellMarked(page, cell), cell >= c.firstMarked[page]) << page << "/" << cell;
        }
    }
    // A marked cell still takes presses.
    Window().SetPageFlags(1);
    Window().OnLButtonDown(0, Cell(kPotion));
    EXPECT_EQ(Pointer().Mode(), CursorMode::kCarryItem);
}

TEST_F(ItemPresses, TabsTurnPagesAndTakeCarriedItemsInTheFirstProgramOnly) {
    Window().SetPageFlags(24242424);
    // Without a carried item a tab shows its page; a tab of value 0 does nothing.
    Window().OnLButtonDown(0, Tab(2));
    EXPECT_EQ(Window().currentPage, 2);
    Window().SetPageFlags(2424);
    Window().OnLButtonDown(0, Tab(3));
    EXPECT_EQ(Window().currentPage, 2);
    Window().OnLButtonDown(0, Tab(0));
    EXPECT_EQ(Window().currentPage, 0);
    EXPECT_EQ(g_WindowDrag.window, nullptr);
    // The shown page's tab stays lit when the mouse leaves it; the others are plain.
    Window().OnMouseMove(0, Tab(0));
    LeaveHoveredButtons(0, Cell(kEmpty));
    EXPECT_EQ(Window().Tabs().Button(0)->state, kButtonHover);
    EXPECT_EQ(Window().Tabs().Button(1)->state, kButtonNormal);
    // A carried item goes to another page's first free cell; its own page's tab puts it back.
    Window().OnLButtonDown(0, Cell(kPotion));
    Window().OnLButtonDown(0, Tab(1));
    EXPECT_EQ(Sent(), Lines{"move 1389# to 2"});
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    Window().OnLButtonDown(0, Cell(kPotion));
    Window().OnLButtonDown(0, Tab(0));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    // Showing starts on page 0 again.
    Window().OnLButtonDown(0, Tab(1));
    Window().Show(false);
    Window().Show(true);
    EXPECT_EQ(Window().currentPage, 0);

    // The second program: another page's tab drags the window and keeps the page; the
    // current page's tab still puts a carried item back.
    SetCurrentBranding(SecondBranding());
    g_WindowDrag = WindowDragState();
    Window().OnLButtonDown(0, Tab(1));
    EXPECT_EQ(Window().currentPage, 0);
    EXPECT_EQ(g_WindowDrag.window, &Window());
    Window().OnLButtonDown(0, Cell(kPotion));
    Window().OnLButtonDown(0, Tab(1));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Pointer().Mode(), CursorMode::kCarryItem) << "still carried";
    Window().OnLButtonDown(0, Tab(0));
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ItemPresses, TabHintsAreAskedForOnceAndTheFirstTabHasNone) {
    Window().SetPageFlags(24242424);
    TooltipBox& tip = *game_->tooltip;
    const PackedPoint first = Tab(0), third = Tab(2);
    Window().OnMouseMove(0, first);
    EXPECT_EQ(tip.subject, ItemWnd::kTabSubject);
    TooltipContent content;
    EXPECT_EQ(Window().TooltipFor(tip.subject, &content), TooltipAnswer::Hidden);
    EXPECT_TRUE(Sent().empty());
    Window().OnMouseMove(0, third);
    Window().OnMouseMove(0, third);
    EXPECT_EQ(Sent(), Lines{"desc 49"});
    EXPECT_EQ(tip.subject, ItemWnd::kTabSubject + 2);
    Window().pageTexts[1].Set("第三页");
    ASSERT_EQ(Window().TooltipFor(tip.subject, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "第三页");
    // New page flags forget the texts.
    Window().SetPageFlags(24242424);
    EXPECT_EQ(Window().TooltipFor(tip.subject, &content), TooltipAnswer::Hidden);
}

TEST_F(ItemPresses, AStorageStackTakenOutAsksHowManyAndNamesTheBagPosition) {
    FakeScreenRequests screen;
    FakeTradeRequests trade;
    trade.useBag = game_->bag.get();
    game_->windowContext.screen_ = &screen;
    game_->windowContext.trade_ = &trade;
    StorageStore& box = game_->stores.storage;
    PawnWnd& pawn = game_->windows.Get<PawnWnd>();
    pawn.Show(true);  // the take-out works only while the box is open
    box.Apply(StorageOpenRecord{1, 0xab, 1});
    box.Apply(StorageSlotRecord{1, 3, 208, 5, 0, 1, "木材"});
    box.PickUp(3);
    Window().SetPageFlags(24242424);
    Window().OnLButtonDown(0, Tab(2));
    Pointer().SetMode(CursorMode::kCarryStorage);
    Window().OnLButtonDown(0, Cell(3));  // page 2, cell 3
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    ASSERT_TRUE(screen.NumberPromptShownFor(&box));
    EXPECT_EQ(screen.askedMaximum, 5);
    EXPECT_EQ(screen.askedInitial, 1);
    screen.numberOk(4);
    screen.CloseNumberPromptOf(&box);
    EXPECT_EQ(Sent(), Lines{"pawn - ab# 3#4 52"});
    EXPECT_EQ(box.TakeIndex(), -1) << "the dialog's close ends the take";
    EXPECT_EQ(box.At(2).hidden, 0) << "the slot shows until the server answers";
    // A single piece goes at once; a drag let go on an item is only dropped.
    box.Apply(StorageSlotRecord{1, 3, 208, 1, 0, 1, "木材"});
    box.SetDragged(2);
    Pointer().SetMode(CursorMode::kCarryStorage);
    Window().OnLButtonDown(0, Cell(4));
    EXPECT_EQ(Sent(), Lines{"pawn - ab# 3#1 53"});
    Window().OnLButtonDown(0, Tab(0));
    box.SetDragged(2);
    Pointer().SetMode(CursorMode::kCarryStorage);
    Window().OnLButtonDown(0, Cell(kPotion));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Pointer().Mode(), CursorMode::kNormal);
    EXPECT_FALSE(pawn.IsCarrying());
}

}  // namespace

namespace {

// Pixels that differ between two pictures of the same square.
int Changed(WCanvas& canvas, const std::vector<uint16_t>& before, int x0, int y0, int size) {
    int n = 0, k = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) n += canvas.GetPixel(x, y) != before[k++] ? 1 : 0;
    return n;
}
std::vector<uint16_t> Square(WCanvas& canvas, int x0, int y0, int size) {
    std::vector<uint16_t> v;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) v.push_back(canvas.GetPixel(x, y));
    return v;
}

}  // namespace

TEST_F(ItemPresses, CooldownsAndTooHighLevelsMaskTheirItems) {
    int cx, cy;
    Window().CellOrigin(kPotion, &cx, &cy);
    WCanvas canvas(800, 600);
    auto draw = [&] {
        Window().Draw(&canvas);
        canvas.Clear(0);
    };
    draw();
    const std::vector<uint16_t> plain = Square(canvas, cx, cy, ItemWnd::kCellSize);
    // A running cooldown darkens the cell, less as it runs down; its end leaves it plain.
    game_->bag->StartCooldown(1, 0, 10);
    draw();
    const int started = Changed(canvas, plain, cx, cy, ItemWnd::kCellSize);
    EXPECT_GT(started, 300);
    clock_.Advance(7500);
    draw();
    const int later = Changed(canvas, plain, cx, cy, ItemWnd::kCellSize);
    EXPECT_GT(later, 0);
    EXPECT_LT(later, started);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("itemwnd_cooldown.bmp").c_str()));
    game_->bag->slots[kPotion].cooldownSeconds = 0;
    draw();
    EXPECT_EQ(Changed(canvas, plain, cx, cy, ItemWnd::kCellSize), 0);
    // An item for a higher level than the hero's is masked whole.
    game_->bag->slots[kPotion].requiredLevel = hero_.level + 1;
    draw();
    EXPECT_GE(Changed(canvas, plain, cx, cy, ItemWnd::kCellSize), started);
}
