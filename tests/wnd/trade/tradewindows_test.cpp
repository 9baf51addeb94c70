// The trade, crafting and economy windows of the game screen's table: every one made,
// shown, hidden and reset the same way, and what each does that the game screen and the
// other windows call.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../windowchecks.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "support/sentlines.h"
#include "support/traderecords.h"
#include "support/shots.h"
#include "support/screenparts.h"
#include "support/traderequestsfake.h"
#include "world/person.h"
#include "wnd/trade/compoundwnd.h"
#include "wnd/trade/consignwnd.h"
#include "wnd/trade/decompoundwnd.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"
#include "wnd/trade/equiprefinewnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemmallwnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/lifecswnd.h"
#include "wnd/trade/lifemakewnd.h"
#include "wnd/trade/lotterywnd.h"
#include "wnd/trade/makewnd.h"
#include "wnd/trade/metcompwnd.h"
#include "wnd/trade/pawnwnd.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/sparcompoundwnd.h"
#include "wnd/trade/stallwnd.h"
#include "wnd/trade/stealwnd.h"
#include "wnd/trade/treasureboxwnd.h"

using wndtest::Case;
using wndtest::OnReset;

namespace {

// A good's record as the shop's messages carry it.
ShopGoodsRecord ShopGood(int slot, int32_t price, int32_t picture) {
    // The slot is the number that buy lines carry. It is separate from the row the good takes in
    // the window, and the fields not set here keep the record's defaults.
    ShopGoodsRecord good;
    good.slot = slot;
    good.price = price;
    good.pictureId = picture;
    return good;
}

// The windows made from a window context get one of fakes that outlives them all.
TradeWindowContext& SharedContext() {
    // Built on the first call and kept until the program ends, so whatever one window leaves in
    // the stores is still there for the next window made from it.
    static TradeWindowContext context;
    return context;
}

// Builds a table row whose factory makes a fresh W at every call, which CheckAll needs because it
// runs each case twice. The stacked flag and the show step keep their defaults: on the stack,
// through Show(true).
template <class W>
wndtest::WindowCase ContextCase(const char* name, int width, int height, OnReset reset = OnReset::kHides) {
    wndtest::WindowCase c;
    c.name = name;
    c.make = [] { return std::unique_ptr<GameWindowBase>(new W(SharedContext().context)); };
    c.width = width;
    c.height = height;
    c.reset = reset;
    return c;
}

// The windows over the sample game, with a clean stack around each test.
class TradeWindows : public ::testing::Test {
protected:
    // The stack is shared by the whole program, so windows left by an earlier test would still be
    // on it. The tests' own windows are locals and are gone before TearDown runs.
    void SetUp() override { ActiveWindowStack().Clear(); }
    void TearDown() override { ActiveWindowStack().Clear(); }
    ScopedCwd cwd_{ZV_GAME_DIR};
};

}  // namespace

// Needs no fixture: CheckAll changes the working folder itself and each check clears the stack.
// The sizes must hold both with the background pictures and in an empty folder. Only the lottery
// stays where it was moved to when Reset hides it.
TEST(TradeWindowTable, EveryWindowShowsHidesAndResets) {
    const std::vector<wndtest::WindowCase> cases = {
        ContextCase<ExchangeWnd>("ExchangeWnd", 240, 340),
        ContextCase<ShopWnd>("ShopWnd", 240, 345),
        ContextCase<StallWnd>("StallWnd", 256, 345),
        ContextCase<PawnWnd>("PawnWnd", 250, 340),
        ContextCase<GiveWnd>("GiveWnd", 160, 165),
        ContextCase<RepairWnd>("RepairWnd", 262, 470),
        ContextCase<MakeWnd>("MakeWnd", 240, 300),
        ContextCase<StealWnd>("StealWnd", 250, 390),
        ContextCase<ItemWnd>("ItemWnd", 252, 345),
        ContextCase<CompoundWnd>("CompoundWnd", 240, 345),
        ContextCase<DecompoundWnd>("DecompoundWnd", 195, 160),
        ContextCase<ItemMallWnd>("ItemMallWnd", 730, 520),
        ContextCase<EquipRefineWnd>("EquipRefineWnd", 128, 165),
        ContextCase<SparCompoundWnd>("SparCompoundWnd", 120, 140),
        ContextCase<DistributeWnd>("DistributeWnd", 120, 200),
        ContextCase<DiceWnd>("DiceWnd", 180, 90),
        ContextCase<ConsignWnd>("ConsignWnd", 410, 455),
        ContextCase<LotteryWnd>("LotteryWnd", 200, 260, OnReset::kHidesInPlace),
        ContextCase<LifeCsWnd>("LifeCsWnd", 240, 200),
        ContextCase<LifeMakeWnd>("LifeMakeWnd", 250, 330),
        ContextCase<MetCompWnd>("MetCompWnd", 260, 170),
    };
    wndtest::CheckAll(cases, ZV_GAME_DIR);
}

