// Message 61 (attributes) and message 67 (chat lines).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "core/textconv.h"
#include "engine/wsound.h"
#include "game/inventorylinks.h"
#include "protocol/attributemsg.h"
#include "protocol/dispatchfixture.h"
#include "support/tempdir.h"
#include "platform/clock.h"
#include "ui/linktag.h"
#include "wnd/character/charactertab.h"
#include "wnd/character/skillwnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/stallwnd.h"
#include "world/personaction.h"

namespace {

// One row of the table in AttributesSetTheHeroRecord. The id and the payload make up one message,
// check reads the hero record once the message has been handled, and calls holds the expected side
// effects in the fixed order in which the test gathers them.
struct AttributeCase {
    const char* name;
    int id;
    Payload payload;
    std::function<void(const HeroData&)> check;
    const char* description;  // what the record buffer reads afterwards, null: unchanged
    // What the application object was asked, in order, then the game screen's bars that
    // were rebuilt, then "reset-allocation" when the character sheet's allocation took
    // HeroData's talents and points again.
    std::vector<std::string> calls;
};

// The sheet's allocation made stale, so that taking HeroData again shows.
void StaleAllocation() {
    // The -1 must differ from the attributePoints the hero holds, because AllocationRetaken
    // compares the two. A test has to call this before the message, or values left from an earlier
    // one would count as taken again.
    HeroAllocation::points = -1;
    HeroAllocation::pending[0] = -1;
}
// Both halves are needed: the free points must match the hero's, and no pending change may be left
// over. After StaleAllocation the points alone already make this false until the sheet reads
// HeroData again.
bool AllocationRetaken(const HeroData& hero) {
    return HeroAllocation::points == hero.attributePoints && !HeroAllocation::Changed();
}

// The game screen's bars rebuilt since the last look, with the width each shows of a
// full width of 100.
struct BarWatch {
    // A full width of 100 turns widths into percentages, so 150 HP of 200 reads as "hp 75". The
    // closing Take() swallows rebuilds from before the watch began, so the first look in a test
    // reports just what followed.
    explicit BarWatch(WinGame& game) : game(game) {
        for (int& full : game.hudState.barFullWidth) full = 100;
        Take();
    }
    // Reports the bars whose build count moved since the last call and remembers the new counts,
    // so a second call straight after returns an empty list. Several rebuilds of one bar between
    // two looks give one entry, and the order is hp, mp, exp whatever order they were built in.
    std::vector<std::string> Take() {
        static const char* const kNames[3] = {"hp", "mp", "exp"};
        std::vector<std::string> rebuilt;
        for (int bar = 0; bar < 3; ++bar) {
            // Counts are compared rather than widths, so a bar rebuilt at the width it already had
            // is still reported. ManaFollowsTheHeroAndItsBar relies on this when it sees "mp 100"
            // twice in a row.
            if (game.hudState.barBuilds[bar] != builds[bar])
                rebuilt.push_back(std::string(kNames[bar]) + " " + std::to_string(game.hudState.barWidth[bar]));
            builds[bar] = game.hudState.barBuilds[bar];
        }
        return rebuilt;
    }
    WinGame& game;
    int builds[3] = {};
};

// A short silent PCM sound the mixer reads whatever the file is called.
std::string SilentWav() {
    // Writes the number lowest byte first, the byte order RIFF files use, whatever the order of
    // the machine running the test.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // 800 zero bytes are 400 samples of 16 bits, about 18 ms at 22050 Hz, which keeps the sound
    // short.
    std::string data(800, '\0');
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header and 800 of samples, so 836. The format chunk says PCM, one channel, 22050
    // samples a second, 44100 bytes a second (22050 * 2), 2 bytes a sample frame and 16 bits.
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) +
           u32(22050) + u32(44100) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
}

}  // namespace

