// What the message handlers do to the persons in view through the world's PersonLink:
// attributes by server id, death and revival, forgotten ids, replayed walks and speech.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/unhandled.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "world/performcache.h"
#include "world/person.h"
#include "world/personmessages.h"
#include "world/personupdates.h"
#include "world/questmarkers.h"

namespace {

constexpr int32_t kPersonUpdatesOwnId = 50;
constexpr int32_t kOwnNumber = 777;

// The own person (server id 50, player 777, at cell 10, 20) and an empty table; the
// persons and the character record are the process's own, emptied again after each test.
class PersonUpdates : public ::testing::Test {
protected:
    void SetUp() override {
        Release();
        OwnPerson = new Person();
        OwnPerson->id = kPersonUpdatesOwnId;
        OwnPerson->real_id = kOwnNumber;
        OwnPerson->is_player = 2;
        OwnPerson->weapon = 60;
        OwnPerson->x = OwnPerson->end_x = 10;
        OwnPerson->y = OwnPerson->end_y = 20;
        g_HeroData = &hero_;
        ResetUnhandledCounts();
    }
    void TearDown() override {
        Release();
        g_HeroData = nullptr;
    }
    static void Release() {
        delete OwnPerson;
        OwnPerson = nullptr;
        ClearPersonTable();
    }
    // A table person in a slot.
    static Person* Add(int slot, int32_t id, int8_t isPlayer = 0, int32_t number = 0) {
        Person* p = PersonTable[slot] = new Person();
        p->id = id;
        p->is_player = isPlayer;
        p->real_id = number;
        p->weapon = 70;
        return p;
    }
    static std::string Speech(const Person* p) { return p->speechText; }

    HeroData hero_;
};

}  // namespace

TEST_F(PersonUpdates, DeathOfTheOwnPersonStandsItAndTellsTheCaller) {
    Person* other = Add(3, 60);
    OwnPerson->QueueAction(5, 1);
    OwnPerson->QueueAction(6, 2);
    other->QueueAction(7, 0);

    EXPECT_TRUE(SetPersonDead(kPersonUpdatesOwnId, true));
    EXPECT_EQ(OwnPerson->if_die, 1);
    EXPECT_EQ(OwnPerson->status, 3);
    // The stand action empties the ring and is the only one left.
    ASSERT_EQ(OwnPerson->QueuedActions(), 1);
    EXPECT_EQ(OwnPerson->actionRing[OwnPerson->begin].code, 63);
    EXPECT_TRUE(OwnPersonDead());

    EXPECT_FALSE(SetPersonDead(60, true));
    EXPECT_EQ(other->if_die, 1);
    EXPECT_EQ(other->status, 3);
    EXPECT_EQ(other->QueuedActions(), 1);  // another person's ring is left alone
    EXPECT_EQ(other->actionRing[other->begin].code, 7);

    // Revival: alive, action state 0, nothing queued; the own person still answers true.
    EXPECT_TRUE(SetPersonDead(kPersonUpdatesOwnId, false));
    EXPECT_EQ(OwnPerson->if_die, 0);
    EXPECT_EQ(OwnPerson->status, 0);
    EXPECT_EQ(OwnPerson->QueuedActions(), 1);
    EXPECT_FALSE(OwnPersonDead());
    EXPECT_FALSE(SetPersonDead(60, false));
    EXPECT_EQ(other->if_die, 0);
    EXPECT_EQ(other->status, 0);

    // Nobody with the id, and -1 (the free mark) even when a free person carries it.
    Person* free = Add(4, -1);
    EXPECT_FALSE(SetPersonDead(99, true));
    EXPECT_FALSE(SetPersonDead(-1, true));
    EXPECT_EQ(free->if_die, 0);
}