// The trade and the bag get separate contexts, so the bag here is not the one the trade can reach.
// What the trade asks of the game screen shows up as counters in its own context's fake.
TEST_F(TradeWindows, TradeCancelTellsThePartnerAndClosesTheBagToo) {
    TradeWindowContext tradeContext;
    ExchangeWnd trade(tradeContext.context);
    TradeWindowContext context;
    ItemWnd bag(context.context);
    // The partner's id given here, 1002, is the one the cancel line must name.
    tradeContext.base.stores.trade.Apply(TradeOpened(1002));
    trade.Show(true);
    bag.Show(true);
    // The bag window is the game screen's: the trade asks it to hide the bag, its number
    // prompt and the partner's pet views.
    trade.Cancel();
    ASSERT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(SentCommandLines()[0], "exchange - 1002\r\n");
    EXPECT_FALSE(trade.IsVisible());
    EXPECT_EQ(trade.tradeButton.state, kButtonDisabled);
    // Hiding the bag and closing the prompt may be asked for more than once, so these are lower
    // bounds; the pet views must be hidden exactly once.
    EXPECT_GE(tradeContext.trade.bagHidden, 1);
    EXPECT_GE(tradeContext.trade.promptsClosed, 1);
    EXPECT_EQ(tradeContext.trade.petViewsHidden, 1);
    EXPECT_TRUE(bag.IsVisible()) << "not the screen's bag";

    // Characters other than Esc go on.
    EXPECT_EQ(trade.OnChar('a', 0), 1);
}

TEST_F(TradeWindows, PartnerPetsAreFoundByIdAndMarkedYellow) {
    TradeWindowContext tradeContext;
    ExchangeWnd trade(tradeContext.context);
    TradeSession& session = tradeContext.base.stores.trade;
    // The text is a run of id and name fields, each led by a bar. A pet's index is its place in
    // the run: 501 is 0 and 502 is 1.
    session.ReadPartnerPets("|501|a|502|b");
    EXPECT_EQ(session.FindPartnerPet(501), 0);
    EXPECT_EQ(session.FindPartnerPet(502), 1);
    EXPECT_EQ(session.FindPartnerPet(503), -1);  // not offered
    EXPECT_EQ(session.FindPartnerPet(0), -1);
    // A second reading replaces the first. Were it appended to the two pets already there, 503
    // would be found at 4 instead of 2.
    session.ReadPartnerPets("|501|a|502|b|503|c");
    EXPECT_EQ(session.FindPartnerPet(503), 2);

    trade.partnerPetList.AddRow("小狼");
    trade.partnerPetList.AddRow("小熊");
    trade.MarkPartnerPet(1, true);
    EXPECT_EQ(trade.partnerPetList.GetRowColor(1), ExchangeWnd::kMarkedPetColour);
    trade.MarkPartnerPet(1, false);
    EXPECT_EQ(trade.partnerPetList.GetRowColor(1), ExchangeWnd::kPetColour);
    // With two rows in the list, row 5 must be ignored and not added.
    trade.MarkPartnerPet(5, true);  // no such row
    EXPECT_EQ(trade.partnerPetList.GetRowCount(), 2);
}

