// The demo's shopkeepers (login.script's shop rules) with the program's own wiring: what
// the run command shows of them. Purchases of any count join the bag's stacks and are paid
// from the money, sales take what they name from the bag and pay for it, too little money
// buys nothing; the sign dealer's and the gold dealer's goods (the latter paid in the mall
// currency) reach the bag, and the pet dealer's pet joins the hero's pets.
#include <gtest/gtest.h>

#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "core/globals.h"
#include "game/bag.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "support/demoscript.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/petstab.h"
#include "wnd/trade/shopwnd.h"

namespace {

// The demo flow with the scripts the shops need (the bag, the hero's money, the pets and
// the dealers with the mall currency) in place of their "play".
std::string DemoShopsDemoScript() {
    std::string script = ReadServerScript("login.script");
    const char* const names[] = {"bag.script", "person.script", "pets.script", "shops.script"};
    for (const char* name : names) {
        const std::string play = std::string("play ") + name, with = JoinedServerScript(name);
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    }
    return WithoutPlays(script);
}

class DemoShops : public ProgramWithServer {
protected:
    DemoShops() : ProgramWithServer(DemoShopsDemoScript()) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] {
            return g_WinGame->IsVisible() && Slot(1).itemId == 0x1389 && g_HeroData->money == 12345 &&
                   g_HeroData->mallCurrency == 500000 && g_WinGame->stores.pets.OwnCount() == 2;
        })) << server.Log();
        SetChatLineFocus(false);
        SetGameChatLine(GameChatLine::kClosed);
    }
    // The bag by the server's slot number.
    const BagSlot& Slot(int serverSlot) const { return g_WinGame->bag->slots[serverSlot - 1]; }
    bool ChatHas(const std::string& text) const {
        for (const ChatLogBox::Line& line : g_WinGame->chat.log->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(DemoShops, TheGrocerSellsAndBuysAnyCountAgainstTheMoney) {
    Enter();
    // Five potions join the twenty of the first slot; 30 each.
    SendShopBuy(0xc87, 1, 5);
    ASSERT_TRUE(Pump([&] { return Slot(1).count == 25 && g_HeroData->money == 12345 - 150; })) << server.Log();
    // Three sold back: 10 each.
    SendShopSell(false, 0xc87, 0x1389, 3);
    ASSERT_TRUE(Pump([&] { return Slot(1).count == 22 && g_HeroData->money == 12195 + 30; })) << server.Log();
    // A whole stack sold leaves its slot.
    SendShopSell(false, 0xc87, 0x138d, 10);
    ASSERT_TRUE(Pump([&] { return Slot(5).itemId == 0 && g_HeroData->money == 12225 + 100; })) << server.Log();
    // Ninety-nine swords cost more than the hero has: a line, and nothing changes.
    SendShopBuy(0xc87, 5, 99);
    ASSERT_TRUE(Pump([&] { return ChatHas("老王：你的银子不够。"); })) << server.Log();
    SendShopBuy(0xc87, 3, 1);  // something that arrives after the refusal
    ASSERT_TRUE(Pump([&] { return Slot(11).itemId == 0x1771; })) << server.Log();
    EXPECT_EQ(Slot(12).itemId, 0);
    EXPECT_EQ(g_HeroData->money, 12325 - 100);
}

TEST_F(DemoShops, TheSignGoldAndPetDealersDeliverWhatTheyCharge) {
    Enter();
    // The sign shop's gem joins the two of slot 26.
    SendSignShopBuy(1);
    ASSERT_TRUE(Pump([&] { return Slot(26).count == 3 && g_HeroData->money == 12345 - 200; })) << server.Log();
    // Two bronze swords from the gold dealer, 12元宝50金 each, in slot 13.
    SendGoldShopBuy(1, 2);
    ASSERT_TRUE(Pump([&] { return Slot(13).itemId == 6011 && g_HeroData->mallCurrency == 500000 - 2500; }))
        << server.Log();
    EXPECT_EQ(Slot(13).count, 2);
    EXPECT_EQ(g_HeroData->money, 12145);
    // The pet dealer's rabbit becomes the hero's third pet, and his shop comes again.
    SendNumberedShopBuy(7, 25, 1);
    PetBook& pets = g_WinGame->stores.pets;
    ASSERT_TRUE(Pump([&] { return pets.OwnCount() == 3 && g_HeroData->money == 12145 - 800; })) << server.Log();
    EXPECT_GE(pets.FindOwn(0x4e31), 0);
    ShopWnd* shop = g_WinGame->windows.Find<ShopWnd>();
    ASSERT_TRUE(Pump([&] { return shop != nullptr || (shop = g_WinGame->windows.Find<ShopWnd>()) != nullptr; }));
    const ShopStore& store = g_WinGame->stores.shop;
    ASSERT_TRUE(Pump([&] { return store.ShopId() == 7 && store.PetCount() == 2; })) << server.Log();
}

// The grocer's third option opens his point counter (message 41): the goods come priced in
// points, and a purchase there is refused with the server's line.
TEST_F(DemoShops, TheGrocersPointCounterPricesItsGoodsInPoints) {
    Enter();
    SendDialogAnswer("merchant points");
    ShopWnd* shop = nullptr;
    ASSERT_TRUE(Pump([&] {
        shop = g_WinGame->windows.Find<ShopWnd>();
        const ShopStore& store = g_WinGame->stores.shop;
        return shop != nullptr && shop->IsVisible() && store.ShopId() == 3225 && store.GoodsCount() == 3;
    })) << server.Log();
    EXPECT_EQ(g_WinGame->stores.shop.ShopMode(), ShopStore::kModePoints);
    EXPECT_STREQ(g_WinGame->stores.shop.Unit(), "点");
    SendShopBuy(0xc99, 1, 1);
    EXPECT_TRUE(Pump([&] { return ChatHas("老王：你的积分不够"); })) << server.Log();
    EXPECT_EQ(Slot(11).itemId, 0);
}
