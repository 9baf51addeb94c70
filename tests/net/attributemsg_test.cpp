// Message 61 (attributes) and message 67 (chat lines).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "net/attributemsg.h"
#include "net/dispatchfixture.h"
#include "net/fakehooks.h"
#include "app/textconv.h"
#include "support/tempdir.h"

namespace {

// Routes hand-made attribute and chat records through the dispatcher and checks what they leave in
// the hero record, the persons in view, the game window and the recorded hook calls. An attribute
// payload starts with its id byte, and some attributes replace the routed record with a text, so a
// returned buffer that still equals the record means none was written. The chat tests follow a
// line to the log, the system window, the banner list or a speech bubble. Values stay in place
// between the calls of one test, so the maxima have to be set before the values they limit.
struct AttributeCase {
    const char* name;
    int id;
    Payload payload;
    // Runs once the record is routed, on the one hero all the cases share.
    std::function<void(const HeroData&)> check;
    const char* description;  // what the record buffer reads afterwards, null: unchanged
};

}  // namespace

TEST_F(DispatchTest, AttributesSetTheHeroRecord) {
    // HP, MP and spell points are cut to their maxima, so these come first: 900 HP become 500, and
    // 40 spell points become 10.
    Hero().maxHp = 500;
    Hero().maxMp = 300;
    Hero().maxSpellPoints = 10;
    // The order of the cases matters. "max mp" lowers the maximum from 300 to 250 before "mp"
    // sends 260, which is then cut to 250, and "walk flag ignored" expects the 1 left by the case
    // before it.
    const AttributeCase cases[] = {
        {"name", 4, Payload().text("abcdefghijklmnopqrstuvwxyz"),  // cut to 19
         [](const HeroData& h) { EXPECT_STREQ(h.name, "abcdefghijklmnopqrs"); }, "中文名字:abcdefghijklmnopqrs"},
        {"talent", 12, Payload().u16(17), [](const HeroData& h) { EXPECT_EQ(h.talents[2], 17); }, "力量天赋 17"},
        {"hp", 20, Payload().u16(120), [](const HeroData& h) { EXPECT_EQ(h.hp, 120); }, "ＨＰ 120"},
        {"hp clamped", 20, Payload().u16(900), [](const HeroData& h) { EXPECT_EQ(h.hp, 500); }, "ＨＰ 500"},
        {"max mp", 23, Payload().u16(250), [](const HeroData& h) { EXPECT_EQ(h.maxMp, 250); }, "最大ＭＰ 250"},
        {"mp", 22, Payload().u16(260), [](const HeroData& h) { EXPECT_EQ(h.mp, 250); }, "ＭＰ 250"},
        {"defence", 25, Payload().u16(30).u16(45),
         [](const HeroData& h) {
             // Both words are stored, but the text names just the first.
             EXPECT_EQ(h.defence, 30);
             EXPECT_EQ(h.defenceMax, 45);
         },
         "防御力 30"},
        {"critical", 29, Payload().u16(1234), [](const HeroData& h) { EXPECT_EQ(h.criticalRate, 1234); }, nullptr},
        {"spell points", 30, Payload().u8(40), [](const HeroData& h) { EXPECT_EQ(h.spellPoints, 10); }, "法力 10"},
        {"potential", 41, Payload().i32(-7), [](const HeroData& h) { EXPECT_EQ(h.potential, -7); }, "潜能 -7"},
        {"merit", 42, Payload().i32(99), [](const HeroData& h) { EXPECT_EQ(h.merit, 99); }, "功德 99"},
        {"points", 43, Payload().u16(6), [](const HeroData& h) { EXPECT_EQ(h.attributePoints, 6); }, "属性点 6"},
        {"attr 46", 46, Payload().i32(46), [](const HeroData& h) { EXPECT_EQ(h.attribute46, 46); }, nullptr},
        {"class", 47, Payload().text("武士"), [](const HeroData& h) { EXPECT_STREQ(h.className, "武士"); }, nullptr},
        {"second name", 48, Payload().text("second"), [](const HeroData& h) { EXPECT_STREQ(h.secondName, "second"); },
         nullptr},
        {"tribe", 49, Payload().u8(5).text("tribe"),
         [](const HeroData& h) {
             EXPECT_EQ(h.tribePosition, 5);
             EXPECT_STREQ(h.tribeName, "tribe");
         },
         nullptr},
        {"country", 50, Payload().text("魏"), [](const HeroData& h) { EXPECT_STREQ(h.country, "魏"); }, "国家 魏"},
        {"occupation", 51, Payload().text("医"), [](const HeroData& h) { EXPECT_STREQ(h.occupation, "医"); }, "职业 医"},
        {"title", 52, Payload().text("侠"), [](const HeroData& h) { EXPECT_STREQ(h.title, "侠"); }, "头衔 侠"},
        {"occupation level", 53, Payload().i32(3), [](const HeroData& h) { EXPECT_EQ(h.occupationLevel, 3); },
         "职业等级 3"},
        {"occupation exp", 54, Payload().i32(30), [](const HeroData& h) { EXPECT_EQ(h.occupationExperience, 30); },
         "职业经验 30"},
        {"virtue", 66, Payload().i32(8), [](const HeroData& h) { EXPECT_EQ(h.virtues[6], 8); }, "信仰 8"},
        {"stamina", 68, Payload().u8(250), [](const HeroData& h) { EXPECT_EQ(h.stamina, -6); }, "体力 -6"},
        {"stamina 200", 68, Payload().u8(200), [](const HeroData& h) { EXPECT_EQ(h.stamina, 200); }, "体力 200"},
        {"money", 70, Payload().i32(5000), [](const HeroData& h) { EXPECT_EQ(h.money, 5000); }, "现金 5000"},
        {"deposit", 71, Payload().i32(6000), [](const HeroData& h) { EXPECT_EQ(h.deposit, 6000); }, "存款 6000"},
        {"cast flag", 145, Payload().u8(7), [](const HeroData& h) { EXPECT_EQ(h.castFlag, 1); }, nullptr},
        {"hero number", 160, Payload().i32(4242).text("英雄"),
         [](const HeroData& h) {
             EXPECT_EQ(h.heroNumber, 4242);
             EXPECT_STREQ(h.name, "英雄");
         },
         nullptr},
        {"talents", 162, Payload().u16(1).u16(2).u16(3).u16(4).u16(5),
         [](const HeroData& h) { EXPECT_EQ(h.talents[4], 5); }, "初始化2:体魄 1, 灵性 2, 力量 3, 耐力 4, 速度 5"},
        {"troop kind", 200, Payload().u8(3), [](const HeroData& h) { EXPECT_EQ(h.troopKind, 3); }, "兵种 3"},
        {"troop strength", 201, Payload().u16(900), [](const HeroData& h) { EXPECT_EQ(h.troopStrength, 900); },
         "兵力 900"},
        {"action points", 205, Payload().u8(9), [](const HeroData& h) { EXPECT_EQ(h.actionPoints, 9); }, "行动力 9"},
        {"walk flag", 242, Payload().u8(1), [](const HeroData& h) { EXPECT_EQ(h.walkFlag242, 1); }, nullptr},
        {"walk flag ignored", 242, Payload().u8(2), [](const HeroData& h) { EXPECT_EQ(h.walkFlag242, 1); }, nullptr},
        {"dodge", 246, Payload().i32(11), [](const HeroData& h) { EXPECT_EQ(h.dodge, 11); }, nullptr},
        {"hit", 247, Payload().i32(12), [](const HeroData& h) { EXPECT_EQ(h.hit, 12); }, nullptr},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The id byte goes in front of the fields, so the first field starts right behind it.
        std::vector<uint8_t> payload{static_cast<uint8_t>(c.id)};
        for (uint8_t b : c.payload.bytes) payload.push_back(b);
        std::vector<uint8_t> record = Short(61, payload);
        const char* after = Route(record);
        c.check(Hero());
        if (c.description != nullptr) {
            EXPECT_STREQ(after, c.description);
        } else {
            // Compared as bytes, because numbers in a record contain zeros at which a string
            // compare would stop.
            EXPECT_EQ(std::memcmp(after, record.data(), record.size()), 0);
        }
    }
}

