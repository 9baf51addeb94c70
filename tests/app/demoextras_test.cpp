// The demo's catching rope, pet rename and release, and the life-skill and basic skill tabs
// with the program's own wiring against the test server's scripts: what the run command
// shows of them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "support/demoscript.h"
#include "core/globals.h"
#include "game/bag.h"
#include "model/herodata.h"
#include "gamescreen/gamescreen.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "ui/messagewnd.h"
#include "wnd/character/catchpetwnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/petstab.h"
#include "wnd/character/skillwnd.h"
#include "world/person.h"
#include "world/personaction.h"

namespace {

// The demo flow with the scene's, the bag's, the skills' and the pets' scripts in place of
// their "play" (the test server plays files only from its own folder).
std::string DemoExtrasDemoScript() {
    std::string script = ReadServerScript("login.script");
    const std::pair<std::string, std::string> plays[] = {
        {"play scene.script", JoinedServerScript("scene.script")}, {"play bag.script", JoinedServerScript("bag.script")},
        {"play skills.script", JoinedServerScript("skills.script")}, {"play pets.script", JoinedServerScript("pets.script")}};
    for (const auto& [play, with] : plays)
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    return WithoutPlays(script);
}

class DemoExtras : public ProgramWithServer {
protected:
    DemoExtras() : ProgramWithServer(DemoExtrasDemoScript()) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && g_WinGame->skills.basic.entries[2].id != 0; }))
            << server.Log();
        CloseBulletin();
        SetChatLineFocus(false);
        SetGameChatLine(GameChatLine::kClosed);
    }
    bool ChatHas(const std::string& text) const {
        for (const ChatLogBox::Line& line : g_WinGame->chat.log->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// The login flow with only the sparring player's records (sparring.script) in one write.
class DemoSparring : public ProgramWithServer {
protected:
    DemoSparring() : ProgramWithServer(ScriptWithSparring()) {}
    static std::string ScriptWithSparring() {
        std::string script = ReadServerScript("login.script");
        const std::string play = "play sparring.script", with = JoinedServerScript("sparring.script");
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
        return WithoutPlays(script);
    }
};

}  // namespace

// The sparring player of the run command: his flash, state text, rush and thrown missile
// reach the person he is, and asking him to spar targets him and colours the hero's name.
TEST_F(DemoSparring, TheSparringPlayerFlashesTakesHisColourAndStateRushesAndThrows) {
    OpenSession();
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(WaitEvent("E sparring throw")) << server.Log();
    const Person* missile = nullptr;
    ASSERT_TRUE(Pump([&] {
        missile = nullptr;
        for (const Person* p : PersonTable)
            if (p != nullptr && p->iFlag == kPersonFlyingEffect && p->ownerId == 3301) missile = p;
        return missile != nullptr;
    })) << server.Log();
    EXPECT_EQ(missile->end_x, 25);
    EXPECT_EQ(missile->end_y, 23);
    EXPECT_EQ(missile->arc, 1);
    const Person* sparring = FindPersonById(3301);
    ASSERT_NE(sparring, nullptr);
    EXPECT_EQ(sparring->flash[0], 1);
    const int state = sparring->FindState(810005);
    ASSERT_GE(state, 0);
    EXPECT_STREQ(sparring->states[state].text, "怒气：武师正在蓄力。");
    bool rush = false;
    for (int i = sparring->begin; i != sparring->end; i = (i + 1) % Person::kActionRing) {
        const ActionEntry& e = sparring->actionRing[i];
        if (e.code == ActionCode::kSlide + 2 && e.fromX == 27 && e.toX == 29 && e.toY == 24) rush = true;
    }
    EXPECT_TRUE(rush) << "the rush from (27, 24) to (29, 24) is queued";
    // Asked to spar in the chat line, the server makes him the hero's target by his player id
    // and gives the hero's name its colour for the bout.
    SendChannelChat(ChatChannel::kSay, "切磋");
    ASSERT_TRUE(Pump([&] { return g_HeroData->attackTarget == sparring; })) << server.Log();
    EXPECT_EQ(g_HeroData->targetIsPlayer, 1);
    EXPECT_EQ(g_HeroData->targetId, 3301);
    ASSERT_TRUE(Pump([&] { return OwnPerson != nullptr && OwnPerson->customNameColour == 1; })) << server.Log();
    EXPECT_EQ(OwnPerson->nameColour, 0xff4040);
}

// The rope on shortcut key 7, used on a slime, opens the catching window; its throw names
// the rope and the slime, and the server's verdict reaches the window.
TEST_F(DemoExtras, TheCatchingRopeOpensTheCatchingWindow) {
    Enter();
    auto hasRope = [&] {
        for (const BagSlot& b : g_WinGame->bag->slots)
            if (b.itemId == 0x1398 && b.pictureId == CatchPetWnd::kCatchPicture) return true;
        return false;
    };
    ASSERT_TRUE(Pump([&] { return hasRope(); })) << server.Log();
    // One of the scene's slimes (the test's folder has no map to place the scene's persons).
    Person slime;
    slime.id = 3002;
    slime.is_player = 0;
    PersonTable[kPersonTableSize - 1] = &slime;
    SelectedTarget = PersonRef::To(&slime);
    g_GameScreen->OnKey('7', 0);
    g_GameScreen->Draw(nullptr);
    CatchPetWnd* w = g_WinGame->windows.Find<CatchPetWnd>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsVisible());
    w->Catch();
    ASSERT_TRUE(Pump([&] { return w->verdict == 1; })) << server.Log();
    EXPECT_TRUE(ServerGot("use 1398# for bba#"));
    SelectedTarget.Clear();
    PersonTable[kPersonTableSize - 1] = nullptr;
}

