// The demo server's answers to the window commands no tour step sends, with the program's
// own command functions and wiring: a bag item carried to another cell or page moves there,
// and every other command finds its rule (the server's event names the rule taken).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "commands/mallcommands.h"

namespace {

// The login flow with the named scripts joined into its rule and nothing else played.
std::string ScriptWith(std::initializer_list<const char*> names) {
    std::string script = LoginScript();
    for (const char* name : names) {
        const std::string play = std::string("play ") + name, joined = JoinedServerScript(name);
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + joined.size()))
            script.replace(at, play.size(), joined);
    }
    return WithoutPlays(script);
}
std::string ScriptWithBag() { return ScriptWith({"bag.script"}); }

class DemoAnswers : public ProgramWithServer {
protected:
    DemoAnswers() : ProgramWithServer(ScriptWithBag()) {}
    explicit DemoAnswers(const std::string& script) : ProgramWithServer(script) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && g_WinGame->bag && IndexOf(0x1389) == 0; })) << server.Log();
    }
    int IndexOf(int32_t id) const {
        for (int i = 0; i < Bag::kSlots; ++i)
            if (g_WinGame->bag->GetItemId(i) == id) return i;
        return -1;
    }
};

// The starting bag with the HUD's shortcut bindings (小还丹, 回气散 and 金创药 on keys 4 to 6).
class DemoPotions : public DemoAnswers {
protected:
    DemoPotions() : DemoAnswers(ScriptWith({"bag.script", "hudb.script"})) {}
    int32_t ShortcutCount(int slot) const {
        const ShortcutSlot* s = g_WinGame->skills.Shortcut(slot);
        return s != nullptr && s->HoldsItem() ? s->count : -1;
    }
};

}  // namespace

// A potion used from the bag comes back as the count record: its stack shrinks by one and
// the shortcut slot holding its name shows the sum of every stack of that name again.
TEST_F(DemoPotions, AUsedPotionLowersItsStackAndTheShortcutSum) {
    Enter();
    ASSERT_TRUE(Pump([&] { return ShortcutCount(3) == 30 && ShortcutCount(5) == 5; })) << server.Log();
    struct Case {
        int32_t item;
        int shortcut;
        int32_t stack, sum;
    };
    const Case cases[] = {
        {0x1389, 3, 19, 29},  // 小还丹 of the first cell (20 + 10 in two stacks)
        {0x138d, 3, 9, 28},   // the other 小还丹 stack
        {0x138a, 4, 14, 14},  // 回气散
        {0x1389, 3, 18, 27},  // the server's count goes on from the last one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        SendUseItem(c.item);
        EXPECT_TRUE(Pump([&] { return g_WinGame->bag->GetItemCount(IndexOf(c.item)) == c.stack; })) << server.Log();
        EXPECT_TRUE(Pump([&] { return ShortcutCount(c.shortcut) == c.sum; })) << ShortcutCount(c.shortcut);
    }
    EXPECT_EQ(server.Log().find("rule failed"), std::string::npos) << server.Log();
}

// 小还丹 (first cell) carried to the twelfth cell, then onto the second page's tab: the
// server's swaps put it there, and 回气散 of the second cell stays where it was.
TEST_F(DemoAnswers, ABagItemMovesToTheCellAndThePageItWasCarriedTo) {
    Enter();
    ASSERT_TRUE(Pump([&] { return IndexOf(0x138a) >= 0 && IndexOf(0x1389) >= 0; })) << server.Log();
    const int other = IndexOf(0x138a);
    SendMoveItem(0x1389, 12);
    ASSERT_TRUE(Pump([&] { return IndexOf(0x1389) == 11; })) << server.Log();
    EXPECT_EQ(IndexOf(0x138a), other);
    SendMoveItemToPage(0x1389, 2);
    ASSERT_TRUE(Pump([&] { return IndexOf(0x1389) >= 24 && IndexOf(0x1389) < 48; })) << server.Log();
    EXPECT_EQ(g_WinGame->bag->GetItemId(11), 0) << "the twelfth cell is empty again";
}

TEST_F(DemoAnswers, EveryOtherWindowCommandIsAnswered) {
    Enter();
    struct Case {
        void (*send)();
        const char* event;
    };
    const Case cases[] = {
        {[] { SendMail(2002, "hi"); }, "E mail sent 2002"},
        {[] { SendFriendSearch(7777); }, "E found nobody 7777"},
        {[] { SendTribeInvite(2001); }, "E tribe invite 2001"},
        {[] { SendTribeInvite(2002); }, "E tribe invite 2002"},
        {[] { SendClearKey(5); }, "E hotkey 5 cleared"},
        {[] { SendUseItemOnPlayer(0x1389, 2002); }, "E used 1389 for 2002"},
        {[] { SendRepairItem(true, 0xc9e, 0x13a7); }, "E repair cost 13a7#"},
        {[] { SendRepairAll(true, 0xc9e); }, "E repair all cost"},
        {[] { SendLotteryStart(); }, "E lottery result"},
        {[] { SendMakeRateQuery(0x1389, 0, 0x138a); }, "E make rate 1389# 0# 138a#"},
        // A gift to an NPC who takes none (the grocer) is refused in the chat display.
        {[] {
             GiveItems items;
             items.itemId[0] = 0x1389;
             items.count[0] = 1;
             SendGive(false, 0xc87, items, 0);
         },
         "E gift refused c87"},
        // The skill window's hover on a family the scripts give (轻功, 妙手, 采药) or any other.
        {[] { SendDescribeSkill(4000); }, "E skill described 4000"},
        {[] { SendDescribeSkill(3600); }, "E skill described 3600"},
        {[] { SendDescribeSkill(7100); }, "E skill described 7100"},
        {[] { SendDescribeSkill(4242); }, "E skill described 4242"},
        {[] { SendDescribePetSkill(4343); }, "E skill described 4343"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        c.send();
        EXPECT_TRUE(WaitEvent(c.event)) << server.Log();
    }
    EXPECT_EQ(server.Log().find("rule failed"), std::string::npos) << server.Log();
}
