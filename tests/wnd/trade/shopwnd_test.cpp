// The NPC shop over the game screen's table: the header and goods records, the buttons
// each kind of shop shows, choosing a count, the total and its 32-bit limit, buying,
// selling a bag item dropped on the shop, the goods' descriptions and "buy close".
#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/wmsg.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "cellborders.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "ui/inputcount.h"
#include "ui/tooltip.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

// A shop's header as the protocol hands it over.
ShopHeader Header(int kind, int32_t id, const std::string& keeper, const std::string& title = "") {
    ShopHeader h;
    h.kind = static_cast<int8_t>(kind);
    h.shopId = id;
    std::snprintf(h.keeper, sizeof h.keeper, "%s", keeper.c_str());
    std::snprintf(h.title, sizeof h.title, "%s", title.c_str());
    return h;
}

// A good's or pet's record as the protocol hands it over.
ShopGoodsRecord Good(int slot, int32_t price, int32_t picture, int stock, const std::string& name, int flag = 0,
                     int colour = 0) {
    ShopGoodsRecord g;
    g.slot = slot;
    g.price = price;
    g.pictureId = picture;
    g.stock = static_cast<int16_t>(stock);
    g.spare = static_cast<uint8_t>(flag);
    g.colourClass = static_cast<uint8_t>(colour);
    std::snprintf(g.name, sizeof g.name, "%s", name.c_str());
    return g;
}

ItemRecord ShopItem(const char* name, int type, int32_t picture, int32_t count) {
    ItemRecord r;
    r.pictureId = picture;
    r.count = count;
    r.type = static_cast<int8_t>(type);
    r.quality = 1;
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

class Shop : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        requests_.emplace(*game_);
        g_WinGame = game_.get();
        hero_.money = 100000;
        g_HeroData = &hero_;
        SentCommandLines().clear();
    }
    void TearDown() override {
        game_.reset();  // its windows hide while the answers still exist
        requests_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        ActiveWindowStack().Clear();
    }
    ShopWnd& Opened(int kind, int32_t id, int mode = ShopStore::kModeShop, const std::string& keeper = "老王杂货商人") {
        ShopWnd& shop = game_->windows.Get<ShopWnd>();
        SetGoods(shop, Header(kind, id, keeper, "百兽宠物店"), mode);
        shop.Show(true);
        SentCommandLines().clear();
        return shop;
    }
    // The store takes the records as the protocol hands them over, and the window hears of it.
    void SetGoods(ShopWnd& shop, const ShopHeader& header, int mode) {
        if (Store().Open(header, mode)) shop.OnShopOpened();
    }
    void Add(ShopWnd& shop, const ShopGoodsRecord& record) {
        if (Store().Apply(record) != ShopStore::Added::kNothing) shop.OnGoodsChanged();
    }
    void SetGoldCurrency(ShopWnd& shop, int flag) {
        Store().SetGoldCurrency(flag != 0);
        shop.OnGoodsChanged();
    }
    ShopStore& Store() { return game_->stores.shop; }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }
    void PutInBag(int position, int32_t id, int count) {
        BagSlot& s = game_->bag->slots[position];
        s.itemId = id;
        s.count = count;
        std::strcpy(s.name, "小还丹");
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;  // the shop asks the screen for its bag
    HeroData hero_{};
};

}  // namespace