// Sends one message for each table row and compares four things: the hero field, the text left in
// the record buffer, the journal of calls, and the bars or allocation refreshed. The rows share
// one hero that is not reset between them.
TEST_F(DispatchTest, AttributesSetTheHeroRecord) {
    // The three maximums give the clamping rows something to hit: HP 900 becomes 500 and 40 spell
    // points become 10.
    Hero().maxHp = 500;
    Hero().maxMp = 300;
    Hero().maxSpellPoints = 10;
    // The order of the rows matters. "max mp" lowers the maximum from 300 to 250, which is why the
    // next row's 260 ends as 250, and "walk flag ignored" needs the 1 set by the row before it.
    // The stamina byte is partly signed: 250 reads as 250 - 256 = -6, while 200 stays 200.
    const AttributeCase cases[] = {
        {"name", 4, Payload().text("abcdefghijklmnopqrstuvwxyz"),  // cut to 19
         [](const HeroData& h) { EXPECT_STREQ(h.name, "abcdefghijklmnopqrs"); }, "中文名字:abcdefghijklmnopqrs",
         {"update-title"}},
        {"talent", 12, Payload().u16(17), [](const HeroData& h) { EXPECT_EQ(h.talents[2], 17); }, "力量天赋 17",
         {"reset-allocation"}},
        {"hp", 20, Payload().u16(120), [](const HeroData& h) { EXPECT_EQ(h.hp, 120); }, "ＨＰ 120", {"hp-bar"}},
        {"hp clamped", 20, Payload().u16(900), [](const HeroData& h) { EXPECT_EQ(h.hp, 500); }, "ＨＰ 500",
         {"hp-bar"}},
        {"max mp", 23, Payload().u16(250), [](const HeroData& h) { EXPECT_EQ(h.maxMp, 250); }, "最大ＭＰ 250",
         {"mp-bar"}},
        {"mp", 22, Payload().u16(260), [](const HeroData& h) { EXPECT_EQ(h.mp, 250); }, "ＭＰ 250", {"mp-bar"}},
        {"defence", 25, Payload().u16(30).u16(45),
         [](const HeroData& h) {
             // The record carries a lower and an upper defence, and both are stored, but the text
             // names just the lower one, 30.
             EXPECT_EQ(h.defence, 30);
             EXPECT_EQ(h.defenceMax, 45);
         },
         "防御力 30", {}},
        {"critical", 29, Payload().u16(1234), [](const HeroData& h) { EXPECT_EQ(h.criticalRate, 1234); }, nullptr, {}},
        {"spell points", 30, Payload().u8(40), [](const HeroData& h) { EXPECT_EQ(h.spellPoints, 10); }, "法力 10", {}},
        {"potential", 41, Payload().i32(-7), [](const HeroData& h) { EXPECT_EQ(h.potential, -7); }, "潜能 -7", {}},
        {"merit", 42, Payload().i32(99), [](const HeroData& h) { EXPECT_EQ(h.merit, 99); }, "功德 99", {}},
        {"points", 43, Payload().u16(6), [](const HeroData& h) { EXPECT_EQ(h.attributePoints, 6); }, "属性点 6",
         {"reset-allocation"}},
        {"attr 46: taken, kept nowhere", 46, Payload().i32(46), [](const HeroData&) {}, nullptr, {}},
        {"class", 47, Payload().text("武士"), [](const HeroData& h) { EXPECT_STREQ(h.className, "武士"); }, nullptr, {}},
        {"second name", 48, Payload().text("second"), [](const HeroData& h) { EXPECT_STREQ(h.secondName, "second"); },
         nullptr, {}},
        {"tribe", 49, Payload().u8(5).text("tribe"),
         [](const HeroData& h) {
             // The position byte comes before the name, so the name starts one byte later here
             // than in the plain text attributes.
             EXPECT_EQ(h.tribePosition, 5);
             EXPECT_STREQ(h.tribeName, "tribe");
         },
         nullptr, {}},
        {"country", 50, Payload().text("魏"), [](const HeroData& h) { EXPECT_STREQ(h.country, "魏"); }, "国家 魏", {}},
        {"occupation", 51, Payload().text("医"), [](const HeroData& h) { EXPECT_STREQ(h.occupation, "医"); }, "职业 医",
         {}},
        {"title", 52, Payload().text("侠"), [](const HeroData& h) { EXPECT_STREQ(h.title, "侠"); }, "头衔 侠", {}},
        {"occupation level", 53, Payload().i32(3), [](const HeroData& h) { EXPECT_EQ(h.occupationLevel, 3); },
         "职业等级 3", {}},
        {"occupation exp", 54, Payload().i32(30), [](const HeroData& h) { EXPECT_EQ(h.occupationExperience, 30); },
         "职业经验 30", {}},
        {"virtue", 66, Payload().i32(8), [](const HeroData& h) { EXPECT_EQ(h.virtues[6], 8); }, "信仰 8", {}},
        {"stamina", 68, Payload().u8(250), [](const HeroData& h) { EXPECT_EQ(h.stamina, -6); }, "体力 -6", {}},
        {"stamina 200", 68, Payload().u8(200), [](const HeroData& h) { EXPECT_EQ(h.stamina, 200); }, "体力 200", {}},
        {"money", 70, Payload().i32(5000), [](const HeroData& h) { EXPECT_EQ(h.money, 5000); }, "现金 5000", {}},
        {"deposit", 71, Payload().i32(6000), [](const HeroData& h) { EXPECT_EQ(h.deposit, 6000); }, "存款 6000", {}},
        {"cast flag", 145, Payload().u8(7), [](const HeroData& h) { EXPECT_EQ(h.castFlag, 1); }, nullptr, {}},
        {"hero number", 160, Payload().i32(4242).text("英雄"),
         [](const HeroData& h) {
             // This record sets the number and the name together, and its name change asks for a
             // new title just as attribute 4 does.
             EXPECT_EQ(h.heroNumber, 4242);
             EXPECT_STREQ(h.name, "英雄");
         },
         nullptr, {"update-title"}},
        {"talents", 162, Payload().u16(1).u16(2).u16(3).u16(4).u16(5),
         [](const HeroData& h) { EXPECT_EQ(h.talents[4], 5); }, "初始化2:体魄 1, 灵性 2, 力量 3, 耐力 4, 速度 5", {}},
        {"troop kind", 200, Payload().u8(3), [](const HeroData& h) { EXPECT_EQ(h.troopKind, 3); }, "兵种 3", {}},
        {"troop strength", 201, Payload().u16(900), [](const HeroData& h) { EXPECT_EQ(h.troopStrength, 900); },
         "兵力 900", {}},
        {"action points", 205, Payload().u8(9), [](const HeroData& h) { EXPECT_EQ(h.actionPoints, 9); }, "行动力 9",
         {}},
        {"walk flag", 242, Payload().u8(1), [](const HeroData& h) { EXPECT_EQ(h.walkFlag242, 1); }, nullptr, {}},
        {"walk flag ignored", 242, Payload().u8(2), [](const HeroData& h) { EXPECT_EQ(h.walkFlag242, 1); }, nullptr,
         {}},
        {"dodge", 246, Payload().i32(11), [](const HeroData& h) { EXPECT_EQ(h.dodge, 11); }, nullptr, {}},
        {"hit", 247, Payload().i32(12), [](const HeroData& h) { EXPECT_EQ(h.hit, 12); }, nullptr, {}},
    };
    BarWatch bars(*game_);
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal, the bars and the allocation are all reset before the message goes out, so
        // nothing from the previous row can be counted for this one.
        FakeNetJournal().entries.clear();
        bars.Take();
        StaleAllocation();
        // The attribute id is the first payload byte, and the fields follow it directly.
        std::vector<uint8_t> payload{static_cast<uint8_t>(c.id)};
        for (uint8_t b : c.payload.bytes) payload.push_back(b);
        std::vector<uint8_t> record = Short(MessageType::kHeroAttribute, payload);
        // Route returns the record buffer as it stands after handling. Handlers that describe the
        // attribute have written text over the message there, and the others leave the bytes as
        // they were sent.
        const char* after = Route(record);
        c.check(Hero());
        if (c.description != nullptr) {
            EXPECT_STREQ(after, c.description);
        } else {
            // The whole record is compared with memcmp because it can hold zero bytes, at which a
            // string compare would stop.
            EXPECT_EQ(std::memcmp(after, record.data(), record.size()), 0);
        }
        // Journal entries come first, then bars, then the allocation. The calls lists in the table
        // must be written in this order, which is not necessarily the order in which things
        // happened.
        std::vector<std::string> seen = FakeNetJournal().entries;
        // The width is cut off at the space, so "hp 24" becomes "hp-bar". Widths are checked in
        // the separate bar tests.
        for (const std::string& bar : bars.Take()) seen.push_back(bar.substr(0, bar.find(' ')) + "-bar");
        if (AllocationRetaken(Hero())) seen.push_back("reset-allocation");
        EXPECT_EQ(seen, c.calls);
    }
}

