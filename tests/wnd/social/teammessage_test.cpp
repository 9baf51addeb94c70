// Team records (message 84) on the party roster, and the roster as the HUD's party link
// reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/teamroster.h"
#include "net/recordreader.h"
#include "wnd/social/teammessage.h"

namespace {

// A short record: length, type 84, sub-type, then the values.
class Record {
public:
    // Byte 0 is a placeholder: the length isn't known until the values are in, so Reader() fills
    // it last.
    explicit Record(int sub) { bytes_ = {0, 84, static_cast<uint8_t>(sub)}; }
    Record& I32(int32_t v) {
        // Low byte first: 10006 is 0x2716 and goes out as 16 27 00 00.
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Record& U16(int v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Record& U8(int v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Fills exactly `field` bytes. A shorter text is padded with zeros, a longer one is cut with
    // no terminator.
    Record& Text(const char* t, size_t field) {
        for (size_t i = 0; i < field; ++i) bytes_.push_back(i < std::strlen(t) ? static_cast<uint8_t>(t[i]) : 0);
        return *this;
    }
    // Ends the record with a zero byte, then stores the total size in byte 0: sub-type 3 with an
    // I32 and two U16 gives 3 + 8 + 1 = 12. Call it once per record, as a second call would append
    // another zero. The size must fit in one byte.
    RecordReader Reader() {
        bytes_.push_back(0);
        bytes_[0] = static_cast<uint8_t>(bytes_.size());
        return RecordReader::ForRecord(bytes_.data(), bytes_.size());
    }

private:
    std::vector<uint8_t> bytes_;
};

// Model and level are derived from the id, so a test can tell whose fields a slot holds: id 6
// gives model 10006 and level 36. The temporary Record lives until the whole call ends, so the
// bytes behind the reader do too.
TeamMessageResult Join(TeamRoster& roster, int sub, int32_t id, const char* name, int32_t own = 1) {
    return ApplyTeamMessage(roster, Record(sub).I32(id).I32(10000 + id).U8(30 + id).Text(name, 19).Reader(), own);
}

// Copies the empty slots as well, so a comparison also shows that the tail is 0.
std::vector<int32_t> Ids(const TeamRoster& roster) {
    return std::vector<int32_t>(roster.memberId, roster.memberId + TeamRoster::kSlots);
}

TEST(TeamMessage, LeaderArrivalsGaugesPetsAndDepartures) {
    TeamRoster roster;
    const TeamMessageResult lead = Join(roster, 1, 5, "队长");
    EXPECT_TRUE(lead.openPanel);
    EXPECT_EQ(lead.leaderFlag, 0);
    Join(roster, 2, 1, "小龙");
    Join(roster, 2, 6, "青青");
    Join(roster, 2, 6, "again");  // a repeated arrival changes nothing
    Join(roster, 2, 7, "阿七");
    EXPECT_EQ(Ids(roster), (std::vector<int32_t>{5, 1, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_STREQ(roster.name[2], "青青");
    EXPECT_EQ(roster.model[2], 10006);
    EXPECT_EQ(roster.level[2], 36);

    ApplyTeamMessage(roster, Record(3).I32(6).U16(40).U16(80).Reader(), 1);
    ApplyTeamMessage(roster, Record(28).I32(6).I32(900).I32(30).I32(60).Reader(), 1);
    ApplyTeamMessage(roster, Record(29).I32(6).I32(3).Reader(), 1);
    ApplyTeamMessage(roster, Record(3).I32(99).U16(1).U16(2).Reader(), 1);  // not listed
    EXPECT_EQ(roster.gauge[2], 40);
    EXPECT_EQ(roster.gaugeMax[2], 80);
    EXPECT_TRUE(roster.HasPetOut(2));
    EXPECT_EQ(roster.petGaugeMax[2], 60);
    EXPECT_EQ(roster.profession[2], 3);

    // A departure in the middle moves the later members up with all their fields.
    ApplyTeamMessage(roster, Record(0).I32(1).Reader(), 1);
    EXPECT_EQ(Ids(roster), (std::vector<int32_t>{5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The gauge of 40 was set while member 6 was in slot 2; it has to follow the id to slot 1.
    EXPECT_EQ(roster.gauge[1], 40);
    // A listed member becomes leader: slots 0 and its own swap.
    EXPECT_EQ(ApplyTeamMessage(roster, Record(1).I32(7).Reader(), 1).leaderFlag, 0);
    EXPECT_EQ(Ids(roster), (std::vector<int32_t>{7, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const TeamMessageResult gone = ApplyTeamMessage(roster, Record(255).Reader(), 1);
    EXPECT_TRUE(gone.closePanel);
    EXPECT_EQ(roster.ListedCount(), 0);
}

TEST(TeamMessage, TwelveMembersFillTheRosterAndTheThirteenthIsDropped) {
    TeamRoster roster;
    Join(roster, 1, 100, "lead");
    // The leader holds slot 0, ids 101 to 111 take slots 1 to 11, and 112 finds the roster full.
    for (int id = 101; id <= 112; ++id) Join(roster, 2, id, "m");
    EXPECT_EQ(roster.ListedCount(), 12);
    EXPECT_EQ(roster.FindMember(112), -1);
    EXPECT_EQ(roster.FindMember(111), 11);
    // Short records read as zeros past their end.
    ApplyTeamMessage(roster, Record(3).Reader(), 1);
    // The absent id reads as 0, which matches no member here because the full roster has no empty
    // slot.
    EXPECT_EQ(roster.ListedCount(), 12);
}

}  // namespace