TEST_F(Shop, TheHeaderGivesUnitAndButtons) {
    const struct {
        const char* what;
        int kind;
        int32_t id;
        int mode;
        const char* unit;
        bool tabs;
    } cases[] = {
        {"an object shop", 0, 0xC87, 0, "银", false},
        {"points", 0, 0xC87, 1, "点", false},
        {"numbered", 1, 7, 0, "银", true},
        {"any other kind counts as numbered", 3, 7, 1, "银", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopWnd& shop = Opened(c.kind, c.id, c.mode);
        EXPECT_STREQ(Store().Title(), "百兽宠物店");
        EXPECT_STREQ(Store().Keeper(), "老王杂货商人");
        EXPECT_STREQ(Store().Unit(), c.unit);
        EXPECT_EQ(Store().ShopMode(), c.tabs ? ShopStore::kModeNumbered : c.mode);
        EXPECT_EQ(shop.IsActive(shop.GoodsTabButton()), c.tabs);
        EXPECT_EQ(shop.IsActive(shop.PetsTabButton()), c.tabs);
        for (ImageButton* b : {shop.OkButton(), shop.CancelButton(), shop.PlusButton(), shop.MinusButton()})
            EXPECT_TRUE(shop.IsActive(b));
        EXPECT_FALSE(shop.IsActive(shop.BuyPetButton()));
    }
    // The pets tab of a numbered shop shows only its buy button (and the tabs).
    ShopWnd& shop = Opened(1, 7);
    shop.SelectTab(ShopWnd::kPetsTab);
    EXPECT_TRUE(shop.IsActive(shop.BuyPetButton()));
    EXPECT_FALSE(shop.IsActive(shop.OkButton()));
    // Another mode value changes nothing.
    SetGoods(shop, Header(0, 5, "杂货商人"), 2);
    EXPECT_EQ(Store().ShopId(), 7);
    // A gold shop counts in 金 (but a points shop stays in 点).
    ShopWnd& gold = Opened(0, ShopWnd::kGoldShop);
    SetGoldCurrency(gold, 1);
    EXPECT_STREQ(Store().Unit(), "金");
}

TEST_F(Shop, GoodsAndPetsKeepTheirLimits) {
    ShopWnd& shop = Opened(1, 7);
    for (int slot = 1; slot <= 24; ++slot) Add(shop, Good(slot, 10, 201, 0, "小还丹"));
    Add(shop, Good(3, 10, 201, 0, "多余"));
    EXPECT_EQ(Store().GoodsCount(), 24);
    EXPECT_EQ(Store().GoodAt(0).stock, 1);  // a stock of 0 counts as 1
    for (int slot = 25; slot < 40; ++slot) Add(shop, Good(slot, 800, 0, 1, "小白兔", slot == 25 ? 1 : 0));
    Add(shop, Good(25, 1, 0, 1, "again"));
    EXPECT_EQ(Store().PetCount(), 10);
    EXPECT_EQ(Store().PetAt(0).slotIndex, 24);
    EXPECT_EQ(Store().PetAt(0).flag, 1);
    // Slot 0 is ignored.
    Add(shop, Good(0, 1, 1, 1, "x"));
    EXPECT_EQ(Store().GoodsCount(), 24);

    ShopWnd& grocer = Opened(0, 0xC87);
    Add(grocer, Good(1, 10, 201, 9, "小还丹"));
    EXPECT_EQ(Store().GoodAt(0).stock, 0);  // only numbered shops keep the stock
    // Pets belong to numbered shops.
    Add(grocer, Good(25, 800, 0, 1, "小白兔"));
    EXPECT_EQ(Store().PetCount(), 0);
}

TEST_F(Shop, PlusAndMinusStopAtStockNinetyNineAndTheMoney) {
    const struct {
        const char* what;
        int kind;
        int32_t id;
        uint8_t gold;
        int32_t money;
        int stock;
        int expected;
    } cases[] = {
        {"a numbered shop's stock", 1, 7, 0, 100000, 3, 3},
        {"an object shop's 99", 0, 0xC87, 0, 100000, 0, 99},
        {"the money for one more", 0, 0xC87, 0, 35, 0, 3},
        {"the sign shop takes none", 0, ShopWnd::kSignShop, 0, 100000, 0, 1},
        {"a gold shop has no limit", 0, 0x31, 1, 0, 0, 120},
        {"another kind never grows", 2, 7, 0, 100000, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hero_.money = c.money;
        ShopWnd& shop = Opened(c.kind, c.id);
        SetGoldCurrency(shop, c.gold);
        Add(shop, Good(1, 10, 201, c.stock, "小还丹"));
        ASSERT_TRUE(shop.BeginGoodsDrag(0));
        game_->cursor.SetMode(CursorMode::kNormal);
        for (int i = 0; i < 119; ++i) shop.Plus();
        EXPECT_EQ(shop.ChosenCount(0), c.expected);
        EXPECT_EQ(shop.total, int64_t(10) * c.expected);
        shop.Minus();
        EXPECT_EQ(shop.ChosenCount(0), c.id == ShopWnd::kSignShop ? 1 : c.expected - 1);
    }
    // Minus stops at 0.
    ShopWnd& shop = Opened(0, 0xC87);
    Add(shop, Good(1, 10, 201, 0, "小还丹"));
    shop.BeginGoodsDrag(0);
    shop.Minus();
    shop.Minus();
    EXPECT_EQ(shop.ChosenCount(0), 0);
    EXPECT_EQ(shop.total, 0);
}

TEST_F(Shop, ATotalPastTheThirtyTwoBitRangeShowsZeroAndBuysNothing) {
    hero_.money = 2147483647;
    ShopWnd& shop = Opened(0, 0xC87);
    Add(shop, Good(1, 200000000, 210, 0, "青铜剑"));
    Add(shop, Good(2, 200000000, 210, 0, "青铜剑"));
    shop.BeginGoodsDrag(0);
    game_->cursor.SetMode(CursorMode::kNormal);
    HideNotice();
    shop.FocusQuantity();
    shop.quantity.SetText("11");
    shop.CommitQuantity();
    EXPECT_EQ(shop.ChosenCount(0), 11);
    EXPECT_EQ(ShownNotice(), "总价超出上限");
    EXPECT_EQ(shop.total, 0);
    shop.OnBuyClick();
    EXPECT_TRUE(Sent().empty());
    // Right at the edge the sum still counts.
    HideNotice();
    Store().DropGoods();
    Add(shop, Good(1, 195225786, 210, 0, "青铜剑"));
    Add(shop, Good(2, 200000000, 210, 0, "青铜剑"));
    shop.RecalcTotal();
    EXPECT_EQ(shop.total, 2147483646);
    EXPECT_EQ(ShownNotice(), "");
    // Dragged onto the bag, a count that overflows is refused the same way.
    shop.BeginGoodsDrag(1);
    shop.BuyDragged(30);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ShownNotice(), "总价超出上限");
}

TEST_F(Shop, TheOkButtonBuysWithTheLineOfItsShop) {
    const struct {
        const char* what;
        int kind;
        int32_t id;
        uint8_t gold;
        int32_t money;
        const char* line;  // "" when nothing goes out
        const char* notice;
    } cases[] = {
        {"object shop", 0, 0x2A, 0, 1000, "buy 2a# 1 2\r\n", ""},
        {"numbered shop", 1, 7, 0, 1000, "buy 7 1 2\r\n", ""},
        {"sign shop", 0, ShopWnd::kSignShop, 0, 0, "sign buy 1\r\n", ""},
        {"gold counter", 0, 0x31, 1, 0, "buy_adv 31# 1 2\r\n", ""},
        {"special gold shop", 0, ShopWnd::kGoldShop, 1, 0, "buy_adv -2 1 2\r\n", ""},
        {"not enough money", 0, 0x2A, 0, 39, "", "您的现金不足！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hero_.money = c.money;
        ShopWnd& shop = Opened(c.kind, c.id);
        SetGoldCurrency(shop, c.gold);
        Add(shop, Good(1, 20, 201, 5, "小还丹"));
        shop.BeginGoodsDrag(0);
        game_->cursor.SetMode(CursorMode::kNormal);
        // Typed into the box and bought at once: the count is taken first.
        shop.FocusQuantity();
        shop.quantity.SetText("2");
        HideNotice();
        shop.OnBuyClick();
        const std::vector<std::string> sent = Sent();
        if (c.line[0] == '\0') {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(ShownNotice(), c.notice);
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.line);
        // A numbered shop is empty until the server sends its goods again.
        EXPECT_EQ(Store().GoodsCount(), c.kind == 1 ? 0 : 1);
    }
    // Nothing without a chosen good or with a count of 0.
    ShopWnd& shop = Opened(0, 0x2A);
    Add(shop, Good(1, 20, 201, 0, "小还丹"));
    shop.OnBuyClick();
    shop.BeginGoodsDrag(0);
    shop.Minus();
    shop.OnBuyClick();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Shop, EveryWayOfSellingSendsTheShopsOneLineOrNone) {
    TestClock clock(50000);
    // A single item of type 3 (sold by a right press while a shop shows) and a stack.
    Bag& bag = *game_->bag;
    bag.SetItem(0x138a, 4, ShopItem("宝石", 3, 209, 1));
    bag.SetItem(0x138b, 6, ShopItem("小还丹", 1, 201, 20));
    constexpr int kSingle = 3, kStack = 5;
    enum Way { kDropSingle, kDropStack, kRightPress, kWays };
    const char* const wayNames[kWays] = {"single dropped", "stack dropped, 5 of it", "right press in the bag"};
    const struct {
        const char* what;
        int kind;
        int32_t id;
        uint8_t gold;
        const char* lines[kWays];  // "" when nothing goes out
    } shops[] = {
        {"object shop", 0, 0x2A, 0, {"sell 2a# 138a# 1", "sell 2a# 138b# 5", "sell 2a# 138a# 1"}},
        {"numbered shop", 1, 7, 0, {"sell 7 138a# 1", "sell 7 138b# 5", "sell 7 138a# 1"}},
        {"a kind neither 0 nor 1", 3, 9, 0, {"sell 9# 138a# 1", "sell 9# 138b# 5", "sell 9# 138a# 1"}},
        {"gold counter", 0, 0x31, 1, {"sell adv 31# 138a# 1", "sell 31# 138b# 5", "sell adv 31# 138a# 1"}},
        {"sign shop", 0, ShopWnd::kSignShop, 0, {"", "", ""}},
        {"special gold shop", 0, ShopWnd::kGoldShop, 1, {"", "", ""}},
    };
    ItemWnd& items = game_->windows.Get<ItemWnd>();
    for (const auto& c : shops) {
        for (int way = 0; way < kWays; ++way) {
            SCOPED_TRACE(std::string(c.what) + ", " + wayNames[way]);
            ShopWnd& shop = Opened(c.kind, c.id);
            SetGoldCurrency(shop, c.gold);
            clock.Advance(1001);  // past the bag's pause between uses
            if (way == kRightPress) {
                int cx, cy;
                items.CellOrigin(kSingle, &cx, &cy);
                items.OnRButtonDown(0, MakePackedPoint(cx + ItemWnd::kCellSize / 2, cy + ItemWnd::kCellSize / 2));
            } else {
                game_->bag->carriedSlot = way == kDropSingle ? kSingle : kStack;
                game_->cursor.SetMode(CursorMode::kCarryItem, "209 宝石 5002");
                shop.OnLButtonDown(0, PackedPoint(uint32_t(shop.x + 100) | uint32_t(shop.y + 100) << 16));
                EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
                InputCountWnd* dialog = game_->windows.Find<InputCountWnd>();
                const bool asked = dialog != nullptr && dialog->IsVisible();
                EXPECT_EQ(asked, way == kDropStack && c.lines[way][0] != '\0');
                if (asked) {
                    // The whole stack is offered; the dialog sends what it is given.
                    EXPECT_EQ(dialog->GetMax(), 20);
                    EXPECT_EQ(dialog->GetValue(), 20);
                    EXPECT_TRUE(Sent().empty());
                    dialog->SetValue(5);
                    dialog->OnOk();
                }
            }
            const std::vector<std::string> sent = Sent();
            if (c.lines[way][0] == '\0') EXPECT_TRUE(sent.empty());
            else EXPECT_EQ(sent, std::vector<std::string>{std::string(c.lines[way]) + "\r\n"});
        }
    }
    // Only the first page's items are sold, and only those there.
    for (const int position : {30, 9}) {
        SCOPED_TRACE(position);
        ShopWnd& shop = Opened(0, 0x2A);
        PutInBag(30, 5001, 1);
        game_->bag->carriedSlot = position;
        game_->cursor.SetMode(CursorMode::kCarryItem, "201 小还丹 5001");
        shop.OnLButtonDown(0, PackedPoint(uint32_t(shop.x + 100) | uint32_t(shop.y + 100) << 16));
        EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(Shop, DescriptionsAreAskedOnceInTenSecondsInTheShopsForm) {
    const struct {
        const char* what;
        int kind;
        int32_t id;
        uint8_t gold;
        const char* line;
    } cases[] = {
        {"object shop", 0, 0xC87, 0, "desc c87# 4\r\n"},
        {"numbered shop", 1, 7, 0, "desc 7 4\r\n"},
        {"sign shop", 0, ShopWnd::kSignShop, 0, "sign desc 4\r\n"},
        {"gold counter", 0, 0x31, 1, "desc adv 31# 4\r\n"},
        {"special gold shop", 0, ShopWnd::kGoldShop, 0, "desc adv -2 4\r\n"},
    };
    TestClock clock(5000);
    clock.SetCalendar(1700000000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopWnd& shop = Opened(c.kind, c.id);
        SetGoldCurrency(shop, c.gold);
        Add(shop, Good(4, 20, 201, 0, "小还丹"));
        const PackedPoint over(uint32_t(shop.x + 20) | uint32_t(shop.y + 80) << 16);
        shop.OnMouseMove(0, over);
        shop.OnMouseMove(0, over);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line});
        // Asked again only once more than ten seconds have passed on the bag's clock.
        clock.Advance(10000);
        shop.OnMouseMove(0, over);
        EXPECT_TRUE(Sent().empty());
        clock.Advance(1000);
        shop.OnMouseMove(0, over);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line});
        EXPECT_EQ(game_->tooltip->subject, 1);
        TooltipContent content;
        EXPECT_EQ(shop.TooltipFor(1, &content), TooltipAnswer::Hidden);
    }
    // The same slot twice: two rows, the description goes to the first.
    ShopWnd& shop = Opened(0, 0xC87);
    Add(shop, Good(2, 20, 201, 0, "小还丹"));
    Add(shop, Good(2, 25, 202, 0, "回气散"));
    EXPECT_EQ(Store().GoodsCount(), 2);
    Store().SetDescription(2, "恢复 50 点生命。");
    EXPECT_STREQ(Store().GoodAt(0).description, "恢复 50 点生命。");
    EXPECT_STREQ(Store().GoodAt(1).description, "");
    TooltipContent content;
    ASSERT_EQ(shop.TooltipFor(1, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "恢复 50 点生命。");
    EXPECT_EQ(shop.TooltipFor(3, &content), TooltipAnswer::None);
}

TEST_F(Shop, EveryHideSaysBuyCloseAndTakesTheBagAlong) {
    ShopWnd& shop = Opened(0, 0xC87);
    ItemWnd* bag = game_->windows.Find<ItemWnd>();
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->IsVisible());
    const int px = shop.x + 10, py = shop.y + 330;  // an empty corner of the window
    const struct {
        const char* what;
        void (*hide)(ShopWnd&, int, int);
    } ways[] = {
        {"cancel button", [](ShopWnd& s, int, int) { s.CancelButton()->click(s.CancelButton()->clickUser); }},
        {"close button", [](ShopWnd& s, int, int) { s.OnClose(); }},
        {"right press", [](ShopWnd& s, int x, int y) { s.OnRButtonDown(0, PackedPoint(uint32_t(x) | uint32_t(y) << 16)); }},
        {"hidden by the game", [](ShopWnd& s, int, int) { s.Show(false); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        SetGoldCurrency(shop, 1);
        shop.Show(true);
        EXPECT_TRUE(bag->IsVisible());
        Sent();
        w.hide(shop, px, py);
        EXPECT_FALSE(shop.IsVisible());
        EXPECT_FALSE(bag->IsVisible());
        EXPECT_FALSE(Store().GoldShop());
        EXPECT_EQ(Sent(), std::vector<std::string>{"buy close\r\n"});
    }
    // Every hide says it, a shop already hidden too.
    shop.Show(false);
    EXPECT_EQ(Sent(), std::vector<std::string>{"buy close\r\n"});
}

// A shown shop keeps every key, its box focused or not: Escape leaves it open and Enter
// opens no chat line behind it.
TEST_F(Shop, AShownShopKeepsEveryKey) {
    ShopWnd& shop = Opened(0, 0xC87);
    for (const uint32_t key : {uint32_t{VK_ESCAPE}, uint32_t{VK_RETURN}, uint32_t{'I'}, uint32_t{VK_F1}})
        EXPECT_EQ(shop.OnKey(key, 0), 0) << key;
    game_->OnKey(VK_ESCAPE, 0);
    EXPECT_TRUE(shop.IsVisible());
    EXPECT_TRUE(Sent().empty());
    game_->OnKey(VK_RETURN, 0);
    EXPECT_EQ(game_->textEntry, 0);
    // Hidden, Escape is the game's again.
    shop.Show(false);
    Sent();
    shop.Show(true);
    Sent();
    game_->OnKey(VK_ESCAPE, 0);
    EXPECT_TRUE(shop.IsVisible()) << "shown again, it keeps Escape again";
}

// The goods are drawn 38 pixels apart but pressed 37 apart from (13, 74), with no gap,
// up to x 232 and y 219.
TEST_F(Shop, GoodsArePressedOnTheThirtySevenPixelGrid) {
    ShopWnd& shop = Opened(0, 0xC87);
    for (int k = 1; k <= 24; ++k) Add(shop, Good(k, 10, 201, 1, "药" + std::to_string(k)));
    const struct {
        int lx, ly, row;
    } cases[] = {
        {14, 75, 0}, {50, 80, 1}, {200, 80, 5}, {20, 186, 18}, {232, 219, 23}, {235, 100, -1}, {100, 221, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lx) + "," + std::to_string(c.ly));
        EXPECT_EQ(ShopWnd::GoodsCellAt(c.lx, c.ly), c.row);
        shop.selectedRow = -1;
        game_->cursor.SetMode(CursorMode::kNormal);
        shop.OnLButtonDown(0, MakePackedPoint(shop.x + c.lx, shop.y + c.ly));
        EXPECT_EQ(shop.selectedRow, c.row);
    }
}

// Every border of the goods cells, pressed and hovered (cellborders.h).
TEST_F(Shop, GoodsCellsAreTakenOnTheThirtySevenPixelGridAtTheirBorders) {
    ShopWnd& shop = Opened(0, 0xC87);
    for (int k = 1; k <= 24; ++k) Add(shop, Good(k, 10, 201, 1, "药" + std::to_string(k)));
    TooltipBox& tip = *game_->tooltip;
    for (const CellBorderPoint& c : ThirtySevenPixelCellBorders()) {
        SCOPED_TRACE(testing::Message() << c.lx << "," << c.ly);
        shop.selectedRow = -1;
        game_->cursor.SetMode(CursorMode::kNormal);
        shop.OnLButtonDown(0, MakePackedPoint(shop.x + c.lx, shop.y + c.ly));
        EXPECT_EQ(shop.selectedRow, c.cell);
        game_->cursor.SetMode(CursorMode::kNormal);
        tip.subject = 0;
        shop.OnMouseMove(0, MakePackedPoint(shop.x + c.lx, shop.y + c.ly));
        EXPECT_EQ(tip.subject, c.cell + 1);
    }
}

TEST_F(Shop, PetsArePickedBoughtAndAskedAbout) {
    ShopWnd& shop = Opened(1, 7);
    Add(shop, Good(25, 800, 0, 1, "小白兔", 1));
    Add(shop, Good(26, 1500, 0, 1, "赤焰狐"));
    shop.OnBuyPetClick();  // none chosen
    EXPECT_TRUE(Sent().empty());
    shop.SelectTab(ShopWnd::kPetsTab);
    const int row1x = shop.x + ShopWnd::kPetListX + ShopWnd::kPetColumnWidth + ShopWnd::kPetColumnGap + 5;
    EXPECT_EQ(shop.PetRowAt(row1x, shop.y + ShopWnd::kPetListY + 4), 1);
    shop.OnLButtonDown(0, PackedPoint(uint32_t(row1x) | uint32_t(shop.y + ShopWnd::kPetListY + 4) << 16));
    EXPECT_EQ(shop.selectedPet, 1);
    EXPECT_EQ(shop.petsListed, 1);
    EXPECT_EQ(game_->windowAsks.shopPetQuality, 1);
    // The character window counts the shop's pets as the other pets it may be told of.
    EXPECT_EQ(game_->stores.pets.buyCount, 2);
    shop.OnBuyPetClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"buy 7 26 1\r\n"});
    // The right button opens the menu; its entry asks only about a valid target.
    shop.OnRButtonDown(0, PackedPoint(uint32_t(row1x) | uint32_t(shop.y + ShopWnd::kPetListY + 4) << 16));
    EXPECT_TRUE(shop.PetMenuShown());
    EXPECT_TRUE(shop.IsVisible());
    shop.OnPetQualityMenu();
    EXPECT_TRUE(Sent().empty());
    // Given back (as the trade window does): the count is the trade partner's again, once.
    game_->stores.trade.ReadPartnerPets("|1|a|2|b|3|c");
    shop.SetPetsShown(0);
    EXPECT_EQ(shop.petsListed, 0);
    EXPECT_EQ(game_->stores.pets.buyCount, 0);
    EXPECT_EQ(game_->stores.pets.tradeCount, 3);
    game_->stores.pets.tradeCount = 1;
    shop.SetPetsShown(0);
    EXPECT_EQ(game_->stores.pets.tradeCount, 1) << "nothing changes while the state stays";
}