// Sends records that end too early and checks that the buffer, the hero, the persons, the bars and
// the screen mode all stay as they were. A handler must check the length before it stores or
// passes on anything.
TEST_F(DispatchTest, AttributeRecordsShorterThanTheirFieldsAreRefused) {
    Hero().maxHp = 500;
    Hero().money = 10;
    Hero().experience = 5;
    struct Case {
        int id;
        // For a single u16, as in attribute 20, this is 1. For an attribute with a one-byte field
        // it is 0, so that just the id is sent.
        size_t bytes;  // payload bytes after the id, one short of the fields
    } cases[] = {{20, 1}, {21, 1}, {22, 1}, {24, 3}, {40, 9}, {44, 5}, {70, 3}, {72, 3}, {161, 42}, {163, 27},
                 {164, 33}, {165, 38}, {166, 14}, {33, 4}, {6, 34}, {209, 6}, {1, 4}, {2, 4}, {245, 4}, {5, 3},
                 {81, 3}, {10, 1}, {43, 1}, {31, 0}, {121, 0}, {130, 0}, {143, 0}, {144, 0}, {177, 0}, {241, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // HP is set again for each row, so a change made by one row is reported under that row's
        // id and does not spoil the later ones.
        Hero().hp = 77;
        std::vector<uint8_t> payload{static_cast<uint8_t>(c.id)};
        // The filler is not zero, so a field taken by mistake would show: two such bytes read as
        // 0x4141, or 16705, which the maximum of 500 would cut to 500, still not 77.
        payload.insert(payload.end(), c.bytes, 0x41);
        std::vector<uint8_t> record = Short(MessageType::kHeroAttribute, payload);
        const char* after = Route(record);
        EXPECT_EQ(std::memcmp(after, record.data(), record.size()), 0);
        EXPECT_EQ(Hero().hp, 77);
        EXPECT_EQ(Hero().money, 10);
        EXPECT_EQ(Hero().experience, 5);
    }
    // Nothing was passed on to anyone.
    EXPECT_TRUE(FakeNetJournal().entries.empty());
    // Records can also reach beyond the hero, to the screen mode, the bars and the names of
    // persons, so these are checked once after all rows.
    EXPECT_TRUE(Shell().screenModes.empty());
    for (int bar = 0; bar < 3; ++bar) EXPECT_EQ(game_->hudState.barBuilds[bar], 0) << bar;
    // The table has empty slots, hence the null check. A filled name would mean that a short name
    // record was used.
    for (Person* p : PersonTable)
        if (p != nullptr) { EXPECT_EQ(p->charname[0], 0); }
}

TEST_F(DispatchTest, HitPointsFollowTheHeroAndItsBar) {
    BarWatch bars(*game_);
    // While the own person is dead the HP stay.
    Hero().maxHp = 200;
    // 50 differs from the 150 sent next, so an update that slipped through while the person is
    // dead would be seen.
    Hero().hp = 50;
    OwnPerson->if_die = 1;
    Attribute(HeroAttribute::kHp, Payload().u16(150));
    EXPECT_EQ(Hero().hp, 50);
    EXPECT_TRUE(bars.Take().empty());
    // The same message is sent again with just the dead flag changed, which shows that the flag
    // alone held the HP back.
    OwnPerson->if_die = 0;
    Attribute(HeroAttribute::kHp, Payload().u16(150));
    // The bar is asked after the record holds the new value.
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"hp 75"});

    // A lower maximum lowers the HP first.
    Attribute(HeroAttribute::kMaxHp, Payload().u16(100));
    // The HP of 150 are first cut to the new maximum of 100, so the bar shows 100 of 100. With the
    // old HP it would have to show more than its full width.
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"hp 100"});

    // A maximum of 0 leaves the bar as it was and writes no text.
    std::vector<uint8_t> record = Short(MessageType::kHeroAttribute, {21, 0, 0});
    // The record is built by hand, as attribute 21 with a zero u16, because the bytes sent are
    // needed for the comparison below.
    const char* after = Route(record);
    EXPECT_TRUE(bars.Take().empty());
    EXPECT_EQ(std::memcmp(after, record.data(), record.size()), 0);
}

TEST_F(DispatchTest, ManaFollowsTheHeroAndItsBar) {
    BarWatch bars(*game_);
    // Without a maximum the MP is held at 0 and no bar is drawn.
    Attribute(HeroAttribute::kMp, Payload().u16(5));
    // The 5 is clamped to the maximum, which is still 0 at this point, and with no maximum there
    // is nothing to divide by for the bar.
    EXPECT_EQ(Hero().mp, 0);
    EXPECT_TRUE(bars.Take().empty());
    Attribute(HeroAttribute::kMaxMp, Payload().u16(40));
    // The maximum arrives while the MP is still 0, so the bar is rebuilt, at width 0. An empty bar
    // is different from one that is not drawn.
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"mp 0"});
    Attribute(HeroAttribute::kMp, Payload().u16(60));
    // 60 is clamped to 40, and 40 of 40 fills the bar.
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"mp 100"});
    // A lower maximum lowers the MP.
    Attribute(HeroAttribute::kMaxMp, Payload().u16(30));
    EXPECT_EQ(Hero().mp, 30);
    // The MP falls with the maximum from 40 to 30, so the bar stays full, yet it must still be
    // rebuilt.
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"mp 100"});
    Attribute(HeroAttribute::kMp, Payload().u16(15));
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"mp 50"});
}

// The maximum spell points decide whether the hero's second bar is drawn: above 1 hides it,
// by attribute 31 and by the third initial record alike.
TEST_F(DispatchTest, MaximumSpellPointsAboveOneHideTheHerosSecondBar) {
    TheHeroView().hideSecondBar = 0;
    const struct {
        int value;
        uint8_t hidden;
    } cases[] = {{2, 1}, {1, 0}, {200, 1}, {0, 0}};
    // The values alternate between hiding and showing, so each step has to change the flag. 200
    // also shows that the byte is read unsigned: as a signed byte it would be -56 and would not
    // hide the bar.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Attribute(HeroAttribute::kMaxSpellPoints, Payload().u8(static_cast<uint8_t>(c.value)));
        EXPECT_EQ(TheHeroView().hideSecondBar, c.hidden);
    }
    Payload init3;
    // Twelve words and the zero word after them fill the record up to the spell points: 1 is the
    // current value and 5 the maximum.
    for (int i = 0; i < 12; ++i) init3.u16(10);
    init3.u16(0).u8(1).u8(5);
    Attribute(HeroAttribute::kInitialVitals, init3);
    // The last table row left the flag at 0, so the 1 comes from this record.
    EXPECT_EQ(TheHeroView().hideSecondBar, 1);
}

