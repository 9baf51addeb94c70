// The hero's local attacks and casts, the step aside from a target on the hero's cell, and
// the built-in auto-fight's choice of targets and potions in both brandings.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "worldscreen.h"
#include "world/person.h"

namespace {

constexpr uint32_t kAutoFightStart = 80000;

class LocalActionTest : public WorldScreenTest {
protected:
    LocalActionTest() : WorldScreenTest(kAutoFightStart) {}
    void SetUp() override {
        ResetSession();
        SetCurrentBranding(FirstBranding());
        g_ClientConfig.local_action = 1;
        g_ClientConfig.AutoFight = 1;
        hero_.heroNumber = 7;
        MakeScreen();
        PlaceHero();
        own_->weapon = 60;
    }
    void TearDown() override {
        SetCurrentBranding(FirstBranding());
        RemoveWorld();
    }
    // One frame of path following after the driven clock moved on.
    std::vector<std::string> Frame(uint32_t ms = 1000) {
        clock_.Advance(ms);
        game_->FollowPath(*own_);
        return SentLines();
    }
    static bool Starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

};

TEST_F(LocalActionTest, AFollowedTargetBesideTheHeroIsHitWithKill2UnlessMountedInTheFirstBranding) {
    struct Case {
        bool second;
        int32_t mount;
        bool hits;
    } cases[] = {{false, 0, true}, {false, 3, false}, {true, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second " << c.second << " mount " << c.mount);
        SetCurrentBranding(c.second ? SecondBranding() : FirstBranding());
        Person* slime = Add(0x51, 101, 100, 130);
        own_->mount = c.mount;
        own_->autoFollow = 1;
        own_->autoTarget = PersonRef::To(slime);
        own_->busyUntil = 0;
        const std::vector<std::string> lines = Frame();
        if (c.hits) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(Starts(lines[0], "kill2 ")) << lines[0];
            EXPECT_NE(lines[0].find(" 51#\r\n"), std::string::npos) << lines[0];
            // The blow blocks the hero for 900 ms without a skill.
            EXPECT_EQ(own_->busyUntil, clock_.Now() + 900);
        } else {
            EXPECT_TRUE(lines.empty());
        }
        UnfilePersonFromMap(slime);
        slime->id = -1;
    }
}

TEST_F(LocalActionTest, ATargetOnTheHerosCellMakesItStepAsideFirst) {
    Person* slime = Add(0x52, 100, 100, 130);
    own_->autoFollow = 1;
    own_->autoTarget = PersonRef::To(slime);
    const std::vector<std::string> lines = Frame();
    ASSERT_EQ(lines.size(), 1u);
    // Direction 1 is the first free neighbour; no attack goes out this frame.
    EXPECT_TRUE(Starts(lines[0], "go2 100,100 1 ")) << lines[0];
    EXPECT_NE(own_->end_x * 1000 + own_->end_y, 100 * 1000 + 100);
    EXPECT_EQ(g_Session.walkTimer, clock_.Now() + 250);
}

TEST_F(LocalActionTest, ACharacterCastWithAltHeldGoesToTheHero) {
    Person* friendPlayer = Add(0x53, 103, 100, 0, 1);
    SelectedTarget = PersonRef::To(friendPlayer);
    SkillEntry skill;
    skill.id = 550140;
    skill.targetMode = 3;
    skill.castTime = 12;
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt);
        SetKeyDown(VK_MENU, alt);
        game_->cast.inProgress = &skill;
        own_->autoFollow = 1;
        own_->busyUntil = 0;
        const std::vector<std::string> lines = Frame();
        ASSERT_EQ(lines.size(), 1u);
        const std::string tail = alt ? " 550140 7\r\n" : " 550140 " + std::to_string(friendPlayer->real_id) + "\r\n";
        EXPECT_TRUE(Starts(lines[0], "pf6 ")) << lines[0];
        EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail);
        EXPECT_EQ(game_->cast.inProgress, nullptr);
        // The cast blocks the hero for its cast time (tenths of a second).
        EXPECT_EQ(own_->busyUntil, clock_.Now() + 1200);
    }
}

class AutoFightTest : public LocalActionTest {};

TEST_F(AutoFightTest, TheFirstNearMonsterOfTheBrandingsKindsIsTaken) {
    Add(0x60, 110, 100, 130);       // nine cells away
    Add(0x61, 102, 100, 128);       // a quest NPC's colour
    Add(0x62, 101, 101, 130, 1);    // a player
    Person* dead = Add(0x63, 99, 100, 132);
    dead->if_die = 1;
    Add(0x64, 104, 97, 129);        // a monster only for the second branding
    Person* slime = Add(0x65, 95, 104, 132);
    hero_.hp = hero_.maxHp = hero_.mp = hero_.maxMp = 1000;
    game_->AutoFightStep(*own_);
    EXPECT_EQ(hero_.attackTarget, slime);
    EXPECT_EQ(SelectedTarget.Get(), slime);

    SetCurrentBranding(SecondBranding());
    hero_.attackTarget = nullptr;
    game_->AutoFightStep(*own_);
    EXPECT_EQ(hero_.attackTarget, PersonTable[4]);
    EXPECT_EQ(SelectedTarget.Get(), PersonTable[4]);
}