TEST_F(Shop, ThePetsTabListsTheNamesAndShowsTheGoodsTotal) {
    ShopWnd& shop = Opened(1, 7);
    Add(shop, Good(1, 20, 203, 5, "宠物口粮"));
    Add(shop, Good(25, 800, 0, 1, "小白兔", 1));
    Add(shop, Good(26, 1500, 0, 1, "赤焰狐"));
    Add(shop, Good(27, 900, 0, 1, "灰狼"));
    // Two names to a row, the flagged one highlighted.
    ASSERT_EQ(shop.petList.GetRowCount(), 2);
    EXPECT_STREQ(shop.petList.GetCellText(0, 0), "小白兔");
    EXPECT_STREQ(shop.petList.GetCellText(0, 1), "赤焰狐");
    EXPECT_STREQ(shop.petList.GetCellText(1, 0), "灰狼");
    EXPECT_EQ(shop.petList.GetCellColor(0, 0), 0xF2F200u);
    EXPECT_EQ(shop.petList.GetCellColor(0, 1), 0xFFFFFFu);
    // The list's cells are where the shop finds its rows.
    const int secondRowY = shop.y + ShopWnd::kPetListY + ShopWnd::kPetPitch + 4;
    EXPECT_EQ(shop.PetRowAt(shop.x + ShopWnd::kPetListX + 5, secondRowY), 2);
    EXPECT_EQ(shop.PetRowAt(shop.x + ShopWnd::kPetListX + ShopWnd::kPetColumnWidth + ShopWnd::kPetColumnGap + 5, secondRowY),
              -1)
        << "no fourth pet";
    // "交易总额" on the pets tab is the goods' total, as on the goods tab.
    shop.BeginGoodsDrag(0);
    shop.Plus();
    EXPECT_EQ(shop.total, 40);
    shop.SelectTab(ShopWnd::kPetsTab);
    shop.SelectPet(1, false);
    EXPECT_EQ(shop.total, 40);
    // A new header empties the list.
    SetGoods(shop, Header(1, 8, "宠物店老板", "别家"), ShopStore::kModeShop);
    EXPECT_EQ(shop.petList.GetRowCount(), 0);
    EXPECT_EQ(shop.petsListed, 0);
    EXPECT_EQ(game_->stores.pets.buyCount, 0);
}