TEST_F(DispatchTest, ExperienceBarGetsANonZeroDivisor) {
    BarWatch bars(*game_);
    // The level comes first, then the experience needed for the next one. The hero has no
    // experience yet, so the bar is built at width 0.
    Attribute(HeroAttribute::kLevel, Payload().u16(10).i32(300000));
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"exp 0"});
    Attribute(HeroAttribute::kExperience, Payload().u16(0).i32(0).i32(150000));
    // The last field is the current experience: 150000 of 300000 gives 50.
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"exp 50"});
    // 0 to the next level becomes 1 before the bar reads it, by either record.
    Attribute(HeroAttribute::kLevel, Payload().u16(12).i32(0));
    // The 150000 from before are now divided by 1, and the bar is held at its full width of 100.
    EXPECT_EQ(Hero().experienceToNext, 1);
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"exp 100"});
    // After level 13 come 70 experience and 0 to the next level, so the replacement by 1 must
    // happen in this record's handling too.
    Attribute(HeroAttribute::kInitialExperience, Payload().u16(0).i32(0).i32(0).i32(0).u16(0).u16(13).i32(70).i32(0)
                  .i32(0).i32(0));
    EXPECT_EQ(Hero().experienceToNext, 1);
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"exp 100"});
}

TEST_F(DispatchTest, ExperienceGainAndLevelUp) {
    Attribute(HeroAttribute::kExperience, Payload().u16(2).i32(5).i32(1000));
    // The first word counts units of 10,000,000,000 and the int32 adds the rest, so 2 and 5 make
    // 20000000005. The sum needs 64 bits.
    EXPECT_EQ(Hero().totalExperience, 2 * 10000000000LL + 5);
    // The gain is the difference from the experience held before, here 1000 - 0.
    EXPECT_EQ(Hero().experienceGain, 1000);
    EXPECT_EQ(Hero().experienceGainFlag, 1);
    Hero().experienceGainFlag = 0;
    const char* after = Attribute(HeroAttribute::kExperience, Payload().u16(0).i32(9).i32(1000));
    // The same 1000 arrives again, so nothing was gained and the flag cleared above stays clear.
    EXPECT_EQ(Hero().experienceGainFlag, 0);
    // Offset 3 is the first byte after the id. The zero word fills bytes 3 and 4 and the 9 starts
    // at 5, so the four bytes read are 00 00 09 00.
    EXPECT_STREQ(after, "经验 589824");  // the int32 at 3: 0x00090000

    // Quest 3 stands first and 9 second, so a change in their order can be seen after the level
    // message.
    Person& npc = QuestNpc(2002, {3, 9});
    Attribute(HeroAttribute::kLevel, Payload().u16(5).i32(100));
    EXPECT_EQ(Hero().levelUpFlag, 1);
    // The NPCs with quests in view refresh their markers without moving a quest forward.
    EXPECT_EQ(npc.questLists[0].quests[0], 3);
    Hero().levelUpFlag = 0;
    Attribute(HeroAttribute::kLevel, Payload().u16(5).i32(100));
    // Level 5 arrives a second time. The flag marks a rise in level, not the arrival of the
    // message.
    EXPECT_EQ(Hero().levelUpFlag, 0);
}

TEST_F(DispatchTest, QuestFlagsAreCheckedBeforeUse) {
    // A changed flag moves its quest to the front of the NPC's lists.
    Person& npc = QuestNpc(2002, {3, 9});
    Attribute(HeroAttribute::kQuestFlag, Payload().i32(9).u8(1));
    // Flag 9 lies in byte 9 / 8 = 1 at bit 9 % 8 = 1, which gives 0x02.
    EXPECT_EQ(Hero().QuestFlagBits[1], 0x02);
    EXPECT_TRUE(Hero().QuestFlag(9));
    EXPECT_EQ(npc.questLists[0].quests[0], 9);
    Attribute(HeroAttribute::kQuestFlag, Payload().i32(9).u8(0));
    EXPECT_EQ(Hero().QuestFlagBits[1], 0);

    // Flag numbers outside the 8000 flags change nothing.
    QuestNpc(2002, {3, 8000});
    // The first flag past the end, -1, and the largest and smallest int32. The smallest is written
    // as a subtraction because 2147483648 does not fit an int. A check of the upper bound alone
    // would let the negative numbers index in front of the array.
    for (int64_t flag : {int64_t(8000), int64_t(-1), int64_t(0x7FFFFFFF), int64_t(-2147483647 - 1)}) {
        Attribute(HeroAttribute::kQuestFlag, Payload().i32(flag).u8(1));
    }
    // The NPC was given quest 8000 in second place, so had that flag been accepted, 8000 would
    // stand in front now.
    EXPECT_EQ(npc.questLists[0].quests[0], 3);
    for (uint8_t b : Hero().QuestFlagBits) ASSERT_EQ(b, 0);

    // Attribute 32 copies bytes 3 .. n-1; its terminator is not a flag byte.
    Attribute(HeroAttribute::kQuestFlagBits, Payload().u8(0xAA).u8(0xBB));
    // Whole bytes are copied in order, so the first byte sent holds flags 0 to 7 and the second
    // flags 8 to 15.
    EXPECT_EQ(Hero().QuestFlagBits[0], 0xAA);
    EXPECT_EQ(Hero().QuestFlagBits[1], 0xBB);
    EXPECT_EQ(Hero().QuestFlagBits[2], 0);
}

