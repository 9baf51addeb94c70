// The gourd and relation stores: what a received entry leaves in them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/gourdstore.h"
#include "model/relationstore.h"

namespace {

GourdClaimEntry Claim(int32_t owner, int32_t left) {
    GourdClaimEntry e;
    e.ownerId = owner;
    e.leftValue = left;
    return e;
}

// Lists the owners in the store's own order, so a comparison checks both who is listed and where.
std::vector<int32_t> ClaimOwners(const GourdStore& s) {
    std::vector<int32_t> ids;
    for (const GourdClaimEntry& e : s.Claims()) ids.push_back(e.ownerId);
    return ids;
}

MasterEntry Master(int32_t id, int32_t attack) {
    MasterEntry e;
    e.id = id;
    e.attack = attack;
    return e;
}

}  // namespace

TEST(GourdStore, ClaimsUpdateInPlaceRefuseOwnerZeroAndKeepTheNewestThousand) {
    GourdStore s;
    const uint32_t before = s.Revision();
    ASSERT_TRUE(s.Apply(Claim(5, 1)));
    ASSERT_TRUE(s.Apply(Claim(6, 2)));
    EXPECT_GT(s.Revision(), before);
    EXPECT_FALSE(s.Apply(Claim(0, 3)));
    // Owner 5 is already listed, so his value goes from 1 to 9 in the same row and no second row
    // appears.
    ASSERT_TRUE(s.Apply(Claim(5, 9)));
    EXPECT_EQ(ClaimOwners(s), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(s.Claims()[0].leftValue, 9);

    // Two owners are listed already, so two fewer than the limit fill the list exactly; ids from
    // 100 up avoid the owners used by hand.
    for (int32_t i = 0; i < int32_t(GourdStore::kMaxClaims) - 2; ++i) ASSERT_TRUE(s.Apply(Claim(100 + i, 0)));
    // Starts as true so that the false expected next proves Apply writes the flag even when
    // nothing is dropped.
    bool dropped = true;
    ASSERT_TRUE(s.Apply(Claim(6, 4), &dropped));
    EXPECT_FALSE(dropped) << "a listed owner takes no new row";
    ASSERT_TRUE(s.Apply(Claim(7, 0), &dropped));
    EXPECT_TRUE(dropped);
    EXPECT_EQ(s.Claims().size(), GourdStore::kMaxClaims);
    // Owner 5 went although he was updated after 6 was added: an update does not renew a claim's
    // age.
    EXPECT_EQ(s.Claims().front().ownerId, 6) << "the oldest went";
    EXPECT_EQ(s.Claims().back().ownerId, 7);

    // A lost connection forgets the own gourd; the claim list waits for the next one.
    GourdRecord own;
    own.givenOut = 1;
    s.Apply(own);
    s.Clear();
    EXPECT_EQ(s.Own().givenOut, 0);
    EXPECT_EQ(s.Claims().size(), GourdStore::kMaxClaims);
}

TEST(RelationStore, MastersRankByAttackNewestFirstAndAFullListDropsTheLowest) {
    RelationStore s;
    // AddMaster returns the row taken. Attacks 30, 50 and 30 give rows 0, 0 and 1, leaving the ids
    // as 2, 3, 1.
    EXPECT_EQ(s.AddMaster(Master(1, 30)), 0);
    EXPECT_EQ(s.AddMaster(Master(2, 50)), 0);
    EXPECT_EQ(s.AddMaster(Master(3, 30)), 1) << "before the older master of the same attack";
    std::vector<int32_t> ids;
    for (const MasterEntry& e : s.Masters()) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 1}));

    // Three masters are in already, so counting from 3 fills the list. Attack 40 ranks between 50
    // and 30, which keeps master 1 last.
    for (int i = 3; i < RelationStore::kMaxEntries; ++i) s.AddMaster(Master(100 + i, 40));
    ASSERT_EQ(int(s.Masters().size()), RelationStore::kMaxEntries);
    // The returned row equals the list's size here, so it must be checked before it is used as an
    // index.
    EXPECT_EQ(s.AddMaster(Master(9, 1)), RelationStore::kMaxEntries) << "placed past the end, dropped at once";
    EXPECT_EQ(int(s.Masters().size()), RelationStore::kMaxEntries);
    EXPECT_EQ(s.Masters().back().id, 1);
    s.ClearMasters();
    EXPECT_TRUE(s.Masters().empty());
}

TEST(RelationStore, RookiesDropTheOldestAndRelationsFillTheFreeEntries) {
    RelationStore s;
    for (int i = 0; i < RelationStore::kMaxEntries; ++i) {
        RookieEntry e;
        e.id = i + 1;
        // True from AddRookie means an older rookie was dropped, whereas true from AddRelation
        // means the entry was stored.
        ASSERT_FALSE(s.AddRookie(e));
    }
    RookieEntry last;
    last.id = 5000;
    EXPECT_TRUE(s.AddRookie(last));
    EXPECT_EQ(s.Rookies().front().id, 2);
    EXPECT_EQ(s.Rookies().back().id, 5000);

    for (int i = 0; i < RelationStore::kRelations; ++i) {
        RelationEntry r;
        r.apprenticeId = 100 + i;
        ASSERT_TRUE(s.AddRelation(r));
    }
    RelationEntry extra;
    extra.apprenticeId = 999;
    EXPECT_FALSE(s.AddRelation(extra)) << "all entries taken";
    EXPECT_EQ(s.FilledRelations(), RelationStore::kRelations);
    // Clear resets the relation entries to their empty state, but the rookie list keeps its full
    // length.
    s.Clear();
    EXPECT_EQ(s.FilledRelations(), 0);
    EXPECT_EQ(s.Relation(0).apprenticeId, 0);
    EXPECT_EQ(s.Rookies().size(), size_t(RelationStore::kMaxEntries)) << "the lists wait for the server";
}
