// The item mall, the point-card consignment and the reward lottery as their records reach
// them through the router: catalogues, bulletins, prices and the buy line; the consignment's
// lists, pages, row buttons and sale rules; the lottery's prizes, the highlight's timing on
// the driven clock and the bag records it holds until the highlight stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/recordreader.h"
#include "core/appfonts.h"
#include "engine/wcanvas.h"
#include "platform/clock.h"
#include "protocol/dispatchfixture.h"
#include "support/screenparts.h"
#include "wnd/trade/consignwnd.h"
#include "wnd/trade/itemmallwnd.h"
#include "wnd/trade/lotterywnd.h"

namespace {

using M = MessageType;

Payload MallItem(int tab, int index, int32_t p1, int32_t p2, int32_t p3, int picture, const std::string& name,
                 const std::string& text = "short text") {
    return Payload()
        .u8(ItemMallMessage::kItem)
        .u8(tab)
        .u8(index)
        .i32(p1)
        .i32(p2)
        .i32(p3)
        .u16(picture)
        .u16(0)
        .u8(0)
        .u8(0)
        .field(name, 20)
        .text(text);
}

Payload BagRecord(int32_t id, int slot, int picture, int count, const std::string& name) {
    return Payload().i32(id).u8(slot).i32(picture).u16(count).u8(1).u8(1).u8(1).u8(0).text(name);
}

class MallDispatch : public GameScreenDispatchTest {
protected:
    void SetUp() override {
        GameScreenDispatchTest::SetUp();
        SentCommandLines().clear();
    }
    ItemMallWnd& Mall() { return *game_->windows.Find<ItemMallWnd>(); }
    const MallAccount& Account() { return game_->stores.mall; }
    ConsignWnd& Consign() { return *game_->windows.Find<ConsignWnd>(); }
    LotteryWnd& Lottery() { return *game_->windows.Find<LotteryWnd>(); }
    void Items(int tab, int n, int32_t p1 = 100, int32_t p2 = 0, int32_t p3 = 0) {
        for (int i = 0; i < n; ++i) Route(Short(M::kItemMall, MallItem(tab, i, p1, p2, p3, 201, "item")));
    }
    void OwnOffer(int32_t id, int status) {
        Route(Short(M::kConsign, Payload().u8(ConsignMessage::kOwnEntry).i32(id).i32(50).i32(60000).i32(1765000000).u8(status)));
    }
    void Market(int32_t id, int32_t amount) {
        Route(Short(M::kConsign, Payload().u8(ConsignMessage::kMarketEntry).i32(id).i32(amount).i32(60000).i32(1765000000)));
    }
    // The window shown with its eight prizes (keys 1..8, items 7001.., pictures 201..).
    void LotteryWithPrizes() {
        Route(Short(M::kLottery, Payload().u8(LotteryMessage::kOpen)));
        for (int k = 0; k < 8; ++k)
            Route(Short(M::kLottery, Payload()
                                         .u8(LotteryMessage::kPrize)
                                         .u8(k + 1)
                                         .i32(7001 + k)
                                         .i32(201 + k)
                                         .u16(0)
                                         .u8(0)
                                         .u8(1)
                                         .u8(0)
                                         .u8(0)
                                         .field("prize", 19)));
    }
    int SlotOfKey(int key) {
        for (int s = 0; s < LotteryWnd::kPrizes; ++s)
            if (Lottery().prizes[s].key == key) return s;
        return -1;
    }
};

// ---- the item mall ----

TEST_F(MallDispatch, TheCatalogueChoosesBuysAndPages) {
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
    ASSERT_NE(game_->windows.Find<ItemMallWnd>(), nullptr);
    EXPECT_TRUE(Mall().IsVisible());
    Items(1, 7, 100, 0, 0);
    Mall().OnPageDown();
    EXPECT_EQ(Mall().page, 0) << "seven goods are one page";
    Items(1, 8, 100, 0, 0);  // the first seven again update in place
    ASSERT_EQ(Mall().Catalogue(1).size(), 8u);
    Mall().OnPageDown();
    Mall().OnPageDown();
    EXPECT_EQ(Mall().page, 1);
    Mall().ChooseRow(1);
    EXPECT_EQ(Mall().chosenItem, -1) << "row 1 of page 1 has no item";
    Mall().OnPageUp();
    Mall().ChooseRow(2);
    EXPECT_EQ(Mall().panel, ItemMallWnd::kItemDetail);
    EXPECT_TRUE(Mall().BuyEnabled(0));
    EXPECT_FALSE(Mall().BuyEnabled(1));
    EXPECT_FALSE(Mall().BuyEnabled(2));
    Mall().OnCountUp();
    Mall().OnBuyClick();
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"buyitem desc 1 2\r\n", "buyitem 1 2 2\r\n"}));
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kItemDetail).u8(1).u8(2).text("detail")));
    EXPECT_STREQ(Mall().ChosenItem()->detail, "detail");
    // A detail for an index beyond the tab is dropped.
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kItemDetail).u8(1).u8(40).text("lost")));
    SentCommandLines().clear();
    Mall().SelectTab(3);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"buyitem 3\r\n"});
    EXPECT_EQ(Mall().chosenItem, -1);
}

