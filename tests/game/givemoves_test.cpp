// Items between the bag and the give box: where a drop lands by the receiver's rules, the
// number prompt a stack asks, taking an item back, and the give line of the box's offer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/givemoves.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/windowcontext.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the give box from bag to sent line: the fixture stocks a bag, PutIntoGiveBox and
// TakeBackFromGiveBox change the rows, and SendGiveOffer turns a separately built offer into a
// command. The checks read the rows, the shown notice, a fake number prompt and the recorded
// command lines. The notice, the screen parts and the recorded lines outlive a single test, so the
// fixture resets them before and after each one.
constexpr int kPill = 0, kSword = 3, kCap = 6, kWornHelm = 97, kEmpty = 40;  // bag positions

class GiveMoves : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenParts().Install();
        HideNotice();
        SentCommandLines().clear();
        // The pill is the one stack here (count 5), so it alone should raise the number prompt.
        // Position kEmpty is deliberately left unfilled for the refused-drop case.
        Put(kPill, 0x1389, 5, 201);
        Put(kSword, 0x138c, 1, 204);
        Put(kCap, 0x138f, 1, 206);
        Put(kWornHelm, 0x1390, 1, 205);
    }
    void TearDown() override {
        HideNotice();
        ScreenParts().Remove();
        SentCommandLines().clear();
    }
    void Put(int position, int32_t id, int count, int32_t picture) {
        BagSlot& s = bag_.slots[position];
        s.itemId = id;
        s.count = count;
        s.pictureId = picture;
        s.type = 1;
        std::strcpy(s.name, "item");
    }
    // Item ids in row order, 0 for an empty row, so one comparison also catches an item that
    // landed in a second row.
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const GiveRow& r : rows_) ids.push_back(r.itemId);
        return ids;
    }
    // Reading also empties the record, so each call returns just the lines sent since the last
    // one.
    Lines Sent() {
        Lines lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }

    Bag bag_;
    GiveRows rows_;
    FakeScreenRequests screen_;
    // Its address identifies who opened the prompt; the value is not used.
    const int asker_ = 0;
};

}  // namespace

TEST_F(GiveMoves, ADropLandsByTheReceiversRulesAndAStackAsksHowMany) {
    const struct {
        const char* what;
        bool player;
        int32_t before;  // an item already in the first row (0: none)
        int position, row;
        // Expected row, or -1 when the drop is refused and the rows stay as they were.
        int landed;
        std::vector<int32_t> after;
        const char* notice;
        bool asks;
    } cases[] = {
        {"a player's third row", true, 0, kCap, 2, 2, {0, 0, 0x138f, 0, 0, 0}, "", false},
        {"a player takes each item once", true, 0x138f, kCap, 1, -1, {0x138f, 0, 0, 0, 0, 0}, "", false},
        {"an NPC's other row fills the first", false, 0, kCap, 4, 0, {0x138f, 0, 0, 0, 0, 0}, kGiveOneItemForNpc, false},
        {"another item for an NPC replaces the first", false, 0x138c, kCap, 0, 0, {0x138f, 0, 0, 0, 0, 0}, "", false},
        {"a worn item", true, 0, kWornHelm, 5, 5, {0, 0, 0, 0, 0, 0x1390}, "", false},
        {"a stack asks how many", true, 0, kPill, 1, 1, {0, 0x1389, 0, 0, 0, 0}, "", true},
        {"a bag position without an item", true, 0, kEmpty, 1, -1, {0, 0, 0, 0, 0, 0}, "", false},
        {"a position past the bag", true, 0, Bag::kSlots, 1, -1, {0, 0, 0, 0, 0, 0}, "", false},
        {"a row past the box", false, 0, kCap, 6, -1, {0, 0, 0, 0, 0, 0}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows, prompt and notice start fresh for each case, so an earlier landing cannot block or
        // replace this one.
        rows_ = GiveRows();
        FakeScreenRequests screen;
        HideNotice();
        rows_[0].itemId = c.before;
        // -1 shows that the callback has not run; confirming the prompt must overwrite it.
        int counted = -1;
        const GiveDrop drop =
            PutIntoGiveBox(bag_, rows_, c.player, c.row, c.position, screen, &asker_, [&](int n) { counted = n; });
        EXPECT_EQ(drop.row, c.landed);
        EXPECT_EQ(Ids(), c.after);
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_EQ(drop.asks, c.asks);
        EXPECT_EQ(screen.asked, c.asks ? 1 : 0);
        if (c.landed >= 0) {
            const GiveRow& r = rows_[static_cast<size_t>(c.landed)];
            EXPECT_EQ(r.pictureId, bag_.GetItemPicture(c.position));
            // Even the stack of 5 lands with a count of 1; the chosen number arrives later through
            // the callback.
            EXPECT_EQ(r.count, 1);
        }
        if (c.asks) {
            EXPECT_TRUE(screen.NumberPromptShownFor(&asker_));
            // The maximum is the pill's bag count from SetUp.
            EXPECT_EQ(screen.askedMaximum, 5);
            EXPECT_EQ(screen.askedInitial, 1);
            // Plays the player confirming 3, which must reach the callback unchanged.
            screen.numberOk(3);
            EXPECT_EQ(counted, 3);
        }
        EXPECT_TRUE(Sent().empty()) << "a drop sends nothing";
    }
}

TEST_F(GiveMoves, TakingBackEmptiesTheRowAndClosesTheBoxsPrompt) {
    ASSERT_EQ(PutIntoGiveBox(bag_, rows_, true, 2, kPill, screen_, &asker_, [](int) {}).row, 2);
    ASSERT_TRUE(screen_.NumberPromptShownFor(&asker_));
    // Row 4 is empty while the pill sits in row 2, so the prompt must survive this call.
    TakeBackFromGiveBox(rows_, 4, screen_, &asker_);
    EXPECT_TRUE(screen_.NumberPromptShownFor(&asker_)) << "an empty row takes nothing back";
    TakeBackFromGiveBox(rows_, 2, screen_, &asker_);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(screen_.NumberPromptShownFor(&asker_));
    // The item can go in again.
    EXPECT_EQ(PutIntoGiveBox(bag_, rows_, true, 3, kPill, screen_, &asker_, [](int) {}).row, 3);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GiveMoves, TheGiveLineSendsTheRowsHoldingItemsAndTheMoney) {
    ItemOffer offer;
    offer.itemId[1] = 0x138c;
    offer.amount[1] = 1;
    offer.itemId[4] = 0x1389;
    offer.amount[4] = 3;
    // This amount must not leak out: the sixth field is expected as 0#0, not 0#7.
    offer.amount[5] = 7;  // a box left with a number but no item
    // With true the receiver's id goes out in decimal (1002); with false it is hex with a trailing
    // # (0xc8b becomes c8b#). Item ids are hex in both.
    SendGiveOffer(true, 1002, offer, 120);
    SendGiveOffer(false, 0xc8b, ItemOffer(), 0);
    EXPECT_EQ(Sent(), (Lines{"give 1002 0#0 138c#1 0#0 0#0 1389#3 0#0 $120\r\n",
                             "give c8b# 0#0 0#0 0#0 0#0 0#0 0#0 $0\r\n"}));
}