TEST_F(PersonUpdates, AttributesFindTheOwnPersonFirstButNamesOnlyTablePersons) {
    Person* twin = Add(0, kPersonUpdatesOwnId);  // the own id in the table too
    Person* other = Add(5, 61);

    SetPersonClass(kPersonUpdatesOwnId, 128);
    SetPersonAttribute245(kPersonUpdatesOwnId, 9);
    EXPECT_EQ(OwnPerson->cType, 128);
    EXPECT_EQ(OwnPerson->attribute245, 9);
    EXPECT_EQ(twin->cType, 0);
    EXPECT_EQ(twin->attribute245, 0);
    SetPersonClass(61, 130);
    SetPersonAttribute245(61, 4);
    EXPECT_EQ(other->cType, 130);
    EXPECT_EQ(other->attribute245, 4);

    // Names and attribute 209 never reach the own person.
    const std::string ownName = OwnPerson->charname;
    SetPersonName(kPersonUpdatesOwnId, "twin");
    SetPersonAttribute209(kPersonUpdatesOwnId, 3, 0xBEEF);
    EXPECT_EQ(OwnPerson->charname, ownName);
    EXPECT_EQ(OwnPerson->attribute209Word, 0);
    EXPECT_STREQ(twin->charname, "twin");
    EXPECT_EQ(twin->attribute209Byte, 3);
    EXPECT_EQ(twin->attribute209Word, 0xBEEF);
    delete twin;
    PersonTable[0] = nullptr;
    SetPersonName(kPersonUpdatesOwnId, "own");
    EXPECT_EQ(OwnPerson->charname, ownName);
    // At most 39 bytes of a name.
    SetPersonName(61, std::string(60, 'n').c_str());
    EXPECT_EQ(std::strlen(other->charname), 39u);
    SetPersonName(62, "nobody");  // unknown ids change nothing
    SetPersonClass(62, 1);

    SetOwnAttribute177(true);
    SetOwnMarked(true);
    EXPECT_EQ(OwnPerson->attribute177, 1);
    EXPECT_EQ(OwnPerson->marked, 1);
    EXPECT_EQ(OwnPerson->heroMarked, 1);
    EXPECT_EQ(other->marked, 0);
    SetOwnAttribute177(false);
    SetOwnMarked(false);
    EXPECT_EQ(OwnPerson->attribute177, 0);
    EXPECT_EQ(OwnPerson->marked, 0);
}

TEST_F(PersonUpdates, StallTitleIsKeptAndAnEmptyOneClosesTheStall) {
    Person* seller = Add(2, 70);
    SetPersonStall(70, "好货便宜卖");
    EXPECT_EQ(seller->shopflag, 1);
    EXPECT_STREQ(seller->shopname, "好货便宜卖");
    // A longer title is cut to 19 bytes; a new one replaces the whole field.
    SetPersonStall(70, std::string(30, 't').c_str());
    EXPECT_EQ(std::string(seller->shopname), std::string(19, 't'));
    SetPersonStall(70, "ab");
    EXPECT_EQ(std::string(seller->shopname, sizeof seller->shopname), std::string("ab") + std::string(18, '\0'));
    SetPersonStall(70, "");
    EXPECT_EQ(seller->shopflag, 0);
    EXPECT_STREQ(seller->shopname, "");
    SetPersonStall(kPersonUpdatesOwnId, "own stall");  // the own person has a stall too
    EXPECT_EQ(OwnPerson->shopflag, 1);
    SetPersonStall(kPersonUpdatesOwnId, nullptr);
    EXPECT_EQ(OwnPerson->shopflag, 0);
}

TEST_F(PersonUpdates, ForgottenIdsAndTheEndOfAPendingCast) {
    Person* a = Add(0, 5);
    Person* b = Add(399, 6);
    OwnPerson->pendingCast = 1;
    a->pendingCast = 1;
    EndPendingCast();
    EXPECT_EQ(OwnPerson->pendingCast, 0);
    EXPECT_EQ(a->pendingCast, 1);

    ForgetOwnServerId();
    EXPECT_EQ(OwnPerson->id, -1);
    EXPECT_EQ(a->id, 5);
    OwnPerson->id = kPersonUpdatesOwnId;
    ForgetAllServerIds();
    EXPECT_EQ(OwnPerson->id, -1);
    EXPECT_EQ(a->id, -1);
    EXPECT_EQ(b->id, -1);

    // Without an own person nothing happens and the own answers are empty.
    delete OwnPerson;
    OwnPerson = nullptr;
    ForgetAllServerIds();
    EndPendingCast();
    ReplayOwnWalk("1");
    ShowSpeech(kOwnNumber, "x");
    EXPECT_FALSE(OwnPersonDead());
}