// The count plus button has no limit of its own: past 9999 up to the count's integer
// range, with the totals in 64 bits.
TEST_F(MallDispatch, TheCountGrowsPastAnyCapUpToItsRangeWithSixtyFourBitTotals) {
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
    Items(2, 1, 2000000000, 7, 0);
    ItemMallWnd& w = Mall();
    w.SelectTab(2);
    w.ChooseRow(0);
    auto click = [&w](int bx, int by) {
        const PackedPoint p = MakePackedPoint(w.x + bx + 5, w.y + by + 5);
        w.OnLButtonDown(0, p);
        w.OnLButtonUp(0, p);
    };
    const struct {
        int32_t from;
        int presses;
        int32_t count;
    } cases[] = {{1, 2, 3}, {9998, 3, 10001}, {INT32_MAX - 1, 3, INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        w.count = c.from;
        for (int i = 0; i < c.presses; ++i) click(663, 349);
        EXPECT_EQ(w.count, c.count);
        EXPECT_EQ(w.Total(0), int64_t(2000000000) * c.count);
        EXPECT_EQ(w.Total(1), int64_t(7) * c.count);
        EXPECT_TRUE(w.BuyEnabled(1));
        EXPECT_FALSE(w.BuyEnabled(2));
    }
    SentCommandLines().clear();
    click(684, 372);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"buyitem 2 0 2147483647\r\n"});
    for (int i = 0; i < 3; ++i) click(593, 349);
    EXPECT_EQ(w.count, INT32_MAX - 3);
    w.count = 2;
    for (int i = 0; i < 3; ++i) click(593, 349);
    EXPECT_EQ(w.count, 1);
}

TEST_F(MallDispatch, HeaderNumbersAndTheMallCurrencyNeedTheirWholeFields) {
    Route(Short(M::kConsign, Payload().u8(ConsignMessage::kShow).u8(1)));
    const struct {
        int32_t first, second;
        const char* text;
    } cases[] = {
        {-5, 0, "-5"}, {70000, 3, "70000 / 3"}, {12, 1, "12 / 1"}, {12, -4, "12"},
        {INT32_MIN, INT32_MAX, "-2147483648 / 2147483647"},
    };
    for (const auto& c : cases) {
        Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kHeader).i32(c.first).i32(c.second)));
        EXPECT_STREQ(Account().HeaderText(), c.text);
        EXPECT_EQ(Consign().currentValue, c.first);
    }
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kHeader).i32(70000).i32(3)));
    EXPECT_EQ(Consign().MallText(), "70,000");
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kHeader).i32(9).u8(1)));  // cut short
    EXPECT_STREQ(Account().HeaderText(), "70000 / 3");
    EXPECT_EQ(Consign().currentValue, 70000);
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kCurrency).i32(-123456)));
    EXPECT_EQ(Hero().mallCurrency, -123456);
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kCurrency).u8(1).u8(2)));
    EXPECT_EQ(Hero().mallCurrency, -123456);
}

// A catalogue row: the price alone at (150, 126) left of the short text at (190, 122). Two
// pictures that differ only in the price, and two only in the text, show where each lies.
TEST_F(MallDispatch, ARowsPriceAndTextStandInTheirColumns) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    g_AppFonts = &fonts;
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
    ItemMallWnd& w = Mall();
    Route(Short(M::kItemMall, MallItem(1, 0, 5, 0, 0, 201, "first")));  // row 0; the good numbered 1 takes row 1
    auto picture = [&](int32_t price, const std::string& text) {
        Route(Short(M::kItemMall, MallItem(1, 1, price, 0, 0, 201, "item", text)));
        auto canvas = std::make_unique<WCanvas>(800, 600);
        w.Draw(canvas.get());
        return canvas;
    };
    struct Box {
        int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
    };
    auto differing = [&w](WCanvas& a, WCanvas& b) {
        Box box;
        const int top = w.y + 116 + 48, bottom = w.y + 152 + 48;  // row 1
        for (int y = top; y <= bottom; ++y)
            for (int x = w.x + 70; x < w.x + 460; ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                    box.x0 = std::min(box.x0, x - w.x), box.y0 = std::min(box.y0, y - w.y);
                    box.x1 = std::max(box.x1, x - w.x), box.y1 = std::max(box.y1, y - w.y);
                }
        return box;
    };
    const auto cheap = picture(7, "abc"), dear = picture(100, "abc"), other = picture(100, "xyz");
    const Box price = differing(*cheap, *dear), text = differing(*dear, *other);
    g_AppFonts = nullptr;
    ASSERT_GE(price.x1, 0);
    EXPECT_GE(price.x0, 150);
    EXPECT_LT(price.x1, 190);
    EXPECT_GE(price.y0, 126 + 48);
    EXPECT_LT(price.y1, 126 + 48 + 14);
    ASSERT_GE(text.x1, 0);
    EXPECT_GE(text.x0, 190);
    EXPECT_LT(text.x0, 200);
}

TEST_F(MallDispatch, BulletinsPageOpenAndGo) {
    for (int n = 1; n <= 37; ++n)
        Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kBulletinTitle).u8(n).text("t" + std::to_string(n))));
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kBulletinTitle).u8(3).text("again")));
    ASSERT_EQ(Account().Bulletins().size(), 37u);
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
    for (int i = 0; i < 5; ++i) Mall().OnCountUp();
    // 37 titles at 18 a page: the last page shows the 37th alone.
    EXPECT_EQ(Mall().bulletinPage, 2);
    ASSERT_EQ(Mall().BulletinRows().size(), 1u);
    EXPECT_STREQ(Mall().BulletinRows()[0], "t37");
    Mall().OnCountDown();
    Mall().OnCountDown();
    Mall().OnCountDown();
    EXPECT_EQ(Mall().bulletinPage, 0);
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kBulletinBody).u8(2).text("body")));
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kBulletinBody).u8(2).text("second")));
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kBulletinBody).u8(99).text("none")));
    EXPECT_STREQ(Account().Bulletins()[1].body, "body");
    // Presses on the list's rows (15 pixels each from y 166), on the driven calendar.
    TestClock clock;
    ItemMallWnd& w = Mall();
    auto press = [&w, &clock](int row, time_t second) {
        clock.SetCalendar(second);
        w.OnLButtonDown(0, MakePackedPoint(w.x + 560, w.y + 166 + 15 * row + 7));
    };
    press(1, 1000);
    press(1, 1002);
    EXPECT_EQ(w.panel, ItemMallWnd::kBulletinList) << "two seconds apart is no double press";
    // Within a second the second press opens the title it fell on.
    press(4, 1003);
    EXPECT_EQ(w.panel, ItemMallWnd::kBulletin);
    EXPECT_EQ(w.chosenBulletin, 4);
    // The last page holds the 37th title alone: a press below it keeps the selection.
    w.OnCatalogueClick();
    w.OnCountUp();
    w.OnCountUp();
    press(0, 1010);
    press(5, 1011);
    EXPECT_EQ(w.panel, ItemMallWnd::kBulletin);
    EXPECT_EQ(w.chosenBulletin, 36);
    w.OnCatalogueClick();
    press(5, 1020);
    press(5, 1020);
    EXPECT_EQ(w.panel, ItemMallWnd::kBulletinList) << "nothing was selected";
    w.OnCountDown();
    w.OnCountDown();
    press(1, 1030);
    press(1, 1031);
    EXPECT_EQ(w.chosenBulletin, 1);
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kBulletinTitle).u8(1).text("")));
    EXPECT_EQ(Account().Bulletins().size(), 36u);
    EXPECT_STREQ(Account().Bulletins()[0].title, "t2");
}

