// Team records (message 84) through the router onto the game screen's party roster: what
// the party panel lists and whether it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/globals.h"
#include "protocol/dispatchfixture.h"
#include "support/sentlines.h"
#include "ui/gamewindow.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"

namespace {

// Sends team records through the router and checks what they leave in the roster, the hero's party
// flag, the party panel and the loot windows. The small helpers build one record each and route it
// at once, so a test reads as the sequence of messages a server would send. State builds up within
// a test: slots, marks and flags left by one record are the starting point of the next. Expected
// rosters are compared slot by slot, because where a member stands matters as much as whether it
// is listed.
class TeamRecordTest : public GameScreenDispatchTest {
protected:
    // The own character's number. A leader or departure record carrying it concerns the hero
    // itself and changes the party flag; the other ids in these tests stand for other players.
    static constexpr int32_t kOwnNumber = 1;

    void SetUp() override {
        GameScreenDispatchTest::SetUp();
        // The number has to be in place before the first record is routed, since it decides
        // whether a leader record sets the party flag or clears it.
        OwnPerson->real_id = kOwnNumber;
    }
    // Puts the sub-type in front of the values, so callers pass only what follows it. The sub-type
    // takes one byte, which is why 255 is possible here and a record without a sub-type needs
    // Bare().
    void Team(int sub, const Payload& values) {
        Payload p;
        p.u8(sub);
        for (uint8_t b : values.bytes) p.bytes.push_back(b);
        Route(Short(MessageType::kTeam, p));
    }
    // A leader (1) or arrival (2) record: number, model, level, name.
    void Join(int sub, int32_t id, const std::string& name) {
        // Model and level are derived from the id, so a mixed-up slot is noticed: id 6 gives model
        // 10006 and level 36.
        Team(sub, Payload().i32(id).i32(10000 + id).u8(30 + id).field(name, 19));
    }
    // A team record that ends before the sub-type byte.
    void Bare() { Route(Short(MessageType::kTeam, Payload())); }
    void Note(int32_t id, const std::string& text) {
        Route(Short(MessageType::kRosterEntry, Payload().i32(id).field(text, 200)));
    }
    // 84/26: the member ids, then the item id, picture id and name.
    void Distribute(int32_t count, const std::vector<int32_t>& ids, bool withItem = true) {
        // The count is written as given and not taken from ids.size(), so a test can make the two
        // disagree. Without the item the record ends right after the ids.
        Payload p;
        p.i32(count);
        for (int32_t id : ids) p.i32(id);
        if (withItem) p.i32(0x5021).i32(204).field("铁剑", 19);
        Team(26, p);
    }
    TeamRoster& Roster() { return game_->roster; }
    // Copies all the slots, empty ones as 0, so one comparison covers order, gaps and unwanted
    // extra members.
    std::vector<int32_t> Ids() { return {Roster().memberId, Roster().memberId + TeamRoster::kSlots}; }
    bool PanelShown() const { return game_->hudState.partyPanelShown != 0; }
};

// Follows one team from its first leader to its dissolution. The steps depend on each other: slot
// numbers in the later checks are the result of the arrivals, the departure and the leader changes
// before them.
TEST_F(TeamRecordTest, LeaderArrivalsGaugesPetsAndDepartures) {
    // Puts a player into view under id 2001 with the number 6. The roster knows people by that
    // second number, so the arrival of 6 below must find this player and mark it.
    Player(2001, 6);
    Join(1, 5, "队长");
    EXPECT_TRUE(PanelShown());
    // Member 5 leads, not the hero, so the flag stays 0 although the team exists.
    EXPECT_EQ(Hero().partyFlag, 0);
    Join(2, kOwnNumber, "小龙");
    Join(2, 6, "青青");
    Join(2, 6, "again");  // a repeated arrival changes nothing
    Join(2, 7, "阿七");
    // The leader holds slot 0 and the arrivals follow in order. The repeated 6 took no second
    // slot, so 7 stands in slot 3, and the name checked next is still the first one.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 1, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_STREQ(Roster().name[2], "青青");
    EXPECT_EQ(Roster().model[2], 10006);
    EXPECT_EQ(Roster().level[2], 36);
    EXPECT_EQ(InView(2001)->is_player, 2);  // the listed player in view is marked

    // These updates name member 6, who sits in slot 2, by id and not by slot. Numbers within a
    // record differ from one another, so swapped fields would fail the checks below.
    Team(3, Payload().i32(6).u16(40).u16(80));
    Team(4, Payload().i32(6).u16(7).u16(9));
    Team(5, Payload().i32(6).u8(41));
    Team(10, Payload().i32(6).u16(12).u16(34).u16(100));
    // The pet is announced with its id 900 before record 28 gives its gauge, 30 of 60, under the
    // same id.
    Team(27, Payload().i32(6).i32(900).u16(0).text("小白"));
    Team(28, Payload().i32(6).i32(900).i32(30).i32(60));
    Team(29, Payload().i32(6).i32(3));
    Team(3, Payload().i32(99).u16(1).u16(2));  // not listed
    EXPECT_EQ(Roster().gauge[2], 40);
    EXPECT_EQ(Roster().gaugeMax[2], 80);
    EXPECT_EQ(Roster().gauge2Max[2], 9);
    EXPECT_EQ(Roster().level[2], 41);
    EXPECT_EQ(Roster().map[2], 100);
    EXPECT_STREQ(Roster().petName[2], "小白");
    EXPECT_TRUE(Roster().HasPetOut(2));
    EXPECT_EQ(Roster().petGaugeMax[2], 60);
    EXPECT_EQ(Roster().profession[2], 3);

    // A departure in the middle moves the later members up with all their fields.
    Team(0, Payload().i32(kOwnNumber));
    // The own character left slot 1, so 6 moves from slot 2 to 1 and 7 from slot 3 to 2.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // This gauge was written while 6 was in slot 2; finding 40 in slot 1 shows that the fields
    // travelled with the id.
    EXPECT_EQ(Roster().gauge[1], 40);
    // A listed member becomes leader: slots 0 and its own swap.
    Hero().partyFlag = 1;
    Join(1, 7, "阿七");
    EXPECT_EQ(Hero().partyFlag, 0);
    // Member 7 was in slot 2 and changes places with 5 in slot 0; 6 between them does not move.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{7, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The own character leading sets the flag.
    Join(1, kOwnNumber, "小龙");
    EXPECT_EQ(Hero().partyFlag, 1);
    // The hero had left the roster above, so this is a leader who was not listed before, unlike 7
    // in the previous step.
    EXPECT_EQ(Roster().memberId[0], kOwnNumber);

    Team(255, Payload());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Hero().partyFlag, 0);
    EXPECT_EQ(Roster().ListedCount(), 0);
    // Back from 2 to 1, the mark of a player who is in view but not in the team.
    EXPECT_EQ(InView(2001)->is_player, 1);
}