TEST_F(PersonUpdates, ReplayedWalkDigitsMoveTheDestination) {
    struct Case {
        char digit;
        int dx, dy;
    } cases[] = {{'1', 1, 0},  {'2', 1, -1}, {'3', 0, -1}, {'4', -1, -1},
                 {'5', -1, 0}, {'6', -1, 1}, {'7', 0, 1},  {'8', 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        OwnPerson->begin = OwnPerson->end = 0;
        OwnPerson->end_x = 10;
        OwnPerson->end_y = 20;
        OwnPerson->x = 3;
        OwnPerson->y = 4;
        hero_.walkPending = 0;
        const char digits[2] = {c.digit, 0};
        ReplayOwnWalk(digits);
        EXPECT_EQ(hero_.pendingWalk[0], 3);  // the pending walk starts at the own cell
        EXPECT_EQ(hero_.pendingWalk[1], 4);
        EXPECT_EQ(hero_.walkPending, 1);
        ASSERT_EQ(OwnPerson->QueuedActions(), 1);
        EXPECT_EQ(OwnPerson->actionRing[0].code, c.digit - '1');
        EXPECT_EQ(OwnPerson->end_x, 10 + c.dx);
        EXPECT_EQ(OwnPerson->end_y, 20 + c.dy);
    }

    // Bytes that are no direction digit are skipped; the rest queue in order.
    OwnPerson->begin = OwnPerson->end = 0;
    OwnPerson->end_x = 10;
    OwnPerson->end_y = 20;
    ReplayOwnWalk("0a1\xB0" "9 72");
    ASSERT_EQ(OwnPerson->QueuedActions(), 3);
    EXPECT_EQ(OwnPerson->actionRing[0].code, 0);
    EXPECT_EQ(OwnPerson->actionRing[1].code, 6);
    EXPECT_EQ(OwnPerson->actionRing[2].code, 1);
    EXPECT_EQ(OwnPerson->end_x, 12);
    EXPECT_EQ(OwnPerson->end_y, 20);

    // A person without a server id above 0 gets no steps.
    for (int32_t id : {0, -1}) {
        OwnPerson->id = id;
        OwnPerson->begin = OwnPerson->end = 0;
        ReplayOwnWalk("1111");
        EXPECT_EQ(OwnPerson->QueuedActions(), 0) << id;
        EXPECT_EQ(OwnPerson->end_x, 12) << id;
    }
    // Without a character record the own person still walks.
    OwnPerson->id = kPersonUpdatesOwnId;
    g_HeroData = nullptr;
    ReplayOwnWalk("3");
    EXPECT_EQ(OwnPerson->end_y, 19);
    ReplayOwnWalk(nullptr);
    EXPECT_EQ(OwnPerson->QueuedActions(), 1);
}

TEST_F(PersonUpdates, OwnSpeechByPlayerNumber) {
    Person* twin = Add(0, 1, 1, kOwnNumber);  // the own number in the table: the own person wins
    ShowSpeech(kOwnNumber, "\x1b]我\x1b]：大家好");
    EXPECT_EQ(Speech(OwnPerson), "大家好");
    EXPECT_EQ(OwnPerson->speechTimer, 1);
    EXPECT_EQ(twin->speechTimer, 0);
    EXPECT_EQ(OwnPerson->speechLines, 1);  // laid out: "大家好" is 6 units on one line
    EXPECT_EQ(OwnPerson->speechWidth, 6);

    // "-：" counts when there is no ESC "]" "："; the first of each is taken.
    ShowSpeech(kOwnNumber, "名字-：你好-：再见");
    EXPECT_EQ(Speech(OwnPerson), "你好-：再见");
    ShowSpeech(kOwnNumber, "a-b：c");
    EXPECT_EQ(Speech(OwnPerson), "a-b：c");

    // The own speech takes 255 bytes of a longer text.
    const std::string longText = "x-：" + std::string(300, 'y');
    ShowSpeech(kOwnNumber, longText.c_str());
    EXPECT_EQ(Speech(OwnPerson), std::string(255, 'y'));
    EXPECT_EQ(OwnPerson->speechText[255], 0);
}

TEST_F(PersonUpdates, OtherSpeechByRelationAndNumberOrByServerId) {
    Person* npc = Add(0, 5, 0, 888);       // an NPC: its player number does not count
    Person* player = Add(1, 6, 1, 888);
    Person* byId = Add(2, 7, 0, 0);

    ShowSpeech(888, "甲-：你好");
    EXPECT_EQ(npc->speechTimer, 0);
    EXPECT_EQ(Speech(player), "你好");
    EXPECT_EQ(player->speechTimer, 1);
    EXPECT_EQ(OwnPerson->speechTimer, 0);

    // By server id the "-：" start does not count, ESC "]" "：" does.
    ShowSpeech(7, "怪物-：吼");
    EXPECT_EQ(Speech(byId), "怪物-：吼");
    ShowSpeech(7, "\x1b]怪物\x1b]：吼吼");
    EXPECT_EQ(Speech(byId), "吼吼");
    ShowSpeech(5, "npc talk");
    EXPECT_EQ(Speech(npc), "npc talk");

    // The first table person that matches either way gets it.
    Person* first = Add(3, 9, 2, 10);
    Person* second = Add(4, 10, 0, 0);
    ShowSpeech(10, "mine");
    EXPECT_EQ(Speech(first), "mine");
    EXPECT_EQ(second->speechTimer, 0);

    // Link tags become their names.
    ShowSpeech(888, "a\t*12,[长剑]=1,2,3\t/b\t+5,某人=9-");
    EXPECT_EQ(Speech(player), "a[长剑]b某人");
    // Nobody with the number: nothing changes.
    ShowSpeech(4242, "lost");
    EXPECT_EQ(Speech(player), "a[长剑]b某人");
    ShowSpeech(888, nullptr);
    EXPECT_EQ(Speech(player), "a[长剑]b某人");
    EXPECT_EQ(player->speechWidth, 12);
}

TEST_F(PersonUpdates, EmptySpeechIsNotShown) {
    Person* player = Add(0, 6, 1, 888);
    ShowSpeech(888, "名字-：");
    EXPECT_EQ(Speech(player), "");
    EXPECT_EQ(player->speechTimer, 0);
    ShowSpeech(888, "\t*broken");  // a tag without its end cuts the speech to nothing
    EXPECT_EQ(Speech(player), "");
    EXPECT_EQ(player->speechTimer, 1);  // not empty before the tags went
    EXPECT_EQ(player->speechWidth, 0);
}

TEST_F(PersonUpdates, QuestMarkersOfTheNpcsInViewUpToTheFirstEmptySlot) {
    Person* npcs[] = {Add(0, 3), Add(1, -1) /* free */, Add(2, 4) /* a player */, Add(3, 0), Add(5, 9)};
    for (Person* p : npcs) {
        p->cType = 128;
        p->questListCount = 1;
        p->questLists[0].quests[0] = 5;  // open: the hero has not done it
    }
    npcs[2]->cType = 5;
    // Slot 5 lies after the empty slot 4.
    RefreshQuestMarkers(-1);
    const bool marked[] = {true, false, false, true, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PerformCacheId(npcs[i]->magic[0]) == kQuestMarkerOpen, marked[i]);
    }
    EXPECT_EQ(UnhandledCount("QuestMarker"), 0);
    // A quest flag moves the quest to the front first.
    npcs[0]->questLists[0].quests[1] = 6;
    RefreshQuestMarkers(6);
    EXPECT_EQ(npcs[0]->questLists[0].quests[0], 6);
    uint8_t message[8] = {0, 47};
    OnPersonLeavesRecord(RecordReader::ForRecord(message, sizeof message));
    // Scene records have their handlers: nothing is left for later.
    EXPECT_EQ(UnhandledCount("PersonLeaves"), 0);
}