// Goods take the rows in the order they come, whatever the server numbers them: a row's
// place names its good in the detail request, the detail's answer and the buy line, and a
// row past the listed goods chooses nothing. A number already listed updates its row.
TEST_F(MallDispatch, GoodsNumberedFiveAndNineFillTheFirstTwoRows) {
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
    Route(Short(M::kItemMall, MallItem(3, 5, 500, 0, 0, 201, "five")));
    Route(Short(M::kItemMall, MallItem(3, 9, 900, 0, 0, 202, "nine")));
    Route(Short(M::kItemMall, MallItem(3, 9, 950, 0, 0, 202, "nine again")));
    ASSERT_EQ(Mall().Catalogue(3).size(), 2u);
    EXPECT_EQ(Mall().tab, 3);
    ItemMallWnd& w = Mall();
    const struct {
        int row;
        std::vector<std::string> lines;  // what a press on the row and on the buy button send
        const char* name;                // the good chosen, null for none
    } cases[] = {
        {0, {"buyitem desc 3 0\r\n", "buyitem 3 0 1\r\n"}, "five"},
        {1, {"buyitem desc 3 1\r\n", "buyitem 3 1 1\r\n"}, "nine again"},
        {2, {}, nullptr},
        {5, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        SentCommandLines().clear();
        w.OnLButtonDown(0, MakePackedPoint(w.x + 40, w.y + 130 + 48 * c.row));
        const PackedPoint buy = MakePackedPoint(w.x + 684 + 5, w.y + 372 + 5);
        w.OnLButtonDown(0, buy);
        w.OnLButtonUp(0, buy);
        EXPECT_EQ(SentCommandLines(), c.lines);
        if (c.name == nullptr) {
            EXPECT_EQ(w.chosenItem, -1);
            continue;
        }
        ASSERT_NE(w.ChosenItem(), nullptr);
        EXPECT_STREQ(w.ChosenItem()->name, c.name);
        EXPECT_EQ(w.chosenRow, c.row);
    }
    // The detail answers the row it was asked for by; row 9 is not listed.
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kItemDetail).u8(3).u8(1).text("ninth")));
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kItemDetail).u8(3).u8(9).text("lost")));
    EXPECT_STREQ(Mall().Catalogue(3)[1].detail, "ninth");
    EXPECT_STREQ(Mall().Catalogue(3)[0].detail, "");
}

// After a refresh (tab 0 empties every record, the lists keep their length) the re-sent goods
// come back to the rows they held, and the row the player picks asks for and buys the good
// it shows; an emptied row not re-sent can still be asked for, but not bought.
TEST_F(MallDispatch, ARefreshBringsTheGoodsBackToTheirRows) {
    const struct {
        const char* what;
        std::vector<int> resent;  // numbers re-sent after the refresh, in order
        size_t rows;
        int row;                  // the row picked on its page
        int page;
        const char* name;                // the good chosen, null for none
        std::vector<std::string> lines;  // what the pick and a press on the buy button send
    } cases[] = {
        {"all again in order", {0, 1, 2, 3, 4, 5, 6, 7}, 8, 0, 0, "good0", {"buyitem desc 1 0\r\n", "buyitem 1 0 1\r\n"}},
        {"the second page", {0, 1, 2, 3, 4, 5, 6, 7}, 8, 0, 1, "good7", {"buyitem desc 1 7\r\n", "buyitem 1 7 1\r\n"}},
        {"out of order", {5, 2}, 8, 5, 0, "good5", {"buyitem desc 1 5\r\n", "buyitem 1 5 1\r\n"}},
        {"an emptied row not re-sent", {5}, 8, 4, 0, "", {"buyitem desc 1 4\r\n"}},
        {"a new number", {10}, 9, 1, 1, "good10", {"buyitem desc 1 8\r\n", "buyitem 1 8 1\r\n"}},
        {"past the listed goods", {10}, 9, 2, 1, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();  // a fresh screen for each case
        SetUp();
        Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
        Items(1, 8);
        Route(Short(M::kItemMall, MallItem(0, 0, 0, 0, 0, 0, "")));
        ASSERT_EQ(Mall().Catalogue(1).size(), 8u) << "the list keeps its length";
        for (const auto& row : Mall().Catalogue(1)) EXPECT_STREQ(row.name, "");
        for (int i : c.resent) Route(Short(M::kItemMall, MallItem(1, i, 100, 0, 0, 201, "good" + std::to_string(i))));
        ASSERT_EQ(Mall().Catalogue(1).size(), c.rows);
        SentCommandLines().clear();
        ItemMallWnd& w = Mall();
        for (int p = 0; p < c.page; ++p) w.OnPageDown();
        w.OnLButtonDown(0, MakePackedPoint(w.x + 40, w.y + 130 + 48 * c.row));
        const PackedPoint buy = MakePackedPoint(w.x + 684 + 5, w.y + 372 + 5);
        w.OnLButtonDown(0, buy);
        w.OnLButtonUp(0, buy);
        EXPECT_EQ(SentCommandLines(), c.lines);
        if (c.name == nullptr) {
            EXPECT_EQ(w.ChosenItem(), nullptr);
            continue;
        }
        ASSERT_NE(w.ChosenItem(), nullptr);
        EXPECT_STREQ(w.ChosenItem()->name, c.name);
    }
}

// A short text longer than its 200-byte field is cut there: none of it runs on into the
// good's detail, which shows nothing until the server's answer.
TEST_F(MallDispatch, ALongShortTextEndsAtItsFieldAndLeavesTheDetailUnknown) {
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
    Route(Short(M::kItemMall, MallItem(1, 0, 100, 0, 0, 201, "long", std::string(210, 'a'))));
    ASSERT_EQ(Mall().Catalogue(1).size(), 1u);
    EXPECT_EQ(std::string(Mall().Catalogue(1)[0].shortText), std::string(199, 'a'));
    EXPECT_STREQ(Mall().Catalogue(1)[0].detail, "");
    Mall().ChooseRow(0);
    EXPECT_STREQ(Mall().ChosenDetail(), "");
}

// Page down stops at the count of a tab's goods / 7 once it holds eight or more: fourteen
// goods reach a third page, empty, whose rows choose nothing.
TEST_F(MallDispatch, PageDownStopsAtTheGoodsCountOverSeven) {
    const struct {
        int goods;
        int last;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {13, 1}, {14, 2}, {15, 2}, {256, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goods);
        TearDown();
        SetUp();
        Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kShow).u8(0)));
        Items(1, c.goods);
        for (int i = 0; i < 40; ++i) Mall().OnPageDown();
        EXPECT_EQ(Mall().page, c.last);
        Mall().ChooseRow(0);
        EXPECT_EQ(Mall().chosenItem, c.last * 7 < c.goods ? c.last * 7 : -1);
        for (int i = 0; i < 40; ++i) Mall().OnPageUp();
        EXPECT_EQ(Mall().page, 0);
    }
}