TEST_F(DispatchTest, AttributeRecordsShorterThanTheirFieldsAreRefused) {
    Hero().maxHp = 500;
    Hero().money = 10;
    Hero().experience = 5;
    struct Case {
        int id;
        // Each count follows from the field sizes: attribute 40 takes a u16 and two int32, 10
        // bytes, so 9 is too short; attribute 209 takes an id, a byte and a word, 7 bytes, so 6
        // is.
        size_t bytes;  // payload bytes after the id, one short of the fields
    } cases[] = {{20, 1}, {24, 3}, {40, 9}, {44, 5}, {70, 3}, {161, 42}, {163, 27}, {164, 33}, {165, 38},
                 {166, 14}, {33, 4}, {6, 34}, {209, 6}, {1, 4}};
    for (const Case& c : cases) {
        // Set again for each case, so a change is reported for the record that made it.
        Hero().hp = 77;
        std::vector<uint8_t> payload{static_cast<uint8_t>(c.id)};
        // The filler is 0x41 and not 0, so a field read in spite of the short length would leave a
        // value that stands out from those set above.
        payload.insert(payload.end(), c.bytes, 0x41);
        std::vector<uint8_t> record = Short(61, payload);
        const char* after = Route(record);
        EXPECT_EQ(std::memcmp(after, record.data(), record.size()), 0) << c.id;
        EXPECT_EQ(Hero().hp, 77) << c.id;
        EXPECT_EQ(Hero().money, 10) << c.id;
        EXPECT_EQ(Hero().experience, 5) << c.id;
        EXPECT_EQ(others_[0].classByte, 128) << c.id;
    }
    // Attribute 166 had 14 of its 15 switches, yet none was passed on: the length is checked
    // before the first field is used.
    EXPECT_TRUE(later_.toggles.empty());
}

