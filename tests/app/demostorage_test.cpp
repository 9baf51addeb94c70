// The demo's storage keeper (login.script's box rules) with the program's own wiring: any
// bag item goes into the chosen slot of the page shown, any slot comes out into the chosen
// bag cell or joins a stack of its item, moves keep the box, the savings follow the amount
// entered, every filled slot has a description, and what the keeper will not do is a line
// in the chat.
#include <gtest/gtest.h>

#include <cstring>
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
#include "wnd/itemtext.h"
#include "wnd/trade/pawnwnd.h"

namespace {

constexpr int32_t kBox = 0xc8b;

std::string DemoStorageDemoScript() {
    std::string script = ReadServerScript("login.script");
    const char* const names[] = {"bag.script", "person.script", "shops.script"};
    for (const char* name : names) {
        const std::string play = std::string("play ") + name, with = JoinedServerScript(name);
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    }
    return WithoutPlays(script);
}

class DemoStorage : public ProgramWithServer {
protected:
    DemoStorage() : ProgramWithServer(DemoStorageDemoScript()) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && Bag(1).itemId == 0x1389 && g_HeroData->money == 12345; }))
            << server.Log();
        SetChatLineFocus(false);
        SetGameChatLine(GameChatLine::kClosed);
        SendDialogAnswer("pawn open");
        ASSERT_TRUE(Pump([&] { return Box().IsVisible() && Slot(1).count == 10 && g_HeroData->deposit == 5000; }))
            << server.Log();
    }
    PawnWnd& Box() { return g_WinGame->windows.Get<PawnWnd>(); }
    // The bag by the server's slot number; the box by its slot number on the page shown.
    const BagSlot& Bag(int serverSlot) const { return g_WinGame->bag->slots[serverSlot - 1]; }
    const StorageStore::Slot& Slot(int s) { return g_WinGame->stores.storage.At(s - 1); }
    bool Holds(int s, const char* name, int count) { return Slot(s).number == s && std::strcmp(Slot(s).name, name) == 0 && Slot(s).count == count; }
    bool ChatHas(const std::string& text) const {
        for (const ChatLogBox::Line& line : g_WinGame->chat.log->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(DemoStorage, AnyItemGoesInAndComesOutOnThePageShown) {
    Enter();
    // Five of the twenty potions into empty slot 8, three more onto them.
    SendStoragePut(kBox, 0x1389, 5, 8);
    ASSERT_TRUE(Pump([&] { return Holds(8, "小还丹", 5) && Bag(1).count == 15; })) << server.Log();
    SendStoragePut(kBox, 0x1389, 3, 8);
    ASSERT_TRUE(Pump([&] { return Holds(8, "小还丹", 8) && Bag(1).count == 12; })) << server.Log();
    // A single piece: the cap leaves the bag.
    SendStoragePut(kBox, 0x138f, 1, 9);
    ASSERT_TRUE(Pump([&] { return Holds(9, "皮帽", 1) && Bag(7).itemId == 0; })) << server.Log();
    // A slot holding something else, and more than the bag holds, are refused.
    SendStoragePut(kBox, 0x1389, 1, 1);
    ASSERT_TRUE(Pump([&] { return ChatHas("仓库管理员：那个格子已经有东西了。"); })) << server.Log();
    SendStoragePut(kBox, 0x1389, 99, 10);
    ASSERT_TRUE(Pump([&] { return ChatHas("仓库管理员：你没有那么多。"); })) << server.Log();
    EXPECT_EQ(Slot(10).number, 0);
    EXPECT_EQ(Bag(1).count, 12);

    // Four of the ten wood join the bag's wood (slot 25); the leather armour comes out
    // whole into bag cell 12.
    SendStorageTake(kBox, 1, 4, 12);
    ASSERT_TRUE(Pump([&] { return Holds(1, "木材", 6) && Bag(25).count == 54; })) << server.Log();
    SendStorageTake(kBox, 2, 1, 12);
    ASSERT_TRUE(Pump([&] { return Slot(2).number == 0 && std::strcmp(Bag(12).name, "皮甲") == 0; })) << server.Log();
    SendStorageTake(kBox, 2, 1, 13);
    ASSERT_TRUE(Pump([&] { return ChatHas("仓库管理员：那个格子里没有那么多东西。"); })) << server.Log();

    // Page 2: its own slots, not page 1's.
    SendStoragePage(kBox, 2);
    ASSERT_TRUE(Pump([&] { return g_WinGame->stores.storage.CurrentPage() == 1 && Holds(2, "回气散", 15) && Holds(24, "宠物药", 12); }))
        << server.Log();
    SendStorageTake(kBox, 2, 15, 14);
    ASSERT_TRUE(Pump([&] { return Slot(2).number == 0 && Bag(2).count == 30; })) << server.Log();
    // A move swaps two slots; a move onto another page frees the slot, onto a full page it
    // is refused.
    SendStorageMove(kBox, 1, 3);
    ASSERT_TRUE(Pump([&] { return Holds(1, "宠物口粮", 30) && Holds(3, "小还丹", 20); })) << server.Log();
    SendStorageToPage(kBox, 4, 3);
    ASSERT_TRUE(Pump([&] { return Slot(4).number == 0; })) << server.Log();
    SendStoragePage(kBox, 1);
    ASSERT_TRUE(Pump([&] { return g_WinGame->stores.storage.CurrentPage() == 0 && Holds(8, "小还丹", 8) && Holds(1, "木材", 6); })) << server.Log();
    SendStorageToPage(kBox, 8, 2);
    ASSERT_TRUE(Pump([&] { return Slot(8).number == 0; })) << server.Log();
    SendStorageToPage(kBox, 1, 2);
    ASSERT_TRUE(Pump([&] { return Slot(1).number == 0; })) << server.Log();
    SendStorageToPage(kBox, 3, 2);
    ASSERT_TRUE(Pump([&] { return ChatHas("仓库管理员：那一页放不下了。"); })) << server.Log();
    EXPECT_TRUE(Holds(3, "宝石", 3));
    // Every filled slot is described.
    SendStorageDescribe(kBox, 9);
    ASSERT_TRUE(Pump([&] { return DescriptionKnown(Slot(9).description); })) << server.Log();
    EXPECT_NE(std::string(Slot(9).description).find("皮帽"), std::string::npos);
}

TEST_F(DemoStorage, SavingsMoveByTheAmountEntered) {
    Enter();
    SendSavingsDeposit(kBox, 345);
    ASSERT_TRUE(Pump([&] { return g_HeroData->money == 12000 && g_HeroData->deposit == 5345; })) << server.Log();
    SendSavingsWithdraw(kBox, 6000);
    ASSERT_TRUE(Pump([&] { return ChatHas("仓库管理员：你存的银子没有那么多。"); })) << server.Log();
    SendSavingsDeposit(kBox, 20000);
    ASSERT_TRUE(Pump([&] { return ChatHas("仓库管理员：你身上没有那么多银子。"); })) << server.Log();
    EXPECT_EQ(g_HeroData->money, 12000);
    SendSavingsWithdraw(kBox, 5345);
    ASSERT_TRUE(Pump([&] { return g_HeroData->money == 17345 && g_HeroData->deposit == 0; })) << server.Log();
    // Closed and opened again, the box keeps what it holds.
    SendStoragePut(kBox, 0x138c, 1, 7);
    ASSERT_TRUE(Pump([&] { return Holds(7, "铁剑", 1); })) << server.Log();
    Box().Show(false);
    SendDialogAnswer("pawn open");
    ASSERT_TRUE(Pump([&] { return Box().IsVisible() && Holds(7, "铁剑", 1) && g_HeroData->deposit == 0; })) << server.Log();
}