// 阿黄 renamed from the pets tab takes the server's name; released after the question, it
// leaves the list.
TEST_F(DemoExtras, APetIsRenamedAndReleased) {
    Enter();
    PersonWnd& sheet = g_WinGame->windows.Get<PersonWnd>();
    PetsTab& pets = sheet.Pets();
    ASSERT_TRUE(Pump([&] { return pets.book.OwnCount() == 2; })) << server.Log();
    sheet.Show(true);
    sheet.SelectTab(PersonWnd::kPetsTab);
    pets.SelectPet(1);
    pets.nameBox.SetText("大黄");
    pets.Press(PetsTab::kRename);
    ASSERT_TRUE(Pump([&] { return std::string(pets.book.At(1).name) == "旺财"; })) << server.Log();
    EXPECT_TRUE(ServerGot("pet 4e22# rename 大黄"));
    // The demo's later pet records (小白 summoned back) may move the selection meanwhile.
    pets.SelectPet(1);
    pets.Press(PetsTab::kRelease);
    MessageWnd& box = g_WinGame->windows.Get<MessageWnd>();
    ASSERT_TRUE(box.IsVisible());
    box.OnOk();
    ASSERT_TRUE(Pump([&] { return pets.book.OwnCount() == 1; })) << server.Log();
    EXPECT_TRUE(ServerGot("pet 4e22# free"));
    EXPECT_STREQ(pets.book.At(0).name, "小白");
}

// The 辅助 tab holds the demo's gathering, whose cast starts its cooldown; the 基础 tab
// casts its basic skills with "pf2".
TEST_F(DemoExtras, TheLifeAndBasicTabsHoldTheDemosSkills) {
    Enter();
    SkillWnd& w = g_WinGame->windows.Get<SkillWnd>();
    ASSERT_TRUE(Pump([&] { return w.skills.life.entries[0][0].id == 7101; })) << server.Log();
    EXPECT_STREQ(w.skills.life.names[0], "采药");
    w.Show(true);
    auto cell = [&](int p) { return MakePackedPoint(w.x + 24 + 38 * (p % 6) + 10, w.y + 388 + 38 * (p / 6) + 10); };
    w.SelectTab(SkillWnd::kLifeTab);
    w.OnRButtonDown(0, cell(0));
    ASSERT_TRUE(Pump([&] { return w.skills.life.entries[0][0].pendingCooldown != 0; })) << server.Log();
    bool cast = false;
    for (const std::string& l : server.ClientLines()) cast = cast || (l.rfind("pf", 0) == 0 && l.find(" 7101") != std::string::npos);
    EXPECT_TRUE(cast) << server.Log();
    // The chat line may be handled a frame after the cooldown.
    EXPECT_TRUE(Pump([&] { return ChatHas("你采到了一株草药。"); })) << server.Log();
    w.Show(true);
    w.SelectTab(SkillWnd::kBasicTab);
    EXPECT_STREQ(w.skills.basic.names[0], "基础");
    w.OnRButtonDown(0, cell(0));
    ASSERT_TRUE(Pump([&] { return ChatHas("你运起了基础技能。"); })) << server.Log();
    EXPECT_TRUE(ServerGot("pf2 570010"));
}