// SelectPet keeps two things in step: the session's entries for all own pets, and the list showing
// three of them from ownTop on. An entry's row is its index minus ownTop, and the list is touched
// only when that row is in view.
TEST_F(TradeWindows, OwnPetChangesReachTheRowsInViewAndTheEntries) {
    TradeWindowContext tradeContext;
    ExchangeWnd trade(tradeContext.context);
    const TradeSession& session = tradeContext.base.stores.trade;
    trade.partnerPetList.AddRow("对方");
    trade.partnerPetList.SetSelectedRow(0);
    // The list's selected row and the window's own index are kept apart, so both are set here to
    // show that both are cleared.
    trade.selectedPartnerPet = 0;
    // A change to an index just past the last row adds the row, so indexes 0, 1 and 2 fill the
    // empty list up to three.
    trade.SelectPet(ExchangeWnd::kPetChanged, 0, "阿黄");
    trade.SelectPet(ExchangeWnd::kPetChanged, 1, "阿黑");
    trade.SelectPet(ExchangeWnd::kPetChanged, 2, "阿白");
    // Both selections end with any change.
    EXPECT_EQ(trade.partnerPetList.GetSelectedRow(), -1);
    EXPECT_EQ(trade.selectedPartnerPet, -1);
    ASSERT_EQ(trade.ownPetList.GetRowCount(), 3);
    EXPECT_STREQ(trade.ownPetList.GetCellText(1, 0), "阿黑");
    EXPECT_STREQ(session.OwnPet(2).name, "阿白");

    // A pet below the three rows in view changes its entry only.
    trade.SelectPet(ExchangeWnd::kPetChanged, 4, "阿花");
    EXPECT_EQ(trade.ownPetList.GetRowCount(), 3);
    EXPECT_STREQ(session.OwnPet(4).name, "阿花");

    trade.SelectPet(ExchangeWnd::kPetRenamed, 1, "大黑");
    EXPECT_STREQ(trade.ownPetList.GetCellText(1, 0), "大黑");
    EXPECT_STREQ(session.OwnPet(1).name, "大黑");

    // Removing closes the gap in the entries as well as in the rows, and needs no name. Entry 1
    // moves to 0, entry 4 moves to 3, and the last entry is left empty.
    trade.SelectPet(ExchangeWnd::kPetRemoved, 0, nullptr);
    ASSERT_EQ(trade.ownPetList.GetRowCount(), 2);
    EXPECT_STREQ(trade.ownPetList.GetCellText(0, 0), "大黑");
    EXPECT_STREQ(session.OwnPet(0).name, "大黑");
    EXPECT_STREQ(session.OwnPet(3).name, "阿花");
    EXPECT_STREQ(session.OwnPet(TradeSession::kPets - 1).name, "");

    // With the list scrolled, index 4 is the second row in view.
    trade.ownTop = 3;
    // With ownTop at 3 the row is 4 - 3 = 1. Entry 4 was emptied by the removal above, and
    // renaming still writes the row.
    trade.SelectPet(ExchangeWnd::kPetRenamed, 4, "小花");
    EXPECT_STREQ(trade.ownPetList.GetCellText(1, 0), "小花");
    // Indexes past the entries and unknown actions change nothing.
    trade.SelectPet(ExchangeWnd::kPetChanged, TradeSession::kPets + 3, "x");
    trade.SelectPet(7, 0, "x");
    trade.SelectPet(ExchangeWnd::kPetChanged, -1, "x");
    EXPECT_STREQ(session.OwnPet(0).name, "大黑");
}