TEST_F(Shop, APressedTabBecomesCurrentAndStaysLitWhenTheMouseLeaves) {
    ShopWnd& shop = Opened(1, 7);
    const auto at = [](int px, int py) { return PackedPoint(uint32_t(px) | uint32_t(py) << 16); };
    const int tabY = shop.y + ShopWnd::kTabY + 5;
    const int petsX = shop.x + ShopWnd::kTabX + ShopWnd::kTabStep + 10, goodsX = shop.x + ShopWnd::kTabX + 10;
    EXPECT_EQ(shop.GoodsTabButton()->state, kButtonHover);
    EXPECT_EQ(shop.PetsTabButton()->state, kButtonNormal);
    // Over the pets tab, pressed, then the mouse goes on to the pet list.
    shop.OnMouseMove(0, at(petsX, tabY));
    shop.OnLButtonDown(0, at(petsX, tabY));
    EXPECT_EQ(shop.tab, ShopWnd::kPetsTab);
    shop.OnMouseMove(0, at(shop.x + ShopWnd::kPetListX + 5, shop.y + ShopWnd::kPetListY + 4));
    if (ImageButton* hovered = ImageButton::Hovered()) hovered->OnMouseLeave(0, at(0, 0));
    EXPECT_EQ(shop.PetsTabButton()->state, kButtonHover);
    EXPECT_EQ(shop.GoodsTabButton()->state, kButtonNormal);
    shop.OnLButtonDown(0, at(goodsX, tabY));
    EXPECT_EQ(shop.tab, ShopWnd::kGoodsTab);
    EXPECT_EQ(shop.GoodsTabButton()->state, kButtonHover);
    // An ordinary shop has no tabs to press.
    ShopWnd& plain = Opened(0, 0xC87);
    plain.OnLButtonDown(0, at(petsX, tabY));
    EXPECT_EQ(plain.tab, ShopWnd::kGoodsTab);
}