TEST_F(DispatchTest, HitPointsAndBars) {
    // While the own person is dead the HP stay.
    Hero().maxHp = 200;
    Hero().hp = 50;
    own_.dead = 1;
    Attribute(20, Payload().u16(150));
    EXPECT_EQ(Hero().hp, 50);
    own_.dead = 0;
    Attribute(20, Payload().u16(150));
    // 150 of 200 HP on a bar 100 wide gives 75.
    EXPECT_EQ(g_WinGame->barWidth[WinGame::kHpBar], 75);

    // A lower maximum lowers the HP.
    Attribute(21, Payload().u16(100));
    // The 150 HP from before are cut to the new maximum of 100, which also fills the bar.
    EXPECT_EQ(Hero().hp, 100);
    EXPECT_EQ(g_WinGame->barWidth[WinGame::kHpBar], 100);

    // A maximum of 0 leaves the bar as it was and writes no text.
    int builds = g_WinGame->barBuilds[WinGame::kHpBar];
    std::vector<uint8_t> record = Short(61, {21, 0, 0});
    const char* after = Route(record);
    // The number of builds is compared because a rebuilt bar could have the same width. With a
    // maximum of 0 there is no share to work out, as it would mean dividing by zero.
    EXPECT_EQ(g_WinGame->barBuilds[WinGame::kHpBar], builds);
    EXPECT_EQ(std::memcmp(after, record.data(), record.size()), 0);
}

TEST_F(DispatchTest, ExperienceBarAvoidsOverflow) {
    // The bar is made this wide so that width times experience leaves the 32-bit range in the
    // second part of the test.
    g_WinGame->barFullWidth[WinGame::kExpBar] = 3000;
    Attribute(44, Payload().u16(10).i32(300000));
    Attribute(40, Payload().u16(0).i32(0).i32(150000));
    // 150000 of 300000 is half, so the bar is 1500 wide.
    EXPECT_EQ(g_WinGame->barWidth[WinGame::kExpBar], 3000 * 1500 / 3000);
    // Near the 32-bit limit the width stays in range.
    Attribute(44, Payload().u16(11).i32(2000000000));
    Attribute(40, Payload().u16(0).i32(0).i32(1999999999));
    // 3000 * 1999999999 is about 6 * 10^12, far beyond 32 bits, so the product needs a wider type.
    // The quotient is just under 3000 and is rounded down to 2999.
    EXPECT_EQ(g_WinGame->barWidth[WinGame::kExpBar], 2999);
    // Level experience at or above the next level fills the bar; 0 to the next level is 1.
    Attribute(44, Payload().u16(12).i32(0));
    // Storing 1 for a 0 keeps the divisor of the bar from being zero. The level experience sent
    // before is far above 1, so the width is held at the full 3000.
    EXPECT_EQ(Hero().experienceToNext, 1);
    EXPECT_EQ(g_WinGame->barWidth[WinGame::kExpBar], 3000);
}