TEST_F(TradeWindows, ADraggedGoodIsBoughtWithTheLineOfItsShop) {
    HeroData hero;
    // Enough for the dearest ordinary purchase below, 5 units at 120 = 600, so the money check
    // does not get in the way of the line formats.
    hero.money = 1000;
    // The shop reads the hero's money through this global. The hero is a local, so the pointer
    // must be cleared before the test returns.
    g_HeroData = &hero;
    // Kind 0 sends the shop id in hex with a trailing #, so 0x2A becomes 2a#, while kind 1 sends
    // it in decimal. The sign shop's line has neither id nor count. Gold currency changes the verb
    // to buy_adv, and the special gold shop goes out as -2 without the #.
    struct Case {
        const char* what;
        int8_t kind;
        int32_t shopId;
        uint8_t gold;
        int count;
        const char* line;  // "" when nothing goes out
    } cases[] = {
        {"object shop", 0, 0x2A, 0, 5, "buy 2a# 7 5\r\n"},
        {"numbered shop", 1, 12, 0, 3, "buy 12 7 3\r\n"},
        {"sign shop", 1, ShopWnd::kSignShop, 0, 1, "sign buy 7\r\n"},
        {"gold shop", 0, 0x31, 1, 2, "buy_adv 31# 7 2\r\n"},
        {"special gold shop", 0, ShopWnd::kGoldShop, 0, 4, "buy_adv -2 7 4\r\n"},
        {"no count", 0, 0x2A, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sent lines pile up across the cases; without this the size check would count earlier
        // purchases.
        SentCommandLines().clear();
        TradeWindowContext shopContext;
        ShopWnd shop(shopContext.context);
        ShopStore& store = shopContext.base.stores.shop;
        ShopHeader header;
        header.kind = static_cast<int8_t>(c.kind);
        header.shopId = c.shopId;
        store.Open(header, ShopStore::kModeShop);
        store.SetGoldCurrency(c.gold != 0);
        // Goods take rows in the order they arrive, so slots 5, 6 and 7 stand in rows 0, 1 and 2.
        // Dragging row 2 must therefore buy slot 7, at 120.
        for (int slot : {5, 6, 7}) store.Apply(ShopGood(slot, slot == 7 ? 120 : 10, slot == 7 ? 3001 : 0));
        EXPECT_FALSE(shop.BeginGoodsDrag(3));  // past the goods
        ASSERT_TRUE(shop.BeginGoodsDrag(2));
        EXPECT_EQ(shop.selectedRow, 2);
        // Starting a drag selects the row and sets the count to 1, so the total is 1 x 120 until a
        // number is asked for.
        EXPECT_STREQ(shop.quantity.GetText(), "1");
        EXPECT_EQ(shop.total, 120);
        // The sign shop sells one unit at a time, which fits its line having no count; the others
        // allow up to 30.
        EXPECT_EQ(shop.DragCountMaximum(), c.shopId == ShopWnd::kSignShop ? 1 : 30);
        shop.BuyDragged(c.count);
        if (c.line[0] == '\0') {
            EXPECT_TRUE(SentCommandLines().empty());
            // With nothing bought there is no line to compare and no list to be sent again.
            continue;
        }
        ASSERT_EQ(SentCommandLines().size(), 1u);
        EXPECT_EQ(SentCommandLines()[0], c.line);
        // A numbered shop sends its goods again after a purchase.
        EXPECT_EQ(store.GoodAt(2).slot, c.kind == 1 && c.shopId > 0 ? 0 : 7);
    }
    g_HeroData = nullptr;
}

TEST_F(TradeWindows, AnOrdinaryShopWantsTheMoneyFirst) {
    HeroData hero;
    // Less than the 120 that one unit costs, so even a single one is refused with a notice and no
    // line.
    hero.money = 50;
    g_HeroData = &hero;
    TradeWindowContext shopContext;
    ShopWnd shop(shopContext.context);
    ShopStore& store = shopContext.base.stores.shop;
    ShopHeader header;
    header.shopId = 0x2A;
    store.Open(header, ShopStore::kModeShop);
    store.Apply(ShopGood(1, 120, 0));
    ASSERT_TRUE(shop.BeginGoodsDrag(0));
    shop.BuyDragged(1);
    EXPECT_TRUE(SentCommandLines().empty());
    ASSERT_FALSE(ShownNotice().empty());
    EXPECT_EQ(ShownNotice(), "您的现金不足！");
    // The mall's currency is not the hero's money.
    store.SetGoldCurrency(true);
    // The refusal left the dragged good in place, so the same purchase goes through without a new
    // BeginGoodsDrag.
    shop.BuyDragged(1);
    EXPECT_EQ(SentCommandLines().size(), 1u);
    g_HeroData = nullptr;
}

// A good dragged onto the bag is bought in the number dialog's count: the money must cover
// every unit asked for, not only the one the shop counts while the good is dragged.
TEST_F(TradeWindows, ADraggedPurchaseWantsMoneyForEveryUnitAskedFor) {
    HeroData hero;
    // Covers exactly five units at 100. Five must pass, as equal money is enough, and six, at 600,
    // must be refused.
    hero.money = 500;
    g_HeroData = &hero;
    const struct {
        int count;
        const char* line;  // "" when nothing goes out
        const char* notice;
    } cases[] = {{5, "buy 2a# 1 5\r\n", ""}, {6, "", "您的现金不足！"}, {30, "", "您的现金不足！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SentCommandLines().clear();
        // A notice stays up until it is hidden, so one case's refusal would otherwise be read as
        // the next one's.
        HideNotice();
        TradeWindowContext shopContext;
        ShopWnd shop(shopContext.context);
        ShopStore& store = shopContext.base.stores.shop;
        ShopHeader header;
        header.shopId = 0x2A;
        store.Open(header, ShopStore::kModeShop);
        store.Apply(ShopGood(1, 100, 0));
        ASSERT_TRUE(shop.BeginGoodsDrag(0));
        // The total still counts one unit here, so comparing the money with it would let all three
        // counts through.
        EXPECT_EQ(shop.total, 100);
        shop.BuyDragged(c.count);
        const std::vector<std::string> sent = c.line[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.line};
        EXPECT_EQ(SentCommandLines(), sent);
        EXPECT_EQ(ShownNotice(), c.notice);
    }
    g_HeroData = nullptr;
}

TEST_F(TradeWindows, BagPagesAndCellsUnderThePoint) {
    TradeWindowContext context;
    ItemWnd bag(context.context);
    // The lowest pair of digits belongs to page 0. 4030201 splits into 04 03 02 01 from the top,
    // so page 3 has the value 4 and no pair is left for page 4.
    bag.SetPageFlags(4030201);  // pages 0..3: 1, 2, 3, 4 (two decimal digits each)
    for (int page = 0; page < ItemWnd::kPages; ++page) EXPECT_EQ(bag.PageValue(page), page + 1);
    EXPECT_EQ(bag.PageValue(4), 0);
    bag.pageTexts[1].Set("第三页");
    bag.SetPageFlags(0);
    EXPECT_FALSE(bag.pageTexts[1].HasText());  // the tab hints are asked again

    // The repair window packs its pages the same way: 99000001 gives 1 for page 0 and 99, the
    // largest a pair can hold, for page 3.
    RepairWnd repair(context.context);
    repair.SetPageFlags(99000001);
    EXPECT_EQ(repair.PageValue(0), 1);
    EXPECT_EQ(repair.PageValue(3), 99);

    // Slots count along rows of six, four rows to a page: page * 24 + row * 6 + column. One cell
    // right and one down on page 2 is 48 + 6 + 1 = 55. The right and bottom edges are outside, so
    // the last pixel of the sixth column is slot 5 and the next one is -1.
    const int gx = bag.x + ItemWnd::kGridX, gy = bag.y + ItemWnd::kGridY;
    struct Case {
        int dx, dy, page, slot;
    } cases[] = {
        {0, 0, 0, 0},
        {ItemWnd::kCellSize * 6 - 1, 0, 0, 5},
        {0, ItemWnd::kCellSize * 4 - 1, 0, 18},
        {ItemWnd::kCellSize * 6 - 1, ItemWnd::kCellSize * 4 - 1, 0, 23},
        {ItemWnd::kCellSize, ItemWnd::kCellSize, 2, 48 + 7},
        {-1, 0, 0, -1},
        {ItemWnd::kCellSize * 6, 0, 0, -1},
        {0, ItemWnd::kCellSize * 4, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        bag.currentPage = c.page;
        EXPECT_EQ(bag.BagSlotAt(gx + c.dx, gy + c.dy), c.slot);
    }
}

// Pet mode must not outlive the opening it was set for. Show(false) and Reset are separate ways to
// close the bag, so each is tried after a fresh ShowOtherPlayer.
TEST_F(TradeWindows, ThePetTabOpensTheBagInPetModeUntilItHides) {
    TradeWindowContext context;
    ItemWnd bag(context.context);
    bag.ShowOtherPlayer("青青");
    EXPECT_TRUE(bag.IsVisible());
    EXPECT_EQ(bag.petMode, 1);
    bag.Show(false);
    EXPECT_EQ(bag.petMode, 0);
    bag.ShowOtherPlayer("青青");
    bag.Reset(0);
    EXPECT_EQ(bag.petMode, 0);
    EXPECT_FALSE(bag.IsVisible());
}

TEST_F(TradeWindows, GivingOpensEmptyOnAPlayerOrAnNpc) {
    HeroData hero;
    hero.money = 777;
    g_HeroData = &hero;
    TradeWindowContext context;
    GiveWnd give(context.context);
    // Leftovers of an earlier gift: OpenFor has to clear both the items and the typed counts, or
    // they would be offered to the next person.
    give.slots[3].itemId = 9;
    give.countBoxes[3]->SetText("5");
    Person player;
    player.is_player = 1;
    // The two ids differ on purpose. A player is addressed by real_id, 1002 here, and an NPC by
    // id.
    player.real_id = 1002;
    player.id = 44;
    std::strcpy(player.charname, "青青");
    give.OpenFor(player);
    EXPECT_TRUE(give.IsVisible());
    EXPECT_EQ(give.targetIsPlayer, 1);
    EXPECT_EQ(give.target, 1002);
    EXPECT_STREQ(give.targetName, "青青");
    EXPECT_EQ(give.slots[3].itemId, 0);
    EXPECT_STREQ(give.countBoxes[3]->GetText(), "");

    Person npc;
    npc.is_player = 0;
    npc.id = 4711;
    give.OpenFor(npc);
    EXPECT_EQ(give.targetIsPlayer, 0);
    EXPECT_EQ(give.target, 4711);
    g_HeroData = nullptr;
}

TEST_F(TradeWindows, StallPetRowsCloseUpAndStorageCarriesEnd) {
    TradeWindowContext stallContext;
    StallWnd stall(stallContext.context);
    StallStore& store = stallContext.base.stores.stall;
    PetBook listed;
    for (int i = 0; i < StallStore::kPetRows; ++i) {
        PetRecord pet;
        // The sort key follows the id, so the rows come out in id order: ten rows holding 100 to
        // 109.
        pet.id = pet.sortKey = 100 + i;
        listed.KeepOwn(pet);
    }
    store.ListPets(listed);
    // Row 5 holds pet 105. Removing row 2 moves it up to row 4, and the selection must follow;
    // removing row 4 then takes the selected pet itself, which leaves no selection.
    stall.selectedPet = 5;
    stall.RemovePetRow(2);
    EXPECT_EQ(store.Pet(2).petId, 103);
    EXPECT_EQ(store.Pet(StallStore::kPetRows - 2).petId, 109);
    EXPECT_EQ(store.Pet(StallStore::kPetRows - 1).petId, 0);
    EXPECT_EQ(stall.selectedPet, 4);  // the same pet stays selected
    stall.RemovePetRow(4);
    EXPECT_EQ(stall.selectedPet, -1);
    // Rows before the first or past the last are ignored, so pet 100 stays in row 0.
    stall.RemovePetRow(-1);
    stall.RemovePetRow(StallStore::kPetRows);
    EXPECT_EQ(store.Pet(0).petId, 100);
    stall.SetName("杂货铺");
    EXPECT_STREQ(stall.Name(), "杂货铺");

    TradeWindowContext context;
    StorageStore& box = context.base.stores.storage;
    PawnWnd storage(context.context);
    box.Apply(StorageSlotRecord{1, 3, 204, 1, 0, 1, "x"});
    // PickUp takes the slot number, counted from 1, while At takes an index from 0, so slot 3 is
    // At(2). The window's IsCarrying follows the store, and the picked-up good is only hidden, so
    // that ClearCarried can show it again.
    box.PickUp(3);
    EXPECT_TRUE(storage.IsCarrying());
    EXPECT_EQ(box.At(2).hidden, 1);
    storage.ClearCarried();
    EXPECT_FALSE(storage.IsCarrying());
    EXPECT_EQ(box.At(2).hidden, 0);
}

TEST_F(TradeWindows, CraftingAsksTheRateOfItsExtraMaterials) {
    TestWindowContext parts;
    MakeWnd make(parts.context);
    EXPECT_FALSE(make.SendRateQuery());  // nothing put in
    EXPECT_TRUE(SentCommandLines().empty());
    // Slot 1 is left empty on purpose. The line has a fixed place for each of the three materials,
    // with 0# for an empty one and the ids in hex, so the 0x20 in slot 2 must not move up.
    make.extra[0].itemId = 0x1F;
    make.extra[2].itemId = 0x20;
    make.extra[2].count = 3;
    make.extra[2].text.Set("铁矿");
    EXPECT_TRUE(make.SendRateQuery());
    ASSERT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(SentCommandLines()[0], "make ? 1f# 0# 20#\r\n");

    // An item that left the bag empties the first slot holding it and asks again.
    EXPECT_FALSE(make.RemoveExtraMaterial(0x99));
    EXPECT_TRUE(make.RemoveExtraMaterial(0x20));
    EXPECT_EQ(make.extra[2].itemId, 0);
    EXPECT_EQ(make.extra[2].count, 0);
    EXPECT_FALSE(make.extra[2].text.HasText());
    ASSERT_EQ(SentCommandLines().size(), 2u);
    EXPECT_EQ(SentCommandLines()[1], "make ? 1f# 0# 0#\r\n");
    // The result tells whether a slot was emptied, not whether a question went out: this one is
    // true although no line follows.
    EXPECT_TRUE(make.RemoveExtraMaterial(0x1F));
    EXPECT_EQ(SentCommandLines().size(), 2u);  // all empty: no question
}

TEST_F(TradeWindows, TheRecipeBookOpensAtAProfessionByName) {
    CompoundWnd book(SharedContext().context);
    auto profession = std::make_unique<TreeNode>("铁匠");
    // Taken before the node is moved into the tree. The tree then owns the node, which stays at
    // the same address, so the pointer can serve as parent and for the comparison below.
    TreeNode* smith = profession.get();
    book.tree.AddNode(nullptr, std::move(profession));
    book.tree.AddNode(smith, std::make_unique<TreeNode>("武器"));
    book.tree.AddNode(nullptr, std::make_unique<TreeNode>("裁缝"));

    book.SelectNode("没有");
    EXPECT_EQ(book.tree.GetSelected(), nullptr);
    book.SelectNode("铁匠");
    EXPECT_EQ(book.tree.GetSelected(), smith);
    EXPECT_TRUE(smith->expanded);
    // The node selected is a profession and not a recipe, so there is no current recipe.
    EXPECT_EQ(book.CurrentRecipe(), nullptr);

    // The index comes from a fixed order of professions, not from the tree: 裁缝 is 0 though it was
    // added second at the top, and 药师 is 7 without being in the tree. An unknown or empty name
    // gives -1 and drops the index remembered before.
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"裁缝", 0}, {"药师", 7}, {"铁匠", 6}, {"厨师", -1}, {"", -1}};
    for (const Case& c : cases) {
        book.SelectCategoryByName(c.name);
        EXPECT_EQ(book.rememberedProfession, c.index) << c.name;
    }
    book.SelectCategoryByName("石刻");
    book.Reset(0);
    EXPECT_EQ(book.rememberedProfession, 5);  // kept across Reset
    EXPECT_STREQ(CompoundWnd::ProfessionName(5), "石刻");
    // 7 is still a profession, as the table above shows; 8 gives an empty name.
    EXPECT_STREQ(CompoundWnd::ProfessionName(8), "");
}

TEST(TreasureBox, ChestItemsAreKnownByTheirName) {
    struct Case {
        const char* name;
        bool chest;
    } cases[] = {
        {"宝箱", true},
        {"黄金宝箱", true},
        {"宝箱钥匙", true},
        {"宝剑", false},
        {"", false},
        {"a\xB1\xA6\xCF\xE4", true},
        // The word's bytes spread over three characters are no chest.
        {"\xCF\xB1\xA6\xCF\xE4\xCF", false},
    };
    // The search has to step by whole characters. In the last name the word's bytes start at
    // offset 1, inside the pair CF B1, where a plain byte search would find them. After a
    // single-byte letter the same offset does begin a character, so that name is a chest.
    for (const Case& c : cases) EXPECT_EQ(TreasureBoxWnd::IsTreasureBoxItem(c.name), c.chest) << c.name;
    EXPECT_FALSE(TreasureBoxWnd::IsTreasureBoxItem(nullptr));
}

TEST(TreasureBox, HoldsBagUpdatesOnlyWhileWaitingForItsResult) {
    ActiveWindowStack().Clear();
    TreasureBoxWnd box;
    EXPECT_FALSE(box.HoldsBagUpdates());
    box.Show(true);
    // Waiting alone holds the updates back; once busy is set as well they go through again.
    box.waiting = 1;
    EXPECT_TRUE(box.HoldsBagUpdates());
    box.busy = 1;
    EXPECT_FALSE(box.HoldsBagUpdates());

    // Longer than a queue entry on purpose: the copy has to stop at kRecordBytes, and the stored
    // length must say so too.
    const uint8_t record[600] = {43, 1, 2, 3};
    for (int i = 0; i < TreasureBoxWnd::kQueue; ++i) EXPECT_TRUE(box.QueueResult(record, sizeof record));
    EXPECT_FALSE(box.QueueResult(record, sizeof record));  // the eleventh is lost
    EXPECT_EQ(box.queued, TreasureBoxWnd::kQueue);
    EXPECT_EQ(box.queuedLength[0], TreasureBoxWnd::kRecordBytes);
    EXPECT_EQ(box.queue[9][1], 1);
    EXPECT_FALSE(box.QueueResult(nullptr, 4));

    box.prizes[2].Set("X100");
    box.prizes[3].Set("金币");
    // HasPrize counts from 1, so prizes[2] is number 3 and prizes[3] is number 4. The text X100
    // does not count as a prize, and 0 and 9 are outside the range.
    EXPECT_FALSE(box.HasPrize(3));
    EXPECT_TRUE(box.HasPrize(4));
    EXPECT_FALSE(box.HasPrize(0));
    EXPECT_FALSE(box.HasPrize(9));
    // Unlike the lottery's, this Reset drops the prizes along with the queued results.
    box.Reset(0);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ(box.queued, 0);
    EXPECT_FALSE(box.HasPrize(4));
}

TEST_F(TradeWindows, TheLotteryIsIdleUntilItsResultIsKnown) {
    TestWindowContext context;
    LotteryWnd lottery(context.context);
    EXPECT_TRUE(lottery.IsIdle());  // nothing to roll
    lottery.Show(true);

    // Once its prizes have pictures it is idle only with the result known.
    lottery.prizes[0].icon = std::make_unique<TcbImage>();
    {
        ScopedCwd cwd(ZV_GAME_DIR);
        // The pack has to be in force while the picture is loaded, so the scope closes only after
        // Load has returned 0 for success.
        WindowPackScope pack("ernie");
        ASSERT_EQ(lottery.prizes[0].icon->Load("menu/ernie/back.tcb"), 0);
    }
    // One prize with a loaded picture is enough to make the window ready.
    EXPECT_TRUE(lottery.IsReady());
    EXPECT_FALSE(lottery.IsIdle());
    lottery.resultKnown = 1;
    EXPECT_TRUE(lottery.IsIdle());
    lottery.prizes[4].description.Set("经验");
    // Prize numbers count from 1 here too: the description set at index 4 is number 5.
    EXPECT_TRUE(lottery.HasPrize(5));
    EXPECT_FALSE(lottery.HasPrize(4));
    // Reset hides it and keeps the prizes and the roll.
    lottery.Reset(0);
    EXPECT_FALSE(lottery.IsVisible());
    EXPECT_TRUE(lottery.HasPrize(5));
}

TEST_F(TradeWindows, WindowsDrawTheirPanelsWhereTheyStand) {
    TradeWindowContext tradeContext;
    ExchangeWnd trade(tradeContext.context);
    TradeWindowContext shopContext;
    ShopWnd shop(shopContext.context);
    TradeWindowContext context;
    ItemWnd bag(context.context);
    WCanvas canvas(800, 600);
    // Nothing is drawn on this canvas, so it shows what a pixel looks like where no window stands.
    WCanvas plain(800, 600);
    for (GameWindowBase* w : std::initializer_list<GameWindowBase*>{&shop, &trade, &bag}) {
        w->Show(true);
        w->Draw(&canvas);
    }
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("trade_windows.bmp").c_str(), true));
    for (GameWindowBase* w : std::initializer_list<GameWindowBase*>{&shop, &trade, &bag}) {
        SCOPED_TRACE(w->width);
        // The point is halfway across and 5 pixels above the bottom edge, taken from the window's
        // current place and size, so a panel drawn elsewhere or too short would leave it blank.
        EXPECT_NE(canvas.GetPixel(w->x + w->width / 2, w->y + w->height - 5),
                  plain.GetPixel(w->x + w->width / 2, w->y + w->height - 5));
    }
    // The close button stands at its place over the panel.
    ASSERT_NE(shop.CloseButton(), nullptr);
    // The button's rectangle is relative to the window, so the window's position is passed along.
    // The point lies 8 pixels in from the button's place at 193, 16.
    EXPECT_TRUE(shop.CloseButton()->rect.StrictlyContains(shop.x + 193 + 8, shop.y + 16 + 8, shop.x, shop.y));
}
