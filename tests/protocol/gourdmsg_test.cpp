// Message 164 through the dispatcher: the own gourd (164/1) fills the gourd window and shows
// it when hidden, a claim-list record (164/2) adds to the claim list and shows it, a record
// shorter than its fields makes and changes nothing, other sub-types are dropped; random
// records of the type keep both windows in their limits.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/gourdwnd.h"

namespace {

using M = MessageType;
using G = GourdMessage;

// The sub-type byte, five four-byte numbers and the 12-byte name make 33 bytes. The second number
// is the same in every record, and no test here reads it back.
Payload OwnGourd(int32_t first, int32_t givenOut, int32_t taken, int32_t carrier, const std::string& name) {
    return Payload().u8(G::kGourd).i32(first).i32(50000).i32(givenOut).i32(taken).i32(carrier).field(name, 12);
}

// The sub-type byte, three four-byte numbers and the 19-byte name make 32 bytes, one less than the
// own gourd's record.
Payload Claim(int32_t owner, int32_t left, const std::string& name) {
    return Payload().u8(G::kClaimEntry).i32(owner).i32(50000).i32(left).field(name, 19);
}

class GourdDispatch : public GameScreenDispatchTest {
protected:
    GourdWnd* Own() { return game_->windows.Find<GourdWnd>(); }
    GourdListWnd* List() { return game_->windows.Find<GourdListWnd>(); }
    void Send(const Payload& p) { Route(Short(M::kGourd, p)); }
};

}  // namespace

// Three records go to the same window: one makes it, one updates it while shown, one arrives after
// it was hidden. The status text follows the numbers: given out 1 and taken 0 reads differently
// from given out 0.
TEST_F(GourdDispatch, TheOwnGourdShowsAHiddenWindowAndUpdatesAShownOne) {
    Send(OwnGourd(12000, 1, 0, 0, ""));
    ASSERT_NE(Own(), nullptr) << "the first record makes the window";
    EXPECT_TRUE(Own()->IsVisible());
    EXPECT_EQ(Own()->Gourd().firstValue, 12000);
    EXPECT_STREQ(Own()->StatusText(), "未被领取");
    const int x = Own()->x + 30, y = Own()->y;
    Own()->x = x;  // moved by the player: an update leaves it where it stands
    Send(OwnGourd(13000, 1, 1, 1002, "青青"));
    EXPECT_TRUE(Own()->IsVisible());
    EXPECT_EQ(Own()->x, x);
    EXPECT_EQ(Own()->y, y);
    EXPECT_EQ(Own()->Gourd().firstValue, 13000);
    EXPECT_STREQ(Own()->Gourd().carrierName, "青青");
    Own()->Show(false);
    Send(OwnGourd(14000, 0, 0, 0, ""));
    EXPECT_TRUE(Own()->IsVisible()) << "each record brings the window up";
    EXPECT_STREQ(Own()->StatusText(), "未被放出");
}

// Owner 256 is 0x100, whose lowest byte is 0. A test for "nobody" that looked at one byte instead
// of the whole number would drop it like owner 0.
TEST_F(GourdDispatch, ClaimEntriesFillAndShowTheListIncludingOwner256) {
    Send(Claim(0, 1, "无人"));
    ASSERT_NE(List(), nullptr);
    EXPECT_FALSE(List()->IsVisible()) << "owner 0 names nobody";
    for (int32_t owner : {1201, 256, 1202}) Send(Claim(owner, 10, "主人"));
    EXPECT_TRUE(List()->IsVisible());
    // Three entries from four records: the one for owner 0 made the window but added no entry.
    ASSERT_EQ(List()->Entries().size(), 3u);
    EXPECT_EQ(List()->Entries()[1].ownerId, 256);
    List()->selected = 1;
    Send(Claim(1203, 10, "主人"));
    EXPECT_EQ(List()->selected, 1) << "an entry arriving while shown keeps the selection";
}