TEST_F(MallDispatch, RefreshRoundsKeepARowPerIndex) {
    for (int round = 0; round < 5; ++round) {
        Items(4, 256);
        Route(Short(M::kItemMall, MallItem(0, 0, 0, 0, 0, 0, "")));
    }
    Items(4, 256);
    ASSERT_EQ(Mall().Catalogue(4).size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Mall().Catalogue(4)[i].index, i);
}

// ---- the consignment ----

// An update of an own offer changes the entry, not its row's button: a cancel-offer button
// stays until the page is laid out again (a page change), and its press then reads the new
// status (sold: nothing; expired, but the button still off: nothing).
TEST_F(MallDispatch, OwnOffersPageAndAnUpdatedOfferKeepsItsRowButtonUntilThePageIsLaidOut) {
    Route(Short(M::kConsign, Payload().u8(ConsignMessage::kShow).u8(3)));
    EXPECT_TRUE(Consign().IsVisible());
    EXPECT_EQ(Consign().panel, ConsignWnd::kOwn);
    EXPECT_TRUE(Consign().Own().empty());
    for (int i = 0; i < 14; ++i) OwnOffer(100 + i, i == 0 ? 0 : 1);
    Consign().OnNextPage();
    Consign().OnNextPage();
    EXPECT_EQ(Consign().page, 1) << "14 offers are two pages";
    Consign().OnPrevPage();
    auto pressRow = [this](int row) {
        ConsignWnd& w = Consign();
        w.OnLButtonDown(0, MakePackedPoint(w.x + 259 + 5, w.y + 107 + 45 * row + 5));
    };
    EXPECT_EQ(Consign().RowButtonOf(0), ConsignWnd::RowButton::kAnnul);
    // An offer not sold yet cannot be taken back: its button is off, and its action says so.
    pressRow(0);
    EXPECT_TRUE(SentCommandLines().empty());
    Consign().selectedRow = 0;
    Consign().OnAnnulClick();
    EXPECT_EQ(ShownNotice(), "不能取回！");
    EXPECT_TRUE(SentCommandLines().empty());
    pressRow(1);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"consign cancel 101\r\n"});
    SentCommandLines().clear();
    // Sold: the status changes, the row keeps its cancel-offer button and a press on it
    // does nothing; the not-sold offer now expired keeps its button off.
    OwnOffer(101, 2);
    OwnOffer(100, 1);
    EXPECT_EQ(Consign().Own()[1].status, 2);
    EXPECT_EQ(Consign().RowButtonOf(1), ConsignWnd::RowButton::kAnnul);
    EXPECT_EQ(Consign().RowButtonOf(0), ConsignWnd::RowButton::kAnnul);
    pressRow(1);
    pressRow(0);
    EXPECT_TRUE(SentCommandLines().empty());
    // Laid out again by a page change: the sold row takes out its money, the expired one
    // is taken back.
    Consign().OnLButtonDown(0, MakePackedPoint(Consign().x + 16 + 5, Consign().y + 423 + 5));  // page up
    EXPECT_EQ(Consign().RowButtonOf(1), ConsignWnd::RowButton::kTakeOut);
    pressRow(1);
    pressRow(0);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"consign get 101\r\n", "consign cancel 100\r\n"}));
    // A new offer lays the page out at once.
    SentCommandLines().clear();
    Route(Short(M::kConsign, Payload().u8(ConsignMessage::kShow).u8(3)));
    OwnOffer(102, 1);
    OwnOffer(102, 2);
    EXPECT_EQ(Consign().RowButtonOf(0), ConsignWnd::RowButton::kAnnul);
    OwnOffer(103, 0);
    EXPECT_EQ(Consign().RowButtonOf(0), ConsignWnd::RowButton::kTakeOut);
    pressRow(0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"consign get 102\r\n"});
}