TEST_F(TeamRecordTest, TwelveMembersFillTheRosterAndTheThirteenthIsDropped) {
    Join(1, 100, "lead");
    // Together with the leader these are 13 records for 12 slots. Id 111 gets the last one, slot
    // 11, and 112 finds none, so looking it up gives -1.
    for (int id = 101; id <= 112; ++id) Join(2, id, "m");
    EXPECT_EQ(Roster().ListedCount(), 12);
    EXPECT_EQ(Roster().FindMember(112), -1);
    EXPECT_EQ(Roster().FindMember(111), 11);
}

// A record cut short must change nothing at all, not even the fields that did arrive.
TEST_F(TeamRecordTest, RecordsShorterThanTheirNumbersAreSkipped) {
    Join(1, 5, "lead");
    // Starts from values other than zero. The cut gauge record below carries 1, so applying its
    // first half would turn the 40 into 1.
    Team(3, Payload().i32(5).u16(40).u16(80));
    const struct {
        int sub;
        Payload values;
    } cases[] = {
        {0, Payload().u16(5)},                          // a departure without its whole number
        {1, Payload().i32(9).i32(10009)},               // a leader without the level
        {2, Payload().i32(9).i32(10009)},
        {3, Payload().i32(5).u16(1)},                   // a gauge without its maximum
        {10, Payload().i32(5).u16(1).u16(2)},           // a position without the map
        {28, Payload().i32(5).i32(900).i32(30)},
        {21, Payload().i32(3).u16(4)},                  // a marker without its row
    };
    // The roster is not rebuilt between the cases: since none of them may change it, the same
    // state has to hold after each one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        Team(c.sub, c.values);
        EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Roster().gauge[0], 40);
        EXPECT_EQ(Roster().gaugeMax[0], 80);
        // The cut position record brought 1 as its first coordinate; 0 shows that it was not
        // stored before the missing map was noticed.
        EXPECT_EQ(Roster().cellX[0], 0);
        EXPECT_EQ(Roster().petId[0], 0);
        EXPECT_EQ(Hero().markers21[0].id, 0);
        EXPECT_TRUE(PanelShown());
    }
}