TEST_F(DispatchTest, ExperienceGainAndLevelUp) {
    Attribute(40, Payload().u16(2).i32(5).i32(1000));
    // The total comes in two parts: the u16 counts units of 10000000000 and the int32 holds the
    // rest, so 2 and 5 make 20000000005, which needs 64 bits.
    EXPECT_EQ(Hero().totalExperience, 2 * 10000000000LL + 5);
    EXPECT_EQ(Hero().experienceGain, 1000);
    EXPECT_EQ(Hero().experienceGainFlag, 1);
    // Lowered by hand to see whether the next record raises it. That record repeats the level
    // experience of 1000, so there is no gain and the flag stays down.
    Hero().experienceGainFlag = 0;
    const char* after = Attribute(40, Payload().u16(0).i32(9).i32(1000));
    EXPECT_EQ(Hero().experienceGainFlag, 0);
    // That int32 starts at the u16 of 0 and ends in the low half of the 9, so its bytes are 00 00
    // 09 00, which read as 9 * 65536 = 589824.
    EXPECT_STREQ(after, "经验 589824");  // the int32 at 3: 0x00090000

    Attribute(44, Payload().u16(5).i32(100));
    EXPECT_EQ(Hero().levelUpFlag, 1);
    // Every NPC with quests in view gets its marker refreshed, up to the first empty slot.
    ASSERT_EQ(later_.questRefreshes.size(), 2u);
    // The refreshes come in the order of the persons in view; 2001, who stands between these two,
    // is passed over.
    EXPECT_EQ(later_.questRefreshes[0].first, 2000);
    EXPECT_EQ(later_.questRefreshes[1].first, 2002);
    Hero().levelUpFlag = 0;
    // The same level once more is no level-up, so the lowered flag stays down.
    Attribute(44, Payload().u16(5).i32(100));
    EXPECT_EQ(Hero().levelUpFlag, 0);
}

TEST_F(DispatchTest, QuestFlagsAreCheckedBeforeUse) {
    Attribute(33, Payload().i32(9).u8(1));
    // Flag 9 is bit 1 of byte 1, since 9 / 8 is 1 with a remainder of 1; the mask is therefore
    // 0x02.
    EXPECT_EQ(Hero().QuestFlagBits[1], 0x02);
    EXPECT_TRUE(Hero().QuestFlag(9));
    ASSERT_EQ(later_.questRefreshes.size(), 2u);
    EXPECT_EQ(later_.questRefreshes[0].second, 9);
    Attribute(33, Payload().i32(9).u8(0));
    EXPECT_EQ(Hero().QuestFlagBits[1], 0);

    // Flag numbers outside the 8000 flags change nothing.
    later_.questRefreshes.clear();
    // 8000 is the first number past the end, -1 gets by a check of the upper bound alone, and the
    // last two are the ends of the int32 range. The lowest is written as a difference because
    // 2147483648 does not fit an int.
    for (int64_t flag : {int64_t(8000), int64_t(-1), int64_t(0x7FFFFFFF), int64_t(-2147483647 - 1)}) {
        Attribute(33, Payload().i32(flag).u8(1));
    }
    EXPECT_TRUE(later_.questRefreshes.empty());
    for (uint8_t b : Hero().QuestFlagBits) ASSERT_EQ(b, 0);

    // Attribute 32 copies bytes 3 .. n-1; its terminator is not a flag byte.
    Attribute(32, Payload().u8(0xAA).u8(0xBB));
    EXPECT_EQ(Hero().QuestFlagBits[0], 0xAA);
    EXPECT_EQ(Hero().QuestFlagBits[1], 0xBB);
    EXPECT_EQ(Hero().QuestFlagBits[2], 0);
}