TEST_F(MallDispatch, TheMarketBuysRemovesAndKeepsAThousand) {
    Route(Short(M::kConsign, Payload().u8(ConsignMessage::kShow).u8(2)));
    for (int i = 0; i < 7; ++i) Market(200 + i, 100);
    Consign().OnNextPage();
    EXPECT_EQ(Consign().page, 0) << "seven offers are one page";
    Market(207, 50);
    Consign().OnNextPage();
    EXPECT_EQ(Consign().page, 1);
    Consign().PressRow(0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"consign buy 207\r\n"});
    Market(203, 0);
    ASSERT_EQ(Consign().Market().size(), 7u);
    EXPECT_EQ(Consign().Market()[3].id, 204);
    // Taking off an offer that is not listed leaves the market as it was.
    Market(999, 0);
    ASSERT_EQ(Consign().Market().size(), 7u);
    for (const ConsignWnd::ConsignEntry& e : Consign().Market()) EXPECT_NE(e.amount, 0) << e.id;
    for (int i = 0; i < 1200; ++i) Market(1000 + i, 50);
    EXPECT_EQ(Consign().Market().size(), ConsignWnd::kMaxRows);
    EXPECT_EQ(Consign().Market().back().id, 2199);
}

TEST_F(MallDispatch, TheSaleNeedsItsChoicesAndAPriceByTheRules) {
    Route(Short(M::kConsign, Payload().u8(ConsignMessage::kShow).u8(1)));
    ConsignWnd& w = Consign();
    const struct {
        int32_t amount, duration;
        const char* typed;
        const char* notice;
        const char* line;
    } cases[] = {
        {100, 43200, "25000", "", "consign sale 100 43200 25000\r\n"},
        {100, 43200, "9000", "寄售金额要满10000", nullptr},
        {50, 28800, "10500", "寄售金额必须为1000的倍数", nullptr},
        {0, 86400, "20000", "", nullptr},
        {200, 86400, "999999999999", "", "consign sale 200 86400 100000000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        HideNotice();
        SentCommandLines().clear();
        w.ChooseAmount(c.amount);
        w.ChooseDuration(c.duration);
        // Typed into the price box after a press on it.
        w.OnLButtonDown(0, MakePackedPoint(w.x + 160, w.y + 315));
        for (const char* p = c.typed; *p != '\0'; ++p) w.OnChar(static_cast<uint8_t>(*p), 0);
        w.ReadPrice();
        w.OnSaleClick();
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_EQ(SentCommandLines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(MallDispatch, RightPressesHideOnTheBackgroundOnly) {
    Route(Short(M::kConsign, Payload().u8(ConsignMessage::kShow).u8(1)));
    ConsignWnd& w = Consign();
    w.OnRButtonDown(0, MakePackedPoint(w.x + 62 + 5, w.y + 348 + 5));  // the confirm button
    EXPECT_TRUE(w.IsVisible());
    w.OnRButtonDown(0, MakePackedPoint(w.x + 5, w.y + 440));
    EXPECT_FALSE(w.IsVisible());
    Route(Short(M::kConsign, Payload().u8(ConsignMessage::kHide).u8(2)));
    EXPECT_EQ(w.panel, ConsignWnd::kMarket);
    EXPECT_FALSE(w.IsVisible());
}

// ---- the lottery ----

TEST_F(MallDispatch, TheHighlightKeepsItsTimingAndTheHeldRecordsReachTheBagInOrder) {
    TestClock clock(50000);
    LotteryWithPrizes();
    LotteryWnd& w = Lottery();
    ASSERT_TRUE(w.IsReady());
    EXPECT_FALSE(w.firstLayout) << "the server's layout";
    EXPECT_FALSE(w.IsIdle());
    w.OnRButtonDown(0, MakePackedPoint(w.x + 1, w.y + 1));
    w.OnCloseClick();
    EXPECT_TRUE(w.IsVisible()) << "no result yet";
    w.OnPlayClick();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"openbox\r\n"});
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kRollStart)));
    ASSERT_TRUE(w.rolling);
    w.position = 0;
    // Faster by 20 ms a step for four seconds.
    const uint32_t start = clock.Now();
    w.Animate(start + 279);
    EXPECT_EQ(w.position, 0);
    w.Animate(start + 280);
    EXPECT_EQ(w.position, 1);
    EXPECT_EQ(w.interval, 260u);
    w.Animate(start + 539);
    EXPECT_EQ(w.position, 1);
    w.Animate(start + 540);
    EXPECT_EQ(w.position, 2);
    // Past four seconds, slower by 5 ms a step.
    w.interval = 100;
    w.Animate(start + 4100);
    EXPECT_EQ(w.position, 3);
    EXPECT_EQ(w.interval, 105u);
    // The result: the highlight must still reach key 5's slot.
    const int winner = SlotOfKey(5);
    ASSERT_GE(winner, 0);
    w.position = (winner + 1) % 8;
    clock.Set(start + 5000);
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kResult).u8(5)));
    EXPECT_EQ(w.winningSlot, winner + 1);
    for (int k = 0; k < 12; ++k)
        Route(Short(M::kBagItem, BagRecord(6000 + k, 40 + k % 6, 201, k + 1, "held")));
    EXPECT_TRUE(BagText().end() == std::find_if(BagText().begin(), BagText().end(), [](const std::string& s) {
                    return s.find("held") != std::string::npos;
                })) << "nothing reaches the bag while the highlight runs";
    EXPECT_EQ(w.HeldCount(), 12u);
    EXPECT_FALSE(w.IsIdle());
    uint32_t now = start + 5000;
    for (int i = 0; i < 20 && !w.finished; ++i) w.Animate(now += 200);
    ASSERT_TRUE(w.finished);
    EXPECT_EQ(w.position, winner);
    EXPECT_TRUE(w.IsIdle());
    EXPECT_EQ(w.HeldCount(), 0u);
    // Twelve records over six slots in order: the later of each pair stands.
    int held = 0;
    for (int k = 0; k < 6; ++k) {
        const int32_t id = w.finished ? TheBag().slots[TheBag().FindItem(6006 + k)].itemId : 0;
        EXPECT_EQ(id, 6006 + k);
        ++held;
    }
    EXPECT_EQ(held, 6);
    EXPECT_LT(TheBag().FindItem(6000), 0);
    w.OnRButtonDown(0, MakePackedPoint(w.x + 1, w.y + 1));
    EXPECT_FALSE(w.IsVisible());
}