// These records start with a person id and change that person, while attribute 177 and the hero
// mode carry no id and act on the own person.
TEST_F(DispatchTest, PersonAttributesGoToThePersons) {
    Attribute(HeroAttribute::kPersonClass, Payload().i32(2001).u8(99));
    Attribute(HeroAttribute::kPersonAttribute245, Payload().i32(2002).u8(3));
    Attribute(HeroAttribute::kPersonAttribute209, Payload().i32(2000).u8(4).u16(500));
    Attribute(HeroAttribute::kPersonDead, Payload().i32(2001).u8(1));
    Attribute(HeroAttribute::kPersonDead, Payload().i32(2001).u8(0));
    Attribute(HeroAttribute::kAttribute177, Payload().u8(0));
    Attribute(HeroAttribute::kHeroMode, Payload().u8(1));
    EXPECT_EQ(InView(2001)->cType, 99);
    EXPECT_EQ(InView(2002)->attribute245, 3);
    EXPECT_EQ(InView(2000)->attribute209Byte, 4);
    EXPECT_EQ(InView(2000)->attribute209Word, 500);
    EXPECT_EQ(InView(2001)->if_die, 0);  // died, then came back
    EXPECT_EQ(OwnPerson->attribute177, 0);
    EXPECT_EQ(OwnPerson->marked, 1);
    // Another person's death is none of the hero's business.
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(RecentSoundEffects().empty());

    Attribute(HeroAttribute::kHeroMode, Payload().u8(0));
    EXPECT_EQ(OwnPerson->marked, 0);

    // Attribute 177 on drops every target of the hero.
    Hero().targetId = 5;
    Hero().targetIsPlayer = 1;
    Hero().attackTargetId = 6;
    // The address is just a marker that is not null. No Person lives there, so the handler has to
    // clear the pointer without reading through it.
    Hero().attackTarget = reinterpret_cast<Person*>(0x1000);
    Attribute(HeroAttribute::kAttribute177, Payload().u8(5));
    // Any value but 0 counts as on in this flag: 5 was sent and 1 is stored. The targets go with
    // it, both the selected one and the one under attack.
    EXPECT_EQ(OwnPerson->attribute177, 1);
    EXPECT_EQ(Hero().targetId, 0);
    EXPECT_EQ(Hero().targetIsPlayer, 0);
    EXPECT_EQ(Hero().attackTargetId, 0);
    EXPECT_EQ(Hero().attackTarget, nullptr);

    // Names: cut to 39 bytes.
    Attribute(HeroAttribute::kPersonName, Payload().i32(2001).text("某某人"));
    Attribute(HeroAttribute::kPersonName, Payload().i32(2002).text(std::string(60, 'n')));
    EXPECT_STREQ(InView(2001)->charname, "某某人");
    EXPECT_EQ(std::string(InView(2002)->charname), std::string(39, 'n'));

    // Stall titles: cut to 19 bytes without a broken double-byte tail; empty clears.
    Attribute(HeroAttribute::kPersonStall, Payload().i32(2001).text("123456789012345678中"));
    // The title is 18 digits and one double-byte character, 20 bytes in all. A plain cut at 19
    // would keep the first half of that character, so the whole character goes and 18 bytes
    // remain.
    EXPECT_STREQ(InView(2001)->shopname, "123456789012345678");
    EXPECT_EQ(InView(2001)->shopflag, 1);
    // The payload ends after the id. The missing text is taken as an empty title and closes the
    // stall, unlike the records above that are refused for being short.
    Attribute(HeroAttribute::kPersonStall, Payload().i32(2001));
    EXPECT_STREQ(InView(2001)->shopname, "");
    EXPECT_EQ(InView(2001)->shopflag, 0);
}

// Adds a sound player, a net client and a temporary working directory to the dispatch fixture, so
// that the hero's own death can be followed to the sound started and the line sent.
class OwnDeathTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // The globals point at members of this fixture, so TearDown must clear them before the
        // members are destroyed.
        g_SoundEffectPlayer = &effects;
        g_NetClient = &client;
        NetStopFlag.store(0);
    }
    void TearDown() override {
        // Sound is stopped while the player is still reachable, and the base fixture is taken down
        // last, in the reverse order of SetUp.
        StopAllMusic();
        g_SoundEffectPlayer = nullptr;
        g_NetClient = nullptr;
        DispatchTest::TearDown();
    }
    // Empties the client's send queue, so a second call returns just what was queued since the
    // first.
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        // The first 2 bytes of a message are not part of its text and are skipped. This relies on
        // each message being at least 2 bytes long, or the length n - 2 would wrap around to a
        // huge size.
        while ((n = client.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }

    // The order of the members matters: cwd is built from dir.path(), so dir must be declared
    // before it.
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    WSound effects{nullptr, 1000000};
    NetClient client{std::string()};
};