namespace {

TEST_F(PersonUpdates, StateTextsGoToTheStateOfTheOwnPersonOrThePersonInView) {
    StateTypes().Clear();
    StateTypes().stateId[3] = 9001;
    StateTypes().stateId[4] = 9002;
    Person* other = Add(2, 0x600);
    for (Person* p : {OwnPerson, other}) {
        p->states[0].typeIndex = 3;
        p->states[1].typeIndex = 4;
        p->stateCount = 2;
    }
    SetStateText(0, 9002, "攻击提升");
    SetStateText(0x600, 9001, "中毒");
    SetStateText(kPersonUpdatesOwnId, 9001, "护盾");
    SetStateText(0x600, 7777, "无此状态");  // a state the person does not have
    SetStateText(0x999, 9001, "无此人");
    EXPECT_STREQ(OwnPerson->states[1].text, "攻击提升");
    EXPECT_STREQ(OwnPerson->states[0].text, "护盾");
    EXPECT_STREQ(other->states[0].text, "中毒");
    EXPECT_STREQ(other->states[1].text, "");
    // A text longer than the field keeps 299 bytes on a character boundary.
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "长";
    SetStateText(0, 9002, longText.c_str());
    EXPECT_EQ(std::strlen(OwnPerson->states[1].text), 298u);
    StateTypes().Clear();
}

}  // namespace