TEST_F(DispatchTest, PersonAttributes) {
    FakeHooks hooks;
    Attribute(1, Payload().i32(2001).u8(99));
    EXPECT_EQ(others_[1].classByte, 99);
    Attribute(1, Payload().i32(5555).u8(99));  // unknown id: nothing
    Attribute(5, Payload().i32(2001).text("某某人"));
    EXPECT_STREQ(others_[1].name, "某某人");
    Attribute(245, Payload().i32(2002).u8(3));
    EXPECT_EQ(others_[2].attribute245, 3);
    Attribute(209, Payload().i32(2000).u8(4).u16(500));
    EXPECT_EQ(others_[0].attribute209Byte, 4);
    EXPECT_EQ(others_[0].attribute209Word, 500);

    // Another person dies and revives.
    Attribute(2, Payload().i32(2001).u8(1));
    EXPECT_EQ(others_[1].dead, 1);
    // Dying changes two fields, the dead mark and the action state 3; a revival must set both
    // back, or the person would stay in the state of the dead.
    EXPECT_EQ(others_[1].actionState, 3);
    Attribute(2, Payload().i32(2001).u8(0));
    EXPECT_EQ(others_[1].dead, 0);
    EXPECT_EQ(others_[1].actionState, 0);

    // The own person dies: sound by sex, target cleared, standing, screen shown.
    Hero().sex = 1;
    Hero().attackTargetId = 2001;
    // An action is queued beforehand to show that dying drops it: afterwards the queue holds a
    // single entry, the stand action.
    own_.QueueAction(5, 0);
    Attribute(2, Payload().i32(1000).u8(1));
    EXPECT_EQ(own_.dead, 1);
    EXPECT_EQ(own_.actionState, 3);
    EXPECT_EQ(Hero().attackTargetId, 0);
    EXPECT_TRUE(g_WinGame->IsVisible());
    ASSERT_EQ(own_.QueuedActions(), 1);
    EXPECT_EQ(own_.actions[own_.actionHead].action, own_.StandAction());
    ASSERT_EQ(later_.sounds.size(), 1u);
    // A sound number, not the person 2001 above. Sex 1 gives this one and sex 2 gives 2044 below.
    EXPECT_EQ(later_.sounds[0], 2001);
    Hero().sex = 2;
    // The own person is still marked dead here; a second death record plays its sound all the
    // same.
    Attribute(2, Payload().i32(1000).u8(1));
    EXPECT_EQ(later_.sounds.back(), 2044);

    // Stall titles: cut to 19 bytes without a broken double-byte tail; empty clears.
    Attribute(81, Payload().i32(2001).text("123456789012345678中"));
    EXPECT_EQ(others_[1].stall, 1);
    // 18 digits and a two-byte character make 20 bytes. The cut at 19 splits the character, so its
    // first byte is dropped too and 18 remain.
    EXPECT_STREQ(others_[1].stallTitle, "123456789012345678");
    Attribute(81, Payload().i32(2001));
    // The title doubles as the stall mark: a record that ends after the person's id closes the
    // stall.
    EXPECT_EQ(others_[1].stall, 0);
    EXPECT_STREQ(others_[1].stallTitle, "");

    Attribute(177, Payload().u8(5));
    // The 5 is stored as 1, so the field is a plain yes or no.
    EXPECT_EQ(own_.attribute177, 1);
    Attribute(241, Payload().u8(1));
    EXPECT_EQ(Hero().heroMode, 1);
    EXPECT_EQ(own_.marker[0], 1);
    Attribute(241, Payload().u8(0));
    // A byte of 0 gives mode 2 and not 0, whereas the marker takes 1 and 0 directly.
    EXPECT_EQ(Hero().heroMode, 2);
    EXPECT_EQ(own_.marker[0], 0);
    EXPECT_EQ(later_.cooldowns, std::vector<int32_t>{9000});
}