// A connection lost while the highlight still runs: the held prize belongs to the old
// session and never reaches the bag, not even at the next draw.
TEST_F(MallDispatch, TheGameScreensResetDropsTheHeldRecordsOfAnUnfinishedDraw) {
    LotteryWithPrizes();
    LotteryWnd& w = Lottery();
    w.OnPlayClick();
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kRollStart)));
    w.position = (SlotOfKey(5) + 2) % 8;
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kResult).u8(5)));
    Route(Short(M::kBagItem, BagRecord(6300, 46, 201, 1, "stale")));
    ASSERT_EQ(w.HeldCount(), 1u);

    w.Reset(0);
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.HeldCount(), 0u);
    EXPECT_FALSE(w.holding);

    LotteryWithPrizes();
    ASSERT_TRUE(w.IsVisible());
    EXPECT_LT(TheBag().FindItem(6300), 0) << "the next draw brings no old prize";
    EXPECT_EQ(w.HeldCount(), 0u);
}

TEST_F(MallDispatch, AResultNamingNoPrizeOrComingWithoutARollHoldsNothing) {
    for (bool rolled : {true, false}) {
        SCOPED_TRACE(rolled);
        LotteryWithPrizes();
        if (rolled) Route(Short(M::kLottery, Payload().u8(LotteryMessage::kRollStart)));
        Route(Short(M::kLottery, Payload().u8(LotteryMessage::kResult).u8(rolled ? 99 : 2)));
        EXPECT_TRUE(Lottery().finished);
        EXPECT_TRUE(Lottery().IsIdle());
        Route(Short(M::kBagItem, BagRecord(6100, 44, 201, 1, "direct")));
        EXPECT_GE(TheBag().FindItem(6100), 0);
        EXPECT_EQ(Lottery().HeldCount(), 0u);
        TheBag().slots[TheBag().FindItem(6100)] = BagSlot();
    }
}

TEST_F(MallDispatch, PrizeDescriptionsAreAskedAtMostEveryTenSeconds) {
    TestClock clock;
    clock.SetCalendar(1765000000);
    LotteryWithPrizes();
    LotteryWnd& w = Lottery();
    const int slot = SlotOfKey(1);
    w.HoverSlot(slot);
    w.HoverSlot(slot);
    clock.SetCalendar(1765000010);
    w.HoverSlot(slot);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"zgdict rock ? 1b59#\r\n"});
    clock.SetCalendar(1765000011);
    w.HoverSlot(slot);
    EXPECT_EQ(SentCommandLines().size(), 2u);
    Route(Long(LongMessageType::kLottery, Payload().u8(LotteryMessage::kPrizeText).i32(7001).text("long text")));
    EXPECT_TRUE(w.HasPrize(slot + 1));
    EXPECT_STREQ(w.GetPrize(slot + 1), "long text");
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kPrizeText).i32(424242).text("nobody")));
    for (int s = 1; s <= 8; ++s)
        if (s != slot + 1) {
            EXPECT_FALSE(w.HasPrize(s));
        }
    EXPECT_FALSE(w.HasPrize(0));
    EXPECT_FALSE(w.HasPrize(9));
}

TEST_F(MallDispatch, TheFirstLayoutRollsLocallyAndStopsOnTheServer) {
    LotteryWithPrizes();
    LotteryWnd& w = Lottery();
    w.SetMode(true);
    w.OnPlayClick();
    EXPECT_TRUE(w.rolling);
    EXPECT_EQ(w.PlayButton()->state, kButtonDisabled);
    EXPECT_NE(w.StopButton()->state, kButtonDisabled);
    w.OnStartClick();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"zgdict rock start\r\n"});
    EXPECT_TRUE(w.stopPressed);
    // A roll start of the server does not run in the first layout.
    w.rolling = 0;
    w.OnRollStart();
    EXPECT_FALSE(w.rolling);
}

