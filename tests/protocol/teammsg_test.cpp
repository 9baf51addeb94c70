// Team records (message 84) through the router onto the game screen's party roster: what
// the party panel lists and whether it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/dispatchfixture.h"

namespace {

class TeamRecordTest : public GameScreenDispatchTest {
protected:
    static constexpr int32_t kOwnNumber = 1;

    void SetUp() override {
        GameScreenDispatchTest::SetUp();
        OwnPerson->real_id = kOwnNumber;
    }
    void Team(int sub, const Payload& values) {
        Payload p;
        p.u8(sub);
        for (uint8_t b : values.bytes) p.bytes.push_back(b);
        Route(Short(MessageType::kTeam, p));
    }
    // A leader (1) or arrival (2) record: number, model, level, name.
    void Join(int sub, int32_t id, const std::string& name) {
        Team(sub, Payload().i32(id).i32(10000 + id).u8(30 + id).field(name, 19));
    }
    TeamRoster& Roster() { return game_->roster; }
    std::vector<int32_t> Ids() { return {Roster().memberId, Roster().memberId + TeamRoster::kSlots}; }
    bool PanelShown() const { return game_->partyPanelShown != 0; }
};

TEST_F(TeamRecordTest, LeaderArrivalsGaugesPetsAndDepartures) {
    Player(2001, 6);
    Join(1, 5, "队长");
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Hero().partyFlag, 0);
    Join(2, kOwnNumber, "小龙");
    Join(2, 6, "青青");
    Join(2, 6, "again");  // a repeated arrival changes nothing
    Join(2, 7, "阿七");
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 1, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_STREQ(Roster().name[2], "青青");
    EXPECT_EQ(Roster().model[2], 10006);
    EXPECT_EQ(Roster().level[2], 36);
    EXPECT_EQ(InView(2001)->is_player, 2);  // the listed player in view is marked

    Team(3, Payload().i32(6).u16(40).u16(80));
    Team(4, Payload().i32(6).u16(7).u16(9));
    Team(5, Payload().i32(6).u8(41));
    Team(10, Payload().i32(6).u16(12).u16(34).u16(100));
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
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Roster().gauge[1], 40);
    // A listed member becomes leader: slots 0 and its own swap.
    Hero().partyFlag = 1;
    Join(1, 7, "阿七");
    EXPECT_EQ(Hero().partyFlag, 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{7, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The own character leading sets the flag.
    Join(1, kOwnNumber, "小龙");
    EXPECT_EQ(Hero().partyFlag, 1);
    EXPECT_EQ(Roster().memberId[0], kOwnNumber);

    Team(255, Payload());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Hero().partyFlag, 0);
    EXPECT_EQ(Roster().ListedCount(), 0);
    EXPECT_EQ(InView(2001)->is_player, 1);
}

TEST_F(TeamRecordTest, TwelveMembersFillTheRosterAndTheThirteenthIsDropped) {
    Join(1, 100, "lead");
    for (int id = 101; id <= 112; ++id) Join(2, id, "m");
    EXPECT_EQ(Roster().ListedCount(), 12);
    EXPECT_EQ(Roster().FindMember(112), -1);
    EXPECT_EQ(Roster().FindMember(111), 11);
}

TEST_F(TeamRecordTest, RecordsShorterThanTheirNumbersAreSkipped) {
    Join(1, 5, "lead");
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        Team(c.sub, c.values);
        EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Roster().gauge[0], 40);
        EXPECT_EQ(Roster().gaugeMax[0], 80);
        EXPECT_EQ(Roster().cellX[0], 0);
        EXPECT_EQ(Roster().petId[0], 0);
        EXPECT_EQ(Hero().markers21[0].id, 0);
        EXPECT_TRUE(PanelShown());
    }
}

TEST_F(TeamRecordTest, MarkerRecordsFillTheHerosListsAndLeaveTheRoster) {
    Join(1, 5, "lead");
    Team(12, Payload().i32(5).u16(10).u16(20));
    Team(21, Payload().i32(5).u16(30).u16(40));
    Team(20, Payload().i32(5).u16(50).u16(60));
    EXPECT_EQ(Hero().markers12[0].id, 5);
    EXPECT_EQ(Hero().markers21[0].x, 30);
    EXPECT_EQ(Hero().singleMarker.y, 60);
    Team(20, Payload().i32(5).u16(0xFFFF).u16(60));  // -1: the single marker goes
    EXPECT_EQ(Hero().singleMarker.id, 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