TEST_F(DispatchTest, InitialRecords) {
    Hero().titleCount = 3;
    // An old title is planted to show that the record empties the title texts but leaves their
    // count of 3.
    std::strcpy(Hero().titles[0].text, "old");
    // The sex byte is followed by fields of fixed width, 8 + 8 + 10 + 8 + 8 = 42 bytes, and a free
    // text at the end. The fixed part is thus 43 bytes long, and the test of short records sends
    // 42 for it.
    Attribute(161, Payload().u8(1).field("剑客 xx", 8).field("second", 8).field("tribe", 10)
                        .field("country", 8).field("warrior", 8).text("一个非常非常长的头衔名字"));
    EXPECT_EQ(Hero().sex, 1);
    // The class name ends at the space, so the xx behind it is dropped.
    EXPECT_STREQ(Hero().className, "剑客");
    EXPECT_STREQ(Hero().secondName, "second");
    EXPECT_STREQ(Hero().tribeName, "tribe");
    EXPECT_STREQ(Hero().country, "country");
    EXPECT_STREQ(Hero().occupation, "warrior");
    EXPECT_EQ(std::strlen(Hero().title), 19u);
    EXPECT_STREQ(Hero().titles[0].text, "");
    EXPECT_EQ(Hero().titleCount, 3);

    Payload p163;
    // The words come in pairs of value and maximum, 80 of 100 HP, 30 of 20 MP and so on up to 7 of
    // 8, with the dodge value alone at the end. Spell points and their maximum follow as bytes.
    p163.u16(80).u16(100).u16(30).u16(20).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(8).u16(0)
        .u8(4).u8(9).text("desc");
    const char* after = Attribute(163, p163);
    EXPECT_EQ(Hero().hp, 80);
    EXPECT_EQ(Hero().maxMp, 20);
    EXPECT_EQ(Hero().magicDefenceMax, 8);
    EXPECT_EQ(Hero().spellPoints, 4);
    EXPECT_EQ(Hero().maxSpellPoints, 9);
    EXPECT_EQ(g_WinGame->spellReady, 1);
    EXPECT_STREQ(Hero().description, "desc");
    EXPECT_EQ(g_WinGame->barWidth[WinGame::kHpBar], 80);
    EXPECT_EQ(g_WinGame->barWidth[WinGame::kMpBar], 100);  // MP above its maximum: full
    EXPECT_STREQ(after, "初始化3:HP:80/100, MP:30/20, 攻击:1, 防御:3, 法攻:5, 法防:7, 躲闪:0");

    Attribute(164, Payload().u16(1).i32(2).i32(3).i32(4).u16(5).u16(6).i32(7).i32(0).i32(9).i32(10));
    // The total is split as in attribute 40: 1 * 10000000000 + 2.
    EXPECT_EQ(Hero().totalExperience, 10000000002LL);
    EXPECT_EQ(Hero().potential, 3);
    EXPECT_EQ(Hero().level, 6);
    EXPECT_EQ(Hero().experienceToNext, 1);
    EXPECT_EQ(Hero().money, 9);
    EXPECT_EQ(Hero().deposit, 10);

    Payload p165;
    // The eight virtues get the values 1 to 8, so finding 8 in the last one shows that none was
    // skipped.
    for (int i = 1; i <= 8; ++i) p165.i32(i);
    p165.u8(201).u16(12).i32(13);
    Attribute(165, p165);
    EXPECT_EQ(Hero().virtues[7], 8);
    // Bytes above 200 are read as negative: 201 - 256 is -55, while the 200 among the cases of the
    // first test stays 200.
    EXPECT_EQ(Hero().stamina, -55);
    EXPECT_EQ(Hero().occupationLevel, 12);
    EXPECT_EQ(Hero().occupationExperience, 13);
}