// Sub-types 12 and 21 fill a list of their own on the hero, while 20 sets one single marker.
TEST_F(TeamRecordTest, MarkerRecordsFillTheHerosListsAndLeaveTheRoster) {
    Join(1, 5, "lead");
    // The markers carry id 5, the number of the listed leader, so a record mistaken for a member
    // update would meet a real slot.
    Team(12, Payload().i32(5).u16(10).u16(20));
    Team(21, Payload().i32(5).u16(30).u16(40));
    Team(20, Payload().i32(5).u16(50).u16(60));
    EXPECT_EQ(Hero().markers12[0].id, 5);
    EXPECT_EQ(Hero().markers21[0].x, 30);
    EXPECT_EQ(Hero().singleMarker.y, 60);
    Team(20, Payload().i32(5).u16(0xFFFF).u16(60));  // -1: the single marker goes
    // An id of 0 stands for no marker; the y of 60 in the same record does not keep it alive.
    EXPECT_EQ(Hero().singleMarker.id, 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}


// What a sequence of team records leaves on the screen.
struct TeamSequence {
    const char* name;
    std::vector<std::pair<int, Payload>> records;  // sub-type -1: the bare record
    // Padded with zeros to the full slot count before the comparison. A 0 inside the list is a gap
    // that must stay, as in {0, 6, 7}.
    std::vector<int32_t> ids;                      // the first slots; the rest are empty
    // Expected party flag of the hero: 1 when the own character leads, otherwise 0.
    int leaderFlag;
    bool panel;
    // Expected PendingDialogFlag, which the bare record raises to 1.
    int shake;
    // 2 while player 6 is listed, 1 otherwise.
    int mark;                                      // the team mark of player 6 in view
    const char* lootMode;
    const char* lootQuality;
};

// The values of a leader or arrival record without the sub-type, so that they can stand in a
// table. The level uses the id modulo 100: id 10 gives level 40.
Payload Member(int32_t id, const std::string& name) {
    return Payload().i32(id).i32(10000 + id).u8(30 + id % 100).field(name, 19);
}

// Leader 10 and the members 11 to 21: every slot taken; then the records that follow.
std::vector<std::pair<int, Payload>> FullRosterThen(std::vector<std::pair<int, Payload>> then) {
    std::vector<std::pair<int, Payload>> records{{1, Member(10, "lead")}};
    // Ids 11 to 21 are eleven arrivals, which with leader 10 make twelve.
    for (int32_t id = 11; id <= 21; ++id) records.push_back({2, Member(id, "m")});
    records.insert(records.end(), then.begin(), then.end());
    return records;
}

TEST_F(TeamRecordTest, SequencesLeaveSlotsMarksLeaderFlagPanelShakeAndLootTexts) {
    // Slot 0 behaves differently from the rest. When leader 5 leaves {5, 6, 7} the result is {0,
    // 6, 7}, while a departure further back closes up. If 7 then leads, it moves into the empty
    // slot 0 and leaves {7, 6}. A new leader who was not listed sends the old one to the first
    // free slot, {10, 6} becoming {1, 6, 10}; with no slot free, the old leader is lost.
    const TeamSequence cases[] = {
        {"the bare record shakes the team button and nothing else",
         {{1, Member(5, "lead")}, {-1, Payload()}}, {5}, 0, true, 1, 1, "自由拣取", "蓝色"},
        {"the own character leads an empty roster",
         {{1, Member(kOwnNumber, "小龙")}}, {kOwnNumber}, 1, true, 0, 1, "自由拣取", "蓝色"},
        {"the leader leaves: slot 0 empties, the panel stays",
         {{1, Member(5, "lead")}, {2, Member(6, "six")}, {2, Member(7, "seven")}, {0, Payload().i32(5)}},
         {0, 6, 7}, 0, true, 0, 2, "自由拣取", "蓝色"},
        {"a listed member leads an empty slot 0: the gap behind it closes",
         {{1, Member(5, "lead")}, {2, Member(6, "six")}, {2, Member(7, "seven")}, {0, Payload().i32(5)},
          {1, Member(7, "seven")}},
         {7, 6}, 0, true, 0, 2, "自由拣取", "蓝色"},
        {"a departure from slot 5 of 8 moves the later members up",
         {{1, Member(10, "a")}, {2, Member(11, "b")}, {2, Member(12, "c")}, {2, Member(13, "d")},
          {2, Member(14, "e")}, {2, Member(15, "f")}, {2, Member(16, "g")}, {2, Member(17, "h")},
          {0, Payload().i32(15)}},
         {10, 11, 12, 13, 14, 16, 17}, 0, true, 0, 1, "自由拣取", "蓝色"},
        {"the own departure clears the leader flag and the mark",
         {{1, Member(kOwnNumber, "小龙")}, {2, Member(6, "six")}, {0, Payload().i32(6)},
          {0, Payload().i32(kOwnNumber)}},
         {}, 0, true, 0, 1, "自由拣取", "蓝色"},
        {"loot mode and quality from their tables",
         {{23, Payload().i32(3)}, {24, Payload().i32(1)}}, {}, 0, false, 0, 1, "轮流拣取", "金色"},
        {"loot indexes outside the tables keep the texts",
         {{23, Payload().i32(4)}, {23, Payload().i32(5)}, {24, Payload().i32(-1)}, {24, Payload().i32(2)}},
         {}, 0, false, 0, 1, "需求分配", "蓝色"},
        {"dissolution clears every slot, the flag and the panel",
         {{1, Member(kOwnNumber, "小龙")}, {2, Member(6, "six")}, {255, Payload()}},
         {}, 0, false, 0, 1, "自由拣取", "蓝色"},
        {"dissolution resets the marks of members behind an empty slot 0 as well",
         {{1, Member(5, "lead")}, {2, Member(6, "six")}, {0, Payload().i32(5)}, {255, Payload()}},
         {}, 0, false, 0, 1, "自由拣取", "蓝色"},
        {"a leader numbered 0 or less lists nobody, opens nothing and marks nobody",
         {{1, Member(0, "zero")}, {1, Member(-6, "minus")}}, {}, 0, false, 0, 1, "自由拣取", "蓝色"},
        {"a leader numbered 0 or less leaves a listed leader and the flag as they were",
         {{1, Member(kOwnNumber, "小龙")}, {2, Member(6, "six")}, {1, Member(-1, "minus")}},
         {kOwnNumber, 6}, 1, true, 0, 2, "自由拣取", "蓝色"},
        {"the own character leads: the old leader moves to the first free slot",
         {{1, Member(10, "lead")}, {2, Member(6, "six")}, {1, Member(kOwnNumber, "小龙")}},
         {kOwnNumber, 6, 10}, 1, true, 0, 2, "自由拣取", "蓝色"},
        {"the own character leads a full roster: the old leader is overwritten",
         FullRosterThen({{1, Member(kOwnNumber, "小龙")}}),
         {kOwnNumber, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 1, true, 0, 1, "自由拣取", "蓝色"},
    };
    for (const TeamSequence& c : cases) {
        SCOPED_TRACE(c.name);
        // Dissolving empties the roster left by the previous case. The flags, loot texts and mark
        // are then set directly, so that a case starts from known values whatever the one before
        // it did.
        Team(255, Payload());
        Hero().partyFlag = 0;
        PendingDialogFlag = 0;
        // These two texts are also what cases without loot records expect at the end, which shows
        // that other team records leave them alone.
        std::strcpy(game_->hudState.lootModeText, "自由拣取");
        std::strcpy(game_->hudState.lootColourText, "蓝色");
        Player(2001, 6).is_player = 1;
        for (const auto& [sub, payload] : c.records) {
            // A sub-type of -1 cannot go through Team(): written as one byte it would be 255, the
            // dissolution.
            if (sub < 0) Bare();
            else Team(sub, payload);
        }
        std::vector<int32_t> expected = c.ids;
        expected.resize(TeamRoster::kSlots, 0);
        EXPECT_EQ(Ids(), expected);
        EXPECT_EQ(Hero().partyFlag, c.leaderFlag);
        EXPECT_EQ(PanelShown(), c.panel);
        EXPECT_EQ(PendingDialogFlag, c.shake);
        EXPECT_EQ(InView(2001)->is_player, c.mark);
        EXPECT_STREQ(game_->hudState.lootModeText, c.lootMode);
        EXPECT_STREQ(game_->hudState.lootColourText, c.lootQuality);
    }
    // Lowered again so that a raised flag does not reach the tests that run after this one.
    PendingDialogFlag = 0;
}

TEST_F(TeamRecordTest, ProfessionsWriteTheirNumberToTheChatLogAndNotesReachListedMembers) {
    Join(1, 5, "lead");
    // Counted after the leader record, so a line written by joining would not disturb the
    // comparison below.
    const size_t before = ChatLog().size();
    Team(29, Payload().i32(5).i32(3));
    EXPECT_EQ(LastChat(), "3");
    Team(29, Payload().i32(99).i32(4));  // not listed: no line
    // Two profession records were sent, but just the one for listed member 5 added a line.
    EXPECT_EQ(ChatLog().size(), before + 1);

    Note(5, "今晚集合");
    EXPECT_STREQ(Roster().note[0], "今晚集合");
    Note(99, "nobody");
    // Empty slots hold the id 0, so a plain search for 0 would find slot 1 and write the note
    // there.
    Note(0, "empty slots");
    for (int s = 1; s < TeamRoster::kSlots; ++s) EXPECT_STREQ(Roster().note[s], "");
    Note(5, std::string(250, 'n'));  // the whole record: the note keeps 199 bytes and its end
    EXPECT_EQ(std::strlen(Roster().note[0]), 199u);
    Route(Short(MessageType::kRosterEntry, Payload().u16(5)));  // cut inside the id
    // The cut record held two of the id's four bytes. They would read as 5, the leader, yet the
    // long note stays.
    EXPECT_EQ(std::strlen(Roster().note[0]), 199u);
}

TEST_F(TeamRecordTest, LootRecordsFillAndShowTheLootWindows) {
    Join(1, 5, "lead");
    Join(2, 6, "青青");
    Join(2, 7, "阿七");
    // The ids are in another order than the roster, with a stranger between them. Rows follow the
    // record: 7 first, then 6, and 42 gets none.
    Distribute(3, {7, 42, 6});
    DistributeWnd& share = game_->windows.Get<DistributeWnd>();
    EXPECT_TRUE(share.IsVisible());
    EXPECT_EQ(share.itemId, 0x5021);
    EXPECT_STREQ(share.itemName, "铁剑");
    ASSERT_EQ(share.MemberCount(), 2) << "42 is no member";
    // The record carries ids but no member names, so the names shown come from the roster.
    EXPECT_STREQ(share.List().GetCellText(0, 0), "阿七");
    EXPECT_STREQ(share.List().GetCellText(1, 0), "青青");

    Team(25, Payload().i32(0x5020).i32(209).i32(30).text("宝石"));
    DiceWnd& dice = game_->windows.Get<DiceWnd>();
    EXPECT_TRUE(dice.IsVisible());
    EXPECT_EQ(dice.itemId, 0x5020);
    // The third number of the record, 30, is the time to decide in seconds.
    EXPECT_EQ(dice.countdownSeconds, 30);
    EXPECT_STREQ(dice.ShownText(), "宝石");
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "the roster keeps its members";
    // Both stand centred on the 800 x 600 screen, the throw window, which came last, in front.
    for (const GameWindowBase* w : {static_cast<const GameWindowBase*>(&share), static_cast<const GameWindowBase*>(&dice)}) {
        EXPECT_EQ(w->x, (800 - w->width) / 2);
        EXPECT_EQ(w->y, (600 - w->height) / 2);
    }
    // Entry 0 of the stack is the window in front.
    EXPECT_EQ(ActiveWindowStack().entries[0], &dice);
}

TEST_F(TeamRecordTest, HostileDistributionRecordsAreRefusedOrCut) {
    // Id 100 leads and 101 to 111 arrive, which fills the roster.
    for (int32_t id = 100; id < 112; ++id) Join(id == 100 ? 1 : 2, id, "m" + std::to_string(id));
    ASSERT_EQ(Roster().ListedCount(), 12);
    DistributeWnd& share = game_->windows.Get<DistributeWnd>();
    // Leaves the window hidden with one row, and that row chosen. A refused record that was
    // applied in part would change at least one of these.
    Distribute(1, {100});
    share.OnMemberSelected(0, 0);
    share.Show(false);

    const struct {
        const char* name;
        int32_t count;
        std::vector<int32_t> ids;
        bool withItem;
    } refused[] = {
        {"a negative count", -1, {100}, true},
        {"a count past the record", 1000, {100, 101}, true},
        {"the ids without the item", 2, {100, 101}, false},
        {"a count one past the ids", 3, {100, 101}, false},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Distribute(c.count, c.ids, c.withItem);
        EXPECT_FALSE(share.IsVisible());
        EXPECT_EQ(share.MemberCount(), 1);
        EXPECT_EQ(share.chosenRow, 0) << "the window is as it was";
    }
    // Thirteen ids: the first twelve count, the thirteenth is skipped although listed; 999
    // is not a member and gets no row.
    std::vector<int32_t> ids{999};
    for (int32_t id = 100; id < 112; ++id) ids.push_back(id);
    // The record holds 999 and then 100 to 111. Its first twelve ids end at 110, and without 999
    // they give eleven rows, so index 10 is 110. The skipped thirteenth id must still be read
    // over, or the item id behind it would come out wrong.
    Distribute(13, ids);
    EXPECT_TRUE(share.IsVisible());
    EXPECT_EQ(share.itemId, 0x5021);
    ASSERT_EQ(share.MemberCount(), 11);
    EXPECT_EQ(share.members[10].id, 110);
    EXPECT_EQ(share.chosenRow, -1) << "a new item clears the chosen row";
    // A count of 0 is a distribution with nobody to choose.
    Distribute(0, {});
    EXPECT_EQ(share.MemberCount(), 0);
    // With no row chosen, OK has nobody to name and sends no command.
    share.OnOkClick();
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(TeamRecordTest, RandomTeamAndNoteRecordsStayInBounds) {
    // A fixed seed gives the same records on each run, so a failing round can be repeated.
    std::mt19937 rng(841956);
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    // The index below is drawn with pick(13), the length of this list; adding a sub-type means
    // changing that number too.
    const int subs[] = {0, 1, 2, 3, 10, 23, 24, 25, 26, 27, 28, 29, 255};
    for (int round = 0; round < 4000; ++round) {
        // One record in four may have up to 249 field bytes, the others up to 69. With the three
        // header bytes that makes 252 at most, which still fits the one-byte length.
        std::vector<uint8_t> fields(static_cast<size_t>(pick(pick(4) == 0 ? 250 : 70)));
        for (uint8_t& b : fields) b = static_cast<uint8_t>(rng());
        // Small ids and counts half the time, so that records meet the members.
        if (fields.size() >= 8 && pick(2)) {
            // Gives -1 to 12. For -1 the first and last byte of the number become 0xFF, which
            // makes it negative; otherwise it is a small id or count. Bytes 4 to 7 form a second
            // number from 0 to 7.
            fields[0] = static_cast<uint8_t>(pick(14) - 1);
            fields[1] = fields[2] = 0;
            fields[3] = fields[0] == 0xFF ? 0xFF : 0;
            fields[4] = static_cast<uint8_t>(pick(8));
            fields[5] = fields[6] = fields[7] = 0;
        }
        std::vector<uint8_t> record;
        if (pick(4) == 0) {
            // The length byte counts itself, the type and the fields, and for team records the
            // sub-type, but not the zero appended at the end.
            record = {static_cast<uint8_t>(fields.size() + 2), static_cast<uint8_t>(MessageType::kRosterEntry)};
        } else {
            record = {static_cast<uint8_t>(fields.size() + 3), static_cast<uint8_t>(MessageType::kTeam),
                      static_cast<uint8_t>(subs[pick(13)])};
        }
        record.insert(record.end(), fields.begin(), fields.end());
        record.push_back(0);
        RouteWholeOrCut(record, rng);

        ASSERT_LE(Roster().ListedCount(), TeamRoster::kSlots);
        // A length below the field's size means that a terminator was found inside it.
        for (int s = 0; s < TeamRoster::kSlots; ++s)
            ASSERT_LT(strnlen(Roster().note[s], sizeof Roster().note[s]), sizeof Roster().note[s]);
        ASSERT_LT(strnlen(game_->hudState.lootModeText, sizeof game_->hudState.lootModeText), sizeof game_->hudState.lootModeText);
        ASSERT_LT(strnlen(game_->hudState.lootColourText, sizeof game_->hudState.lootColourText), sizeof game_->hudState.lootColourText);
        // Find may return null, so the window is checked once a record has brought it into being.
        if (const DistributeWnd* share = game_->windows.Find<DistributeWnd>()) {
            ASSERT_GE(share->MemberCount(), 0);
            ASSERT_LE(share->MemberCount(), DistributeWnd::kMembers);
            // The visible list and the member array are separate and must stay the same length, or
            // a chosen row would point at the wrong member.
            ASSERT_EQ(share->List().GetRowCount(), share->MemberCount());
            ASSERT_LT(strnlen(share->itemName, sizeof share->itemName), sizeof share->itemName);
        }
        if (const DiceWnd* dice = game_->windows.Find<DiceWnd>()) {
            ASSERT_LT(strnlen(dice->text, sizeof dice->text), sizeof dice->text);
        }
        // Emptied each round so that the lines do not pile up over 4000 rounds.
        SentCommandLines().clear();
    }
}

}  // namespace