// Once "openbox" has gone, the draw is under way until its highlight stops: a second press,
// on the button or by its call, would cost or grant a second prize and restart the ring.
TEST_F(MallDispatch, PressesOfPlayWhileADrawRunsSendNothing) {
    TestClock clock(50000);
    struct Case {
        const char* what;
        int stage;  // 0 asked, 1 rolling, 2 result known and records held, 3 the first layout rolling
    };
    for (const Case& c : {Case{"openbox sent, no roll yet", 0}, Case{"rolling", 1},
                          Case{"result known, highlight still running", 2}, Case{"first layout rolling", 3}}) {
        SCOPED_TRACE(c.what);
        LotteryWithPrizes();
        LotteryWnd& w = Lottery();
        if (c.stage == 3) w.SetMode(true);
        w.OnPlayClick();
        if (c.stage == 1 || c.stage == 2) Route(Short(M::kLottery, Payload().u8(LotteryMessage::kRollStart)));
        if (c.stage == 2) {
            w.position = (SlotOfKey(5) + 2) % 8;
            Route(Short(M::kLottery, Payload().u8(LotteryMessage::kResult).u8(5)));
            Route(Short(M::kBagItem, BagRecord(6200, 45, 201, 1, "held")));
            ASSERT_EQ(w.HeldCount(), 1u);
        }
        w.Animate(clock.Now() + 10);
        SentCommandLines().clear();
        const int position = w.position;
        const uint32_t interval = w.interval, started = w.rollStart;
        EXPECT_EQ(w.PlayButton()->state, kButtonDisabled) << "shown disabled";
        for (int press = 0; press < 3; ++press) {
            w.OnPlayClick();
            w.OnLButtonDown(0, MakePackedPoint(w.x + 80 + 6, w.y + 85 + 6));
        }
        EXPECT_TRUE(SentCommandLines().empty());
        EXPECT_EQ(w.position, position) << "the ring goes on where it was";
        EXPECT_EQ(w.interval, interval);
        EXPECT_EQ(w.rollStart, started);
        EXPECT_EQ(w.HeldCount(), c.stage == 2 ? 1u : 0u);
        w.Show(false);
    }
    // The next draw the server opens takes a press again.
    LotteryWithPrizes();
    SentCommandLines().clear();
    Lottery().OnLButtonDown(0, MakePackedPoint(Lottery().x + 80 + 6, Lottery().y + 85 + 6));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"openbox\r\n"});
}

// What the ring shows, as pixels of the window drawn on a canvas.
struct RingPicture {
    std::vector<uint16_t> pixels;
    int x0 = 0, y0 = 0;
    static constexpr int kW = 200, kH = 180;
    explicit RingPicture(LotteryWnd& w) : pixels(kW * kH), x0(w.x), y0(w.y) {
        WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
        w.Draw(&canvas);
        canvas.CopyRect(w.x, w.y, kW, kH, pixels.data(), kW);
    }
    // Pixels that differ within a rectangle of window coordinates.
    int Differing(const RingPicture& o, int x, int y, int wd, int ht) const {
        int n = 0;
        for (int yy = y; yy < y + ht; ++yy)
            for (int xx = x; xx < x + wd; ++xx) n += pixels[yy * kW + xx] != o.pixels[yy * kW + xx];
        return n;
    }
    // The box (window coordinates) of the pixels that differ; false when none do.
    bool DifferingBox(const RingPicture& o, int* left, int* top, int* right, int* bottom) const {
        *left = *top = 1 << 20;
        *right = *bottom = -1;
        for (int yy = 0; yy < kH; ++yy)
            for (int xx = 0; xx < kW; ++xx)
                if (pixels[yy * kW + xx] != o.pixels[yy * kW + xx]) {
                    *left = std::min(*left, xx);
                    *top = std::min(*top, yy);
                    *right = std::max(*right, xx);
                    *bottom = std::max(*bottom, yy);
                }
        return *right >= 0;
    }
};

// A result naming no prize ends the draw with the ring as it stood before the roll: no
// winner frame, no icon dimmed as if another had won. A named prize gets both.
TEST_F(MallDispatch, AResultNamingNoPrizeMarksNoWinner) {
    ScopedCwd gameFolder(ZV_GAME_DIR);  // the ring's pictures: the highlight frame and the background
    TestClock clock(50000);
    struct Case {
        const char* what;
        int key;
        bool won;
    };
    for (const Case& c : {Case{"no prize", 99, false}, Case{"key 0", 0, false}, Case{"prize of key 5", 5, true}}) {
        SCOPED_TRACE(c.what);
        LotteryWithPrizes();
        LotteryWnd& w = Lottery();
        const RingPicture before(w);
        w.OnPlayClick();
        Route(Short(M::kLottery, Payload().u8(LotteryMessage::kRollStart)));
        Route(Short(M::kLottery, Payload().u8(LotteryMessage::kResult).u8(c.key)));
        for (uint32_t now = clock.Now(); !w.finished && now < clock.Now() + 20000; now += 100) w.Animate(now);
        ASSERT_TRUE(w.finished);
        const RingPicture after(w);
        const int winner = SlotOfKey(5);
        for (int s = 0; s < LotteryWnd::kPrizes; ++s) {
            SCOPED_TRACE(s);
            const int changed =
                after.Differing(before, LotteryWnd::kSlotX[s] - 2, LotteryWnd::kSlotY[s] - 2, 42, 42);
            if (c.won) {
                EXPECT_GT(changed, 0) << (s == winner ? "the winner's frame" : "dimmed");
            } else {
                EXPECT_EQ(changed, 0);
            }
        }
        EXPECT_EQ(w.HighlightSlot(), c.won ? winner : -1);
        w.Show(false);
    }
}

// Each prize's icon is centred on its slot's icon point, 15 pixels right of and below the
// slot's corner.
TEST_F(MallDispatch, PrizeIconsAreCentredOnTheirSlotsIconPoint) {
    ScopedCwd gameFolder(ZV_GAME_DIR);  // the ring's pictures: the highlight frame and the background
    LotteryWithPrizes();
    LotteryWnd& w = Lottery();
    const RingPicture all(w);
    for (int s : {1, 3, 6}) {
        SCOPED_TRACE(s);
        std::unique_ptr<TcbImage> icon = std::move(w.prizes[s].icon);
        const RingPicture without(w);
        w.prizes[s].icon = std::move(icon);
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(all.DifferingBox(without, &left, &top, &right, &bottom));
        const int cx = LotteryWnd::kSlotX[s] + 15, cy = LotteryWnd::kSlotY[s] + 15;
        const int half = w.prizes[s].icon->width / 2;
        EXPECT_GE(left, cx - half);
        EXPECT_LT(right, cx + half);
        EXPECT_GE(top, cy - half);
        EXPECT_LT(bottom, cy + half);
        EXPECT_NEAR((left + right + 1) / 2.0, cx, 1.0);
        EXPECT_NEAR((top + bottom + 1) / 2.0, cy, 1.0);
    }
}