TEST_F(DispatchTest, SettingsAndSwitches) {
    Attribute(123, Payload().u8(1));
    Attribute(137, Payload().u8(0));
    ASSERT_EQ(later_.toggles.size(), 2u);
    // A pair holds the switch's number and its new state. The numbers keep no fixed distance from
    // the attribute ids: 123 goes to 4 but 137 to 20.
    EXPECT_EQ(later_.toggles[0], std::make_pair(4, 1));
    EXPECT_EQ(later_.toggles[1], std::make_pair(20, 0));
    later_.allChannelsOff = true;
    Attribute(130, Payload().u8(0));
    EXPECT_EQ(g_WinGame->chatEnabled, 0);
    later_.allChannelsOff = false;
    later_.toggles.clear();
    Attribute(166, Payload().u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9).u8(10).u8(11).u8(12)
                        .u8(13).u8(14).u8(15));
    ASSERT_EQ(later_.toggles.size(), 15u);
    // The eighth byte goes to switch 15 and the fifteenth to switch 14, so the order in the record
    // is not the order of the numbers. The values are passed on as sent.
    EXPECT_EQ(later_.toggles[7], std::make_pair(15, 8));
    EXPECT_EQ(later_.toggles[14], std::make_pair(14, 15));
    // This follows from the hook, which no longer reports all channels as off, and not from a byte
    // of the record.
    EXPECT_EQ(g_WinGame->chatEnabled, 1);

    Attribute(143, Payload().u8(1));
    EXPECT_EQ(MouseButtonConvention, 1);
    Attribute(143, Payload().u8(7));
    // The 7 is no known setting, so the 1 from before stays.
    EXPECT_EQ(MouseButtonConvention, 1);
    // A global that outlives the test, so it is put back for the tests that run later.
    MouseButtonConvention = 0;

    Attribute(144, Payload().u8(1));
    later_.fullScreen = true;
    Attribute(144, Payload().u8(1));
    Attribute(144, Payload().u8(0));
    // Three records make two switches: the second asks for full screen when the hook already
    // reports it, so nothing is called.
    EXPECT_EQ(later_.screenModes, (std::vector<bool>{true, false}));

    Attribute(240, Payload().u8(2));
    EXPECT_EQ(g_ClientConfig.RunMode, 1);
    Attribute(240, Payload().u8(0));
    EXPECT_EQ(g_ClientConfig.RunMode, 0);

    Attribute(31, Payload().u8(1));
    EXPECT_EQ(g_WinGame->spellReady, 0);
    Attribute(31, Payload().u8(2));
    EXPECT_EQ(g_WinGame->spellReady, 1);
}

// ------------------------------------------------------------------ chat lines