TEST_F(GourdDispatch, RecordsShorterThanTheirFieldsAndOtherSubTypesAreDropped) {
    struct Case {
        const char* what;
        Payload payload;
    };
    // Works on its own copy of the payload. Lengths are written as 1 + n, where n counts the bytes
    // after the sub-type: the own gourd has 32 of them, so 1 + 31 lacks just the last, and a claim
    // has 31, so 1 + 30 does.
    auto cut = [](Payload p, size_t length) {
        p.bytes.resize(length);
        return p;
    };
    // Sub-types 0 and 3 carry a full 33-byte body, so they can be refused only for their sub-type
    // and not for their length.
    const std::vector<Case> cases = {
        {"the own gourd without its carrier's last byte", cut(OwnGourd(1, 1, 1, 5, ""), 1 + 19)},
        {"the own gourd cut inside the carrier's name", cut(OwnGourd(1, 1, 1, 5, "青青"), 1 + 24)},
        {"the own gourd without its name's last byte", cut(OwnGourd(1, 1, 1, 5, "青青"), 1 + 31)},
        {"a claim without its left value's last byte", cut(Claim(77, 1, ""), 1 + 11)},
        {"a claim cut inside the owner's name", cut(Claim(77, 1, "石头"), 1 + 14)},
        {"a claim without its name's last byte", cut(Claim(77, 1, "石头"), 1 + 30)},
        {"sub-type 0", Payload().u8(0).i32(1).i32(2).i32(3).i32(4).i32(5).zero(12)},
        {"sub-type 3", Payload().u8(3).i32(1).i32(2).i32(3).i32(4).i32(5).zero(12)},
        {"no sub-type", Payload()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send(c.payload);
        // Both windows must still be missing, not just hidden. Nothing is reset between cases, so
        // a window made by one record would also fail the cases after it.
        EXPECT_EQ(Own(), nullptr);
        EXPECT_EQ(List(), nullptr);
    }
}

TEST_F(GameScreenDispatchTest, RandomGourdRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        // Bodies of 0 to 59 bytes fall on both sides of the 32 and 33 bytes that the two sub-types
        // need.
        FramedRecord r = FrameRecord(static_cast<uint8_t>(MessageType::kGourd), static_cast<size_t>(pick(60)), false);
        const size_t body = r.end - r.bodyAt;
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        // A purely random byte would be 1 or 2 only twice in 256 records. Drawing from 0 to 3 in
        // four rounds of five makes both common and still sends the neighbours that are dropped.
        if (body > 0 && pick(5) != 0) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(4));  // mostly 1 and 2
        // Owner ids from a small set, so that updates in place happen.
        if (body > 4 && r.bytes[r.bodyAt] == 2 && pick(2) == 0) {
            // The id's low byte becomes 0 to 19 and its upper three bytes 0. Owner 0 is among
            // these, which the check for nonzero owners below relies on. A body of more than 4
            // bytes holds the sub-type and the whole id.
            r.bytes[r.bodyAt + 1] = static_cast<uint8_t>(pick(20));
            r.bytes[r.bodyAt + 2] = r.bytes[r.bodyAt + 3] = r.bytes[r.bodyAt + 4] = 0;
        }
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;  // no terminator
        RouteWholeOrCut(r.bytes, rng);
        if (GourdWnd* w = game_->windows.Find<GourdWnd>()) {
            // Strictly less than the array's size, which leaves room for the terminating zero.
            ASSERT_LT(std::strlen(w->Gourd().carrierName), sizeof w->Gourd().carrierName);
            ASSERT_TRUE(WholeCharacters(w->Gourd().carrierName));
            // Now and then the player presses a button or the carrier menu.
            if (pick(16) == 0) w->OnList();
            if (pick(16) == 0) w->OnPlayerMenu(1 + pick(6));
        }
        if (GourdListWnd* l = game_->windows.Find<GourdListWnd>()) {
            ASSERT_LE(l->Entries().size(), GourdListWnd::kMaxEntries);
            // The top row is held to its maximum only when there are entries; an empty list is
            // exempt.
            ASSERT_TRUE(l->Entries().empty() || l->topRow <= l->MaxTopRow());
            for (const GourdClaimEntry& e : l->Entries()) {
                ASSERT_NE(e.ownerId, 0);
                ASSERT_LT(std::strlen(e.ownerName), sizeof e.ownerName);
                ASSERT_TRUE(WholeCharacters(e.ownerName));
            }
            // Gives -1 to 8, which may point at no entry at all, so OnClaim and later records also
            // meet a selection outside the list.
            if (pick(8) == 0) l->selected = pick(10) - 1;
            if (pick(32) == 0) l->OnClaim();
            // The effect of this scroll is checked in the next round, after another record has
            // been routed.
            if (pick(32) == 0) l->OnScroll(pick(30));
        }
        run.DropSent();
    }
}