// The first layout holds its pace after the fast phase until stop is pressed, then slows
// by 3 ms a step.
TEST_F(MallDispatch, TheFirstLayoutSlowsByThreeAStepOnlyAfterStop) {
    TestClock clock(70000);
    LotteryWithPrizes();
    LotteryWnd& w = Lottery();
    w.SetMode(true);
    w.OnPlayClick();
    ASSERT_TRUE(w.rolling);
    const uint32_t start = w.rollStart;
    w.Animate(start + 280);
    EXPECT_EQ(w.interval, 260u) << "the fast phase as in the server's layout";
    w.interval = 100;
    struct Step {
        uint32_t at;
        bool stop;  // stop pressed before this step
        uint32_t interval;
        int moved;
    };
    const Step steps[] = {
        {4100, false, 100, 1}, {4200, false, 100, 0},  // exactly the interval: not yet
        {4201, false, 100, 1}, {4302, true, 103, 1},  {4405, false, 103, 0},
        {4406, false, 106, 1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.at);
        if (st.stop) w.OnStartClick();
        const int before = w.position;
        w.Animate(start + st.at);
        EXPECT_EQ((w.position - before + 8) % 8, st.moved);
        EXPECT_EQ(w.interval, st.interval);
    }
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"zgdict rock start\r\n"});
}

// Small rules of the ring: an empty description leaves no blank box and is asked for
// again only after ten seconds; the play button's hint goes once its draw has started and
// does not come back after the stop; a roll start after the draw has its result moves
// nothing.
TEST_F(MallDispatch, EmptyDescriptionsThePlayHintAndAStrayRollStart) {
    TestClock clock(90000);
    clock.SetCalendar(1765000000);
    LotteryWithPrizes();
    LotteryWnd& w = Lottery();
    const int slot = SlotOfKey(2);
    w.HoverSlot(slot);
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kPrizeText).i32(7002).text("")));
    EXPECT_FALSE(w.HasPrize(slot + 1));
    TooltipContent content;
    EXPECT_NE(w.TooltipFor(slot + 1, &content), TooltipAnswer::Show);
    w.HoverSlot(slot);
    clock.SetCalendar(1765000011);
    w.HoverSlot(slot);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"zgdict rock ? 1b5a#\r\n", "zgdict rock ? 1b5a#\r\n"}));

    // The hint under the play button.
    SentCommandLines().clear();
    const PackedPoint overPlay = MakePackedPoint(w.x + 80 + 6, w.y + 85 + 6);
    w.OnMouseMove(0, overPlay);
    ASSERT_NE(TooltipText().find("启动游戏"), std::string::npos);
    w.OnLButtonDown(0, overPlay);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"openbox\r\n"});
    EXPECT_EQ(TooltipText(), "");
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kRollStart)));
    const int winner = SlotOfKey(5);
    w.position = (winner + 3) % 8;
    Route(Short(M::kLottery, Payload().u8(LotteryMessage::kResult).u8(5)));
    for (uint32_t now = clock.Now(); !w.finished && now < clock.Now() + 60000; now += 100) {
        w.OnMouseMove(0, overPlay);
        w.Animate(now);
    }
    w.OnMouseMove(0, overPlay);
    EXPECT_EQ(TooltipText(), "");

    // A stray roll start: the ring stays stopped on the prize.
    for (int k = 0; k < 4; ++k) {
        Route(Short(M::kLottery, Payload().u8(LotteryMessage::kRollStart)));
        w.Animate(clock.Now() + 100000 + k);
        EXPECT_FALSE(w.rolling);
        EXPECT_EQ(w.HighlightSlot(), winner);
    }
}

// ---- bounded random records ----

TEST_F(MallDispatch, RandomMallConsignLotteryAndBagRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    TestClock clock;
    const uint8_t types[] = {static_cast<uint8_t>(M::kItemMall), static_cast<uint8_t>(M::kLottery),
                             static_cast<uint8_t>(M::kConsign), static_cast<uint8_t>(M::kBagItem)};
    for (int round = 0; round < 20000; ++round) {
        const uint8_t type = types[pick(4)];
        const bool isLong = type == static_cast<uint8_t>(M::kLottery) && pick(3) == 0;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 1200 : 254)), isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        if (r.end > r.bodyAt && type != static_cast<uint8_t>(M::kBagItem)) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(9));
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        clock.Advance(static_cast<uint32_t>(pick(300)));
        if (LotteryWnd* w = game_->windows.Find<LotteryWnd>()) {
            w->Animate(clock.Now());
            ASSERT_GE(w->position, 0);
            ASSERT_LT(w->position, 8);
            ASSERT_LE(w->HeldCount(), LotteryWnd::kMaxHeld);
            for (const LotteryWnd::PrizeRecord& p : w->prizes) ASSERT_LT(std::strlen(p.name), sizeof p.name);
            if (pick(50) == 0) w->HoverSlot(pick(8));
        }
        if (ItemMallWnd* w = game_->windows.Find<ItemMallWnd>()) {
            for (int t = 1; t <= ItemMallWnd::kTabs; ++t) ASSERT_LE(w->Catalogue(t).size(), 256u);
            ASSERT_LE(game_->stores.mall.Bulletins().size(), MallAccount::kMaxBulletins);
            if (pick(20) == 0) w->ChooseRow(pick(7));
            if (pick(20) == 0) w->OnBuyClick();
        }
        if (ConsignWnd* w = game_->windows.Find<ConsignWnd>()) {
            ASSERT_LE(w->Market().size(), ConsignWnd::kMaxRows);
            ASSERT_LE(w->Own().size(), ConsignWnd::kMaxRows);
            if (pick(20) == 0) w->PressRow(pick(9) - 1);
            if (pick(20) == 0) w->OnNextPage();
        }
        run.DropSent();
    }
}

}  // namespace