TEST_F(DispatchTest, ChatLinesCarryTheirChannelPicture) {
    struct Case {
        int channel;
        std::string text;
        // The picture code is 88 plus the channel, so channel 1 gives #89 and channel 42 gives
        // #130. Channel 16 borrows the code of channel 6, #94. A line that ends in the wide colon
        // gets an underscore behind it.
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
    // In the last two cases a typed code of two digits vanishes whole, while a #9 without a second
    // digit has its # replaced by 0 and #1 is left alone.
    for (const Case& c : cases) {
        Chat(c.channel, 5, c.text);
        EXPECT_EQ(ChatLog().Last(), c.shown) << c.channel << " " << c.text;
        EXPECT_EQ(ChatLog().Lines().back().value, 5);
    }
}

TEST_F(DispatchTest, DroppedChatLinesShowNothingAnywhere) {
    later_.offChannels = {2};
    later_.blacklisted = {66};
    Chat(2, 5, "off");
    Chat(1, 66, "blacklisted");
    EXPECT_EQ(ChatLog().Count(), 0u);
    // The window does not exist yet: the first line that is shown creates it, and a dropped line
    // must not.
    EXPECT_EQ(g_WinGame->windows.sysMsg, nullptr);
    // Sender 0 is never looked up in the black list.
    later_.blacklisted = {0};
    Chat(1, 0, "system");
    EXPECT_EQ(ChatLog().Count(), 1u);
}

TEST_F(DispatchTest, ChatLinesReachTheSystemWindowByCategory) {
    Chat(1, 5, "world \t*5,[剑]=1,2,3\t/ end");
    ASSERT_NE(g_WinGame->windows.sysMsg, nullptr);
    const SysMsgWnd& sys = *g_WinGame->windows.sysMsg;
    ASSERT_EQ(sys.Tab(2).size(), 1u);
    // The link is reduced to its bracketed name, and the tabs and numbers around it are gone.
    EXPECT_EQ(sys.Tab(2)[0], "world [剑] end");
    Chat(4, 5, "tribe");  // category 4 has no tab
    // All the tabs are searched, as a line of a category without a tab must not end up in some
    // other one.
    for (int tab = 0; tab < SysMsgWnd::kTabs; ++tab) {
        for (const auto& line : sys.Tab(tab)) EXPECT_NE(line, "tribe");
    }
}

TEST_F(DispatchTest, WhispersRememberThePartner) {
    Chat(11, 321, "\t+321,好友名字=x- 说：hi");
    EXPECT_EQ(Hero().whisperNumber, 321);
    // The name is what lies between the comma and the equals sign of the link.
    EXPECT_STREQ(Hero().whisperName, "好友名字");
    // The log keeps the whole link and puts no picture code in front of a whisper.
    EXPECT_EQ(ChatLog().Last(), "\t+321,好友名字=x- 说：hi");
    // A name longer than the field is cut.
    Chat(11, 9, "+1,abcdefghijklmnopqrstuvwxyz=");
    // The 26 letters are cut to 19. This line also shows that the name is found without a tab in
    // front of the plus sign.
    EXPECT_STREQ(Hero().whisperName, "abcdefghijklmnopqrs");
}

TEST_F(DispatchTest, BannersGoOnlyToTheBannerList) {
    Chat(17, 5, std::string(240, 'b'));
    ASSERT_EQ(g_WinGame->banners.size(), 1u);
    EXPECT_EQ(g_WinGame->banners[0].kind, 1);
    EXPECT_EQ(g_WinGame->banners[0].value, 255);
    // The 240 characters are cut to 208, the most a banner takes.
    EXPECT_EQ(std::strlen(g_WinGame->banners[0].text), 208u);
    EXPECT_EQ(ChatLog().Count(), 0u);
    EXPECT_EQ(g_WinGame->windows.sysMsg, nullptr);
}

TEST_F(DispatchTest, SpeechBubbles) {
    // The own player's line on the local channel.
    Chat(6, 77, "\x1b]：我来了");
    // The bubble starts behind the closing bracket and the wide colon, so the speaker's part is
    // left out.
    EXPECT_STREQ(own_.speech, "我来了");
    EXPECT_EQ(own_.speechShown, 1);
    // A player found by number, speech after "-：".
    Chat(7, 88, "名字-：大家好");
    EXPECT_STREQ(others_[1].speech, "大家好");
    // A person found by server id: no "-：" rule.
    Chat(16, 2002, "怪-：吼");
    EXPECT_STREQ(others_[2].speech, "怪-：吼");
    EXPECT_EQ(ChatLog().Last(), "#94怪-：吼");  // channel 16 shows as 6
    // Other channels make no bubble.
    Chat(1, 88, "world");
    // A line on channel 1 from the same player leaves the bubble of his earlier line in place.
    EXPECT_STREQ(others_[1].speech, "大家好");
}

// A link with a star ends at a tab and slash and leaves its bracketed name; one with a plus ends
// at a dash and leaves the text between comma and equals sign. A tab that starts neither kind
// stays in the text.
TEST(StripChatLinksTest, TagsBecomeTheirNames) {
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
        // The text is changed in place, so each literal is copied into a writable buffer first.
        char text[128];
        std::strcpy(text, c.in);
        StripChatLinks(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST_F(DispatchTest, ReceivedTextsAreShownInBig5InTheTraditionalMode) {
    std::unique_ptr<GbkBig5Table> table;
    {
        // The table is loaded with the game directory as the current one, and just for this block,
        // so the rest of the test runs where it started.
        ScopedCwd cwd(ZV_GAME_DIR);
        table = std::make_unique<GbkBig5Table>();
    }
    // The global borrows the table from the local unique_ptr, so it has to be set back to null
    // before the test returns.
    g_GbkBig5Table = table.get();
    SetTraditionalDisplay(true);
    Attribute(4, Payload().text("中"));
    Chat(1, 5, "中");
    Route(Long(62, Payload().text("中")));
    // Both globals are put back before the first check. A failed ASSERT leaves the function at
    // once, and later tests would otherwise find the mode still on and a pointer to a destroyed
    // table.
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;
    EXPECT_STREQ(Hero().name, "\xA4\xA4");
    ASSERT_EQ(ChatLog().Count(), 2u);
    EXPECT_EQ(ChatLog().Lines()[0].text, "#89\xA4\xA4");
    // The line of message 62 is converted as well but carries no picture code.
    EXPECT_EQ(ChatLog().Lines()[1].text, "\xA4\xA4");
    EXPECT_EQ(g_WinGame->windows.sysMsg->Tab(2).back(), "\xA4\xA4");
}