TEST_F(AutoFightTest, PotionsAtMostOnceIn40SecondsAndTheClassDecidesTheAttack) {
    Person* slime = Add(0x70, 102, 100, 130);
    struct Case {
        const char* className;
        int32_t attackId;
    } cases[] = {{"刀客", 0x70}, {"剑客", 0x70}, {"法师", 0}, {"幻师", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        std::snprintf(hero_.className, sizeof hero_.className, "%s", c.className);
        hero_.hp = hero_.maxHp = hero_.mp = hero_.maxMp = 1000;
        hero_.attackTargetId = -1;
        game_->AutoFightStep(*own_);
        EXPECT_EQ(hero_.attackTargetId, c.attackId);
        EXPECT_EQ(hero_.attackTarget, slime);
    }
    // Low hit points: the heal is stamped once, again only after 40 s.
    hero_.hp = 100;
    own_->lastHealTime = 0;
    clock_.Advance(50000);
    game_->AutoFightStep(*own_);
    const uint32_t healed = own_->lastHealTime;
    EXPECT_EQ(healed, clock_.Now());
    clock_.Advance(39000);
    game_->AutoFightStep(*own_);
    EXPECT_EQ(own_->lastHealTime, healed);
    clock_.Advance(2000);
    game_->AutoFightStep(*own_);
    EXPECT_EQ(own_->lastHealTime, clock_.Now());
    // Low mana: the mana potion, and no attack.
    hero_.mp = 10;
    hero_.attackTargetId = 5;
    game_->AutoFightStep(*own_);
    EXPECT_EQ(hero_.attackTargetId, 0);
    EXPECT_EQ(hero_.attackTarget, nullptr);
    EXPECT_EQ(own_->lastManaTime, clock_.Now());
}

// A class test compares over the class text's own length: a text still empty passes every
// one. It counts as a melee class for the following (no pending target), as a caster for
// the attack, and as "桃花岛" in the second branding (no attack target id).
TEST_F(AutoFightTest, AnEmptyClassTextPassesEveryClassTest) {
    Person* slime = Add(0x70, 102, 100, 130);
    struct Case {
        const char* className;
        bool second;
        bool pending;      // the tick makes the followed monster the pending target
        int32_t attackId;  // the step's attack target id
    } const cases[] = {
        {"", false, false, 0},       {"刀", false, false, 0x70}, {"法师", false, true, 0},
        {"剑客", false, false, 0x70}, {"", true, false, 0},       {"武士", true, false, 0x70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + (c.second ? " second" : " first"));
        SetCurrentBranding(c.second ? SecondBranding() : FirstBranding());
        std::snprintf(hero_.className, sizeof hero_.className, "%s", c.className);
        hero_.pendingTarget = nullptr;
        hero_.attackTargetId = 9;
        own_->autoTarget = PersonRef::To(slime);
        game_->AutoFightTick(*own_);
        EXPECT_EQ(hero_.pendingTarget != nullptr, c.pending);
        hero_.hp = hero_.maxHp = hero_.mp = hero_.maxMp = 1000;
        hero_.attackTargetId = -1;
        own_->autoTarget.Clear();
        game_->AutoFightStep(*own_);
        EXPECT_EQ(hero_.attackTargetId, c.second && c.attackId == 0 ? -1 : c.attackId);
    }
    SetCurrentBranding(FirstBranding());
}

TEST_F(AutoFightTest, NothingHappensWhileTheSettingIsOff) {
    Add(0x80, 102, 100, 130);
    g_ClientConfig.AutoFight = 0;
    own_->botRunning = 1;
    game_->AutoFightStep(*own_);
    game_->AutoFightTick(*own_);
    EXPECT_EQ(hero_.attackTarget, nullptr);
    EXPECT_TRUE(SentLines().empty());
}

TEST_F(AutoFightTest, TheBotLootsAroundAFallenTargetAndPicksTheNext) {
    Person* fallen = Add(0x90, 101, 100, 130);
    fallen->if_die = 1;
    Add(0x91, 102, 101, 0, 0, kPersonGroundItem);
    Person* next = Add(0x92, 103, 99, 132);
    hero_.hp = hero_.maxHp = hero_.mp = hero_.maxMp = 1000;
    own_->botRunning = 1;
    own_->autoTarget = PersonRef::To(fallen);
    clock_.Advance(2000);
    game_->AutoFightTick(*own_);
    const std::vector<std::string> lines = SentLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "get 102 101\r\n");
    EXPECT_TRUE(own_->autoTarget.Empty());
    EXPECT_EQ(hero_.attackTarget, next);
}

}  // namespace