TEST_F(OwnDeathTest, TheHeroStopsTheScreenShowsAndItsDescriptionIsAsked) {
    // Only one of the two death sounds exists at a time: the sex picks the one tried.
    struct Case {
        // Sex 1 goes with sound 2001 and sex 2 with 2044. The two rows with the other file present
        // must stay silent, which shows that there is no falling back from one sound to the other.
        const char* file;
        int sex;
        bool plays;
    } cases[] = {{"2001", 1, true}, {"2001", 2, false}, {"2044", 1, false}, {"2044", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " sex " + std::to_string(c.sex));
        // Removes the sound of the previous row, or both files would exist and the rows that
        // expect silence would prove nothing.
        std::filesystem::remove_all(dir.path() / "music");
        dir.Write(std::string("music/act/") + c.file + ".mp3", SilentWav());
        game_->Show(false);
        Hero().sex = c.sex;
        Hero().attackTargetId = 2001;
        Hero().attackTarget = reinterpret_cast<Person*>(0x1000);
        // The counter runs on across the rows, so the sounds of this row are a difference.
        unsigned started = g_SoundEffectsStarted;

        // 1000 is the own person's id. The dead flag is not reset between rows, so from the second
        // row on the message reaches a hero who is already dead, and the same steps must run
        // again.
        Attribute(HeroAttribute::kPersonDead, Payload().i32(1000).u8(1));
        EXPECT_EQ(OwnPerson->if_die, 1);
        EXPECT_EQ(g_SoundEffectsStarted - started, c.plays ? 1u : 0u);
        EXPECT_EQ(Hero().attackTargetId, 0);
        EXPECT_EQ(Hero().attackTarget, nullptr);
        EXPECT_TRUE(ScreenShown());
        // Sent() drains the queue, so this also shows that one death asks for the description
        // exactly once.
        EXPECT_EQ(Sent(), std::vector<std::string>{"desc me\r\n"});
    }

    // The own person coming back to life asks nothing.
    game_->Show(false);
    Hero().attackTargetId = 2001;
    // The deaths above left sounds in the list, which would hide whether the return to life plays
    // one.
    ClearRecentSoundEffects();
    Attribute(HeroAttribute::kPersonDead, Payload().i32(1000).u8(0));
    EXPECT_EQ(OwnPerson->if_die, 0);
    EXPECT_TRUE(RecentSoundEffects().empty());
    EXPECT_EQ(Hero().attackTargetId, 2001);
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DispatchTest, InitialRecords) {
    BarWatch bars(*game_);
    // A stale title list: the record empties the first title but leaves the count alone, as
    // checked below.
    Hero().titleCount = 3;
    std::strcpy(Hero().titles[0].text, "old");
    // The fields have fixed widths and lie one after the other, while the title at the end takes
    // whatever is left of the record.
    Attribute(HeroAttribute::kInitialPerson, Payload().u8(1).field("剑客 xx", 8).field("second", 8).field("tribe", 10)
                        .field("country", 8).field("warrior", 8).text("一个非常非常长的头衔名字"));
    EXPECT_EQ(Hero().sex, 1);
    // The field holds "剑客 xx", and the class name ends at the space.
    EXPECT_STREQ(Hero().className, "剑客");
    EXPECT_STREQ(Hero().secondName, "second");
    EXPECT_STREQ(Hero().tribeName, "tribe");
    EXPECT_STREQ(Hero().country, "country");
    EXPECT_STREQ(Hero().occupation, "warrior");
    // 19 bytes at most, never half a character: nine whole characters.
    EXPECT_EQ(std::strlen(Hero().title), 18u);
    EXPECT_STREQ(Hero().titles[0].text, "");
    EXPECT_EQ(Hero().titleCount, 3);

    // 163: the MP above its maximum shows a whole bar, as does a maximum of 0.
    struct Case {
        int mp, maxMp;
        const char* mpBar;
    } cases[] = {{30, 20, "mp 100"}, {0, 0, "mp 100"}, {10, 20, "mp 50"}, {20, 20, "mp 100"}};
    for (const Case& c : cases) {
        Payload p163;
        // In order: HP and its maximum, MP and its maximum, then lower and upper values for
        // attack, defence, magic attack and magic defence, then dodge. The two bytes after them
        // are the spell points and their maximum.
        p163.u16(80).u16(100).u16(c.mp).u16(c.maxMp).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(8).u16(0)
            .u8(4).u8(9).text("desc");
        const char* after = Attribute(HeroAttribute::kInitialVitals, p163);
        EXPECT_EQ(bars.Take(), (std::vector<std::string>{"hp 80", c.mpBar}));
        if (c.mp == 30) {
            // The text gives the MP as received, 30/20, though the bar is capped at 100, and it
            // names the lower value of each pair.
            EXPECT_STREQ(after, "初始化3:HP:80/100, MP:30/20, 攻击:1, 防御:3, 法攻:5, 法防:7, 躲闪:0");
        }
    }
    EXPECT_EQ(Hero().hp, 80);
    EXPECT_EQ(Hero().magicDefenceMax, 8);
    EXPECT_EQ(Hero().spellPoints, 4);
    EXPECT_EQ(Hero().maxSpellPoints, 9);
    EXPECT_STREQ(Hero().description, "desc");

    bars.Take();
    StaleAllocation();
    // The zero after the 7 is the experience to the next level and is stored as 1, so 7 of 1 shows
    // as a full bar. The first word again counts units of 10,000,000,000.
    Attribute(HeroAttribute::kInitialExperience, Payload().u16(1).i32(2).i32(3).i32(4).u16(5).u16(6).i32(7).i32(0)
                  .i32(9).i32(10));
    EXPECT_EQ(Hero().totalExperience, 10000000002LL);
    EXPECT_EQ(Hero().potential, 3);
    EXPECT_EQ(Hero().level, 6);
    EXPECT_EQ(Hero().experienceToNext, 1);
    EXPECT_EQ(Hero().money, 9);
    EXPECT_EQ(Hero().deposit, 10);
    EXPECT_EQ(bars.Take(), std::vector<std::string>{"exp 100"});
    EXPECT_TRUE(AllocationRetaken(Hero()));

    Payload p165;
    for (int i = 1; i <= 8; ++i) p165.i32(i);
    p165.u8(201).u16(12).i32(13);
    Attribute(HeroAttribute::kInitialVirtues, p165);
    EXPECT_EQ(Hero().virtues[7], 8);
    // 201 is read as 201 - 256 = -55, whereas the attribute table shows 200 staying 200, so the
    // byte turns negative from 201 on.
    EXPECT_EQ(Hero().stamina, -55);
    EXPECT_EQ(Hero().occupationLevel, 12);
    EXPECT_EQ(Hero().occupationExperience, 13);
}

TEST_F(GameScreenDispatchTest, WindowsFollowTheirAttributes) {
    // The bag item with the id shows the record's name; other items keep theirs.
    ItemRecord item;
    item.count = 1;
    item.type = 20;
    // Three double-byte characters and the terminator make 7 bytes.
    std::memcpy(item.name, "旧名字", 7);
    // Two items differ in id and slot alone, so the rename has to find its item by id and not by
    // type or name.
    SetBagItem(g_WinGame, 3141, 5, item);
    SetBagItem(g_WinGame, 3142, 6, item);
    Attribute(HeroAttribute::kBagItemName, Payload().i32(3141).field("新名字", 31));
    EXPECT_EQ(BagText(), (std::vector<std::string>{"s5 3141 0 1 20 0 0 新名字", "s6 3142 0 1 20 0 0 旧名字"}));
    Attribute(HeroAttribute::kMoney, Payload().i32(-20));
    EXPECT_EQ(Hero().money, -20);
    Attribute(HeroAttribute::kBagPages, Payload().i32(0x55));
    EXPECT_EQ(TheBag().pageFlags, 0x55);
    // The ASSERT ends the test when the window is missing, before the next line would follow a
    // null pointer.
    ASSERT_NE(game_->windows.Find<ItemWnd>(), nullptr);
    EXPECT_EQ(game_->windows.Find<ItemWnd>()->PageValue(0), 0x55);
    Attribute(HeroAttribute::kStallName, Payload().text("我的小摊"));
    ASSERT_NE(game_->windows.Find<StallWnd>(), nullptr);
    EXPECT_STREQ(game_->windows.Find<StallWnd>()->Name(), "我的小摊");
    // The talents and free points: the sheet's allocation takes HeroData again.
    for (int id : {10, 11, 12, 13, 14, 43}) {
        SCOPED_TRACE(id);
        StaleAllocation();
        Attribute(id, Payload().u16(1));
        EXPECT_TRUE(AllocationRetaken(Hero()));
    }
    EXPECT_FALSE(ScreenShown());
}

TEST_F(GameScreenDispatchTest, LeavingHeroModeCutsTheExtraCooldownPhaseOfSkill9000) {
    TestClock clock(100000);
    SkillEntry& e = game_->skills.profession.entries[0][0];
    e.id = 9000;
    e.cooldownSeconds = 10;
    // The cooldown is set to 30000 ms although the entry's own is 10 seconds, so 20000 ms of it
    // are extra.
    game_->skills.SetCooldown(e, 30000, clock.Now() + 30000);
    Attribute(HeroAttribute::kHeroMode, Payload().u8(1));
    EXPECT_EQ(e.readyTime, clock.Now() + 30000);
    Attribute(HeroAttribute::kHeroMode, Payload().u8(0));
    // With the clock standing at 100000, the ready time moves from 130000 to 110000: the 20000
    // extra go and the entry's own 10 seconds stay. Entering hero mode above changed nothing.
    EXPECT_EQ(e.readyTime, clock.Now() + 10000);
}

