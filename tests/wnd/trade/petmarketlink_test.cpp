// The trade, shop and stall windows as the character sheet's pet records reach them.
#include <gtest/gtest.h>

#include <memory>

#include "core/globals.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/petmarketlink.h"
#include "wnd/trade/shopwnd.h"

namespace {

// The adapter under test is default-constructed before SetUp runs and is never handed the game, so
// each call has to find the windows through the globals set here. Tests fill a window's public
// fields directly, then read them back through the adapter or check what it wrote.
class PetMarketLink : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
    }
    // The game goes while g_HeroData still points at a live hero; the globals are cleared
    // afterwards so no pointer to this test's game survives it.
    void TearDown() override {
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        ActiveWindowStack().Clear();
    }
    // Declared before game_, so the sample game's folder is current when SetUp builds WinGame.
    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
    TradePetMarkets markets_;
};

}  // namespace

TEST_F(PetMarketLink, TheTradeWindowCountsOnlyWhileShown) {
    EXPECT_FALSE(markets_.TradeShown()) << "no trade window yet";
    EXPECT_EQ(markets_.FindTradePet(501), -1);
    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    trade.partnerPets[0].petId = 501;
    trade.partnerPets[1].petId = 502;
    trade.partnerPetCount = 2;
    // Rows are added in the order of partnerPets, because a pet's index there is also its row when
    // it is marked.
    trade.partnerPetList.AddRow("小狼");
    trade.partnerPetList.AddRow("小熊");
    EXPECT_EQ(markets_.FindTradePet(502), -1) << "hidden";
    trade.Show(true);
    EXPECT_TRUE(markets_.TradeShown());
    EXPECT_EQ(markets_.TradePetCount(), 2);
    EXPECT_EQ(markets_.FindTradePet(502), 1);
    markets_.MarkTradePet(502, true);
    EXPECT_EQ(trade.partnerPetList.GetRowColor(1), ExchangeWnd::kMarkedPetColour);
    EXPECT_EQ(trade.partnerPetList.GetRowColor(0), ExchangeWnd::kPetColour);
    markets_.OwnPetChanged(ExchangeWnd::kPetChanged, 0, "阿黄");
    EXPECT_STREQ(trade.ownPets[0].name, "阿黄");
}

TEST_F(PetMarketLink, TheShopsPetRowsAndTheFeedingBag) {
    EXPECT_FALSE(markets_.BuyShown());
    markets_.SetBuyRowPet(3, 77);  // no shop: nothing to write
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    shop.petCount = 4;
    shop.selectedPet = 2;
    shop.Show(true);
    EXPECT_TRUE(markets_.BuyShown());
    EXPECT_EQ(markets_.BuyPetCount(), 4);
    EXPECT_EQ(markets_.BuySelectedPet(), 2);
    markets_.SetBuyRowPet(2, 0x55);
    EXPECT_EQ(shop.pets[2].petId, 0x55);
    // kPets is one past the last valid row; the call must return without writing there.
    markets_.SetBuyRowPet(ShopWnd::kPets, 1);  // outside the rows
    markets_.ClearBuySelection();
    EXPECT_EQ(shop.selectedPet, -1);

    markets_.OpenFeeding("小白");
    // Find can return null, so this shows that OpenFeeding itself made the bag window.
    ItemWnd* items = game_->windows.Find<ItemWnd>();
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->IsVisible());
    EXPECT_EQ(items->namedOwner, 1);
}