TEST_F(DispatchTest, SettingsAndSwitches) {
    // Settings rows and channel rows set the settings window's toggles.
    const GameSettings& settings = game_->settings;
    // 7 is none of the values sent next, so each of the three rows has to be written by its
    // message to pass.
    for (int row : {4, 19, 20}) game_->settings.SetToggle(row, 7);
    Attribute(123, Payload().u8(1));
    Attribute(HeroAttribute::kChannelLast, Payload().u8(0));
    Attribute(HeroAttribute::kChannelFirst, Payload().u8(1));
    EXPECT_EQ(settings.Value(4), 1);
    EXPECT_EQ(settings.Value(20), 0);
    EXPECT_EQ(settings.Value(19), 1);
    EXPECT_TRUE(settings.IsChannelOff(11));  // row 20: the whispers
    Attribute(HeroAttribute::kInitialToggles, Payload().u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9).u8(10)
                  .u8(11).u8(12)
                        .u8(13).u8(14).u8(15));
    // The 15 bytes do not follow the row numbers: the first goes to row 4, the eighth to row 15
    // and the last to row 14.
    EXPECT_EQ(settings.Value(4), 1);
    EXPECT_EQ(settings.Value(15), 8);
    EXPECT_EQ(settings.Value(14), 15);

    Attribute(HeroAttribute::kMouseButtons, Payload().u8(1));
    EXPECT_EQ(MouseButtonConvention, 1);
    Attribute(HeroAttribute::kMouseButtons, Payload().u8(7));
    // A value of 7 is ignored and the earlier 1 stays.
    EXPECT_EQ(MouseButtonConvention, 1);

    // The screen mode changes only when it differs.
    Attribute(HeroAttribute::kScreenMode, Payload().u8(1));
    // The current mode is set by hand, so the next 1 asks for what is already there and must not
    // reach the shell.
    Shell().fullScreen = true;
    Attribute(HeroAttribute::kScreenMode, Payload().u8(1));
    Attribute(HeroAttribute::kScreenMode, Payload().u8(0));
    Attribute(HeroAttribute::kScreenMode, Payload().u8(2));
    // Four messages give two requests: the first 1 while the window was not full screen, and the 0
    // afterwards.
    EXPECT_EQ(Shell().screenModes, (std::vector<bool>{true, false}));

    Attribute(HeroAttribute::kRunMode, Payload().u8(2));
    // 2 is stored as 1, so the value kept is either on or off.
    EXPECT_EQ(g_ClientConfig.RunMode, 1);
    Attribute(HeroAttribute::kRunMode, Payload().u8(0));
    EXPECT_EQ(g_ClientConfig.RunMode, 0);

    // The maximum spell points clamp the current ones.
    Hero().spellPoints = 5;
    Attribute(HeroAttribute::kMaxSpellPoints, Payload().u8(2));
    EXPECT_EQ(Hero().maxSpellPoints, 2);
    EXPECT_EQ(Hero().spellPoints, 2);
}

// ------------------------------------------------------------------ chat lines

TEST_F(DispatchTest, ChatLinesCarryTheirChannelPicture) {
    // The picture number is 88 plus the channel, so channel 3 gives #91 and 42 gives #130. Channel
    // 16 is shown as 6 and gives #94. A line that ends in "：" gets a "_" after it.
    struct Case {
        int channel;
        std::string text;
        std::string shown;
    } cases[] = {
        {1, "大家好：", "#89大家好：_"},
        {3, "hello", "#91hello"},
        {10, "sys", "#98sys"},
        {16, "local", "#94local"},
        {42, "odd", "#130odd"},
        {2, "a#91b#89c", "#90abc"},        // typed picture codes are removed
        {2, "a#9b#1c", "#90a09b#1c"},       // a later "#9" loses its "#"
    };
    for (const Case& c : cases) {
        Chat(c.channel, 5, c.text);
        EXPECT_EQ(LastChat(), c.shown) << c.channel << " " << c.text;
        EXPECT_EQ(LastChatSender(), 5);
    }
}

TEST_F(GameScreenDispatchTest, DroppedChatLinesShowNothingAnywhere) {
    // The world and local channels switched off in the settings (rows 15 and 19).
    game_->settings.SetToggle(15, 0);
    game_->settings.SetToggle(19, 0);
    // The last two lines come from sender 66 on channels that are not switched off, so it is the
    // black list that must drop them.
    Blacklist(66);
    Chat(1, 5, "off");
    Chat(6, 5, "local off");
    Chat(17, 66, "blacklisted banner");
    Chat(7, 66, "blacklisted");
    EXPECT_TRUE(ChatLog().empty());
    EXPECT_EQ(SystemMessageCount(), 0u);
    EXPECT_TRUE(Banners().empty());
    for (Person* p : PersonTable)
        if (p != nullptr) { EXPECT_STREQ(p->speechText, ""); }
    // Sender 0 and negative senders are never looked up in the black list.
    Blacklist(0);
    Blacklist(-3);
    // Channel 1 is switched on again, so the next two lines could be lost to the black list alone,
    // which now holds 0 and -3.
    game_->settings.SetToggle(15, 1);
    Chat(1, 0, "system");
    Chat(1, -3, "npc");
    ASSERT_EQ(ChatLog().size(), 2u);
    EXPECT_EQ(ChatLog()[0], std::make_pair(std::string("#89system"), 0));
    EXPECT_EQ(ChatLog()[1], std::make_pair(std::string("#89npc"), -3));
}

TEST_F(GameScreenDispatchTest, ChatLinesReachTheSystemWindowByChannel) {
    // An item link carries its data after the name. The system window shows the bracketed name and
    // drops the rest.
    Chat(1, 5, "world \t*5,[剑]=1,2,3\t/ end");
    Chat(4, 5, "tribe");
    Chat(16, 5, "near");  // local speech counts as channel 6
    // The window keeps no tab for channel 4.
    EXPECT_EQ(SystemMessages(1), std::vector<std::string>{"world [剑] end"});
    EXPECT_EQ(SystemMessages(6), std::vector<std::string>{"near"});
    // Two messages for three lines: the tribe line on channel 4 is not kept anywhere in the
    // window.
    EXPECT_EQ(SystemMessageCount(), 2u);
}

TEST_F(GameScreenDispatchTest, ReceivedChatTextsAreMasked) {
    // "chatban" is on the sample game's chat list.
    Person& speaker = Player(2000, 5);
    Chat(6, 5, "a chatban word");
    // The seven letters of the word become seven stars, and the same masked text must reach the
    // chat log, the system window and the speech of the person.
    EXPECT_EQ(LastChat(), "#94a ******* word");
    EXPECT_EQ(SystemMessages(6), std::vector<std::string>{"a ******* word"});
    EXPECT_STREQ(speaker.speechText, "a ******* word");
    Chat(17, 5, "chatban banner");
    EXPECT_EQ(Banners(), std::vector<std::string>{"******* banner"});
    // The system channel and lines without a sender are shown as sent.
    Chat(10, 5, "chatban system");
    // Sender 5 is the one masked above, so here it is the channel that lets the text through. In
    // the next case it is the missing sender.
    EXPECT_EQ(LastChat(), "#98chatban system");
    Chat(1, 0, "chatban notice");
    EXPECT_EQ(LastChat(), "#89chatban notice");
}

TEST_F(GameScreenDispatchTest, WhispersRememberThePartner) {
    Chat(11, 321, "\t+321,好友名字=x- 说：hi");
    // The number is that of the sender, while the name is cut from the link, between the comma and
    // the equals sign. The later whisper shows the difference: its link says 1, its sender is 9,
    // and 9 is kept.
    EXPECT_EQ(Hero().whisperNumber, 321);
    EXPECT_STREQ(Hero().whisperName, "好友名字");
    EXPECT_EQ(LastChat(), "\t+321,好友名字=x- 说：hi");
    EXPECT_EQ(SystemMessageCount(), 0u);  // the window keeps no whispers
    // A name longer than the field is cut.
    Chat(11, 9, "+1,abcdefghijklmnopqrstuvwxyz=");
    EXPECT_STREQ(Hero().whisperName, "abcdefghijklmnopqrs");
    EXPECT_EQ(Hero().whisperNumber, 9);
    // Without a player link the partner stays.
    Chat(11, 12, "no link here");
    EXPECT_EQ(Hero().whisperNumber, 9);
    // The partners are recalled newest first into the chat line; one who whispers again
    // stays one entry.
    Chat(11, 9, "+1,abcdefghijklmnopqrstuvwxyz=");
    // Stepping replaces the name after the slash and keeps the rest of the line, so "hi" has to
    // survive each step.
    game_->chat.edit->SetText("/x hi");
    game_->chat.StepWhisperRing(0);
    EXPECT_STREQ(game_->chat.edit->text, "/abcdefghijklmnopqrs(9) hi");
    game_->chat.StepWhisperRing(0);
    // Partner 9 whispered twice. With two entries for it, this second step would show the same
    // name again instead of the older partner.
    EXPECT_STREQ(game_->chat.edit->text, "/好友名字(321) hi");
    game_->chat.StepWhisperRing(0);
    EXPECT_STREQ(game_->chat.edit->text, "/好友名字(321) hi") << "the oldest is the end";
    // 0 steps towards older partners and 1 back towards newer ones.
    game_->chat.StepWhisperRing(1);
    EXPECT_STREQ(game_->chat.edit->text, "/abcdefghijklmnopqrs(9) hi");
}

TEST_F(GameScreenDispatchTest, BannersGoOnlyToTheBannerList) {
    Chat(17, 5, std::string(240, 'b'));
    EXPECT_EQ(Banners(), std::vector<std::string>{std::string(208, 'b')});  // a banner keeps 208 bytes
    EXPECT_TRUE(ChatLog().empty());
    EXPECT_EQ(SystemMessageCount(), 0u);
}

TEST_F(DispatchTest, SpeechGoesToTheSpeakingPerson) {
    // 77 and 88 are the numbers by which the chat lines name these two players, while 2000 and
    // 2001 are their ids in view.
    Person& first = Player(2000, 77);
    Person& second = Player(2001, 88);
    Chat(6, 77, "\x1b]：我来了");
    Chat(7, 88, "名字-：大家好");
    Chat(16, 2002, "怪-：吼");
    EXPECT_EQ(LastChat(), "#94怪-：吼");  // channel 16 shows as 6
    // Other channels and lines without a speaker make no speech.
    Chat(1, 88, "world");
    Chat(6, 0, "nobody");
    Chat(7, -4, "nobody either");
    // A player speaks what follows its name; an NPC, found by its id, the whole line.
    EXPECT_STREQ(first.speechText, "我来了");
    // The later world line from 88 must not replace the speech, so the text from channel 7 is
    // still there.
    EXPECT_STREQ(second.speechText, "大家好");
    EXPECT_STREQ(InView(2002)->speechText, "怪-：吼");
}

TEST(StripChatLinksTest, TagsBecomeTheirNames) {
    // An item tag runs from a tab and "*" to a tab and "/", a player tag from a tab and "+" to
    // "-". Both keep the name before the "=". A tab that starts neither kind is left alone.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a\t*12,[长剑]=1,2,3\t/b", "a[长剑]b"},
        {"\t+5,name=9-:\t+6,other=1-", "name:other"},
        {"x\t*1,[broken]", "x"},          // no closer: cut at the tag
        {"x\t+1,no equals-", "x"},
        {"tab\tonly", "tab\tonly"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The text is changed in place, so each case is copied from its literal into a writable
        // buffer first. No result is longer than its input.
        char text[128];
        std::strcpy(text, c.in);
        StripChatLinks(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST_F(GameScreenDispatchTest, ReceivedTextsAreShownInBig5InTheTraditionalMode) {
    Person& speaker = Player(2000, 5);
    std::unique_ptr<GbkBig5Table> table;
    {
        // The table is built inside a block so that the change of working directory ends with it
        // and the rest of the test runs where it started.
        ScopedCwd cwd(ZV_GAME_DIR);
        table = std::make_unique<GbkBig5Table>();
    }
    // The global borrows the table from the unique_ptr, so it has to be cleared before the
    // function ends.
    g_GbkBig5Table = table.get();
    SetTraditionalDisplay(true);
    Attribute(HeroAttribute::kHeroName, Payload().text("中"));
    Chat(6, 5, "中");
    Chat(17, 5, "中");
    Route(Long(LongMessageType::kChatLogText, Payload().text("中")));
    // Mode and table are put back before the checks: ASSERT_EQ can leave the function early, and
    // both are global, so a failure would otherwise carry over into later tests.
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;
    EXPECT_STREQ(Hero().name, "\xA4\xA4");
    // The two lines are the local speech and the chat log text. The banner is not logged, and the
    // log text has no channel picture in front.
    ASSERT_EQ(ChatLog().size(), 2u);
    EXPECT_EQ(ChatLog()[0].first, "#94\xA4\xA4");
    EXPECT_EQ(ChatLog()[1].first, "\xA4\xA4");
    EXPECT_EQ(SystemMessages(6), std::vector<std::string>{"\xA4\xA4"});
    // The speaking person shows it converted; the banner list takes the text as received.
    EXPECT_STREQ(speaker.speechText, "\xA4\xA4");
    EXPECT_EQ(Banners(), std::vector<std::string>{"中"});
}
