// Items between the bag and the storage box: the lines each move sends, a stack only after
// the number prompt, and nothing once the box is closed or the prompt is cancelled.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/storagemoves.h"
#include "model/storagestore.h"
#include "support/bagitems.h"
#include "support/sentlines.h"
#include "support/windowcontext.h"

namespace {

using Lines = std::vector<std::string>;

class StorageMoves : public ::testing::Test {
protected:
    static constexpr int kStack = 2, kSingle = 3;  // bag positions

    void SetUp() override {
        SentCommandLines().clear();
        Put(kStack, 0x1389, 7);
        Put(kSingle, 0x138a, 1);
        box_.Apply(StorageOpenRecord{1, 0xc8b, 2});
        Fill(4, 208, 10, 0);
        Fill(5, 204, 9, 1);  // taken out whole
        Fill(6, 204, 1, 0);
        box_.SetOpen(true);
    }
    void TearDown() override { SentCommandLines().clear(); }
    void Put(int position, int32_t id, int count) { PutBagItem(bag_, position, id, count); }
    void Fill(int slot, int32_t picture, int count, int flag) {
        StorageSlotRecord r;
        r.page = 1;
        r.slot = slot;
        r.pictureId = picture;
        r.count = count;
        r.flag = flag;
        box_.Apply(r);
    }
    Lines Sent() {
        Lines lines;
        for (std::string s : SentCommandLines()) lines.push_back(s.substr(0, s.size() - 2));
        SentCommandLines().clear();
        return lines;
    }
    // The prompt's OK, then its closing, as the screen's prompt runs them.
    void Answer(int n) {
        const auto ok = screen_.numberOk;
        ok(n);
        screen_.CloseNumberPromptOf(screen_.asker);
    }

    Bag bag_;
    StorageStore box_;
    FakeScreenRequests screen_;
};

}  // namespace

TEST_F(StorageMoves, PuttingInSendsOnePieceAtOnceAndAStackAfterThePrompt) {
    PutIntoStorage(bag_, box_, kSingle, 9, screen_);
    EXPECT_EQ(Sent(), Lines{"pawn + c8b# 138a#1 9"});
    EXPECT_EQ(screen_.asked, 0);
    box_.Select(8);
    PutIntoStorage(bag_, box_, kStack, 8, screen_);
    EXPECT_TRUE(Sent().empty());
    ASSERT_TRUE(screen_.NumberPromptShownFor(&box_));
    EXPECT_EQ(screen_.askedMaximum, 7);
    EXPECT_EQ(screen_.askedInitial, 7);
    Answer(3);
    EXPECT_EQ(Sent(), Lines{"pawn + c8b# 1389#3 8"});
    // Nothing for 0, an empty bag cell, or once the box closed.
    PutIntoStorage(bag_, box_, kStack, 8, screen_);
    Answer(0);
    PutIntoStorage(bag_, box_, 20, 8, screen_);
    PutIntoStorage(bag_, box_, kStack, 8, screen_);
    const auto ok = screen_.numberOk;
    box_.SetOpen(false);
    ok(2);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(StorageMoves, TakingOutSendsTheDraggedSlotIntoTheBagCell) {
    const struct {
        const char* what;
        int slot;   // picked up, 1..24
        int chosen; // -1: no prompt
        Lines sent;
    } cases[] = {
        {"a single piece", 6, -1, {"pawn - c8b# 6#1 11"}},
        {"a piece taken out whole", 5, -1, {"pawn - c8b# 5#1 11"}},
        {"an empty slot", 12, -1, {}},
        {"part of a stack", 4, 6, {"pawn - c8b# 4#6 11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen_.asked = 0;
        box_.PickUp(c.slot);
        TakeFromStorage(box_, bag_, 10, screen_);
        if (c.chosen >= 0) {
            ASSERT_EQ(screen_.asked, 1);
            EXPECT_EQ(screen_.askedMaximum, 10);
            EXPECT_EQ(screen_.askedInitial, 1);
            EXPECT_TRUE(box_.IsCarrying()) << "the slot stays picked up while the prompt asks";
            Answer(c.chosen);
        } else {
            EXPECT_EQ(screen_.asked, 0);
        }
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_FALSE(box_.IsCarrying());
        EXPECT_EQ(box_.TakeIndex(), -1);
        EXPECT_EQ(box_.At(c.slot - 1).hidden, 0);
    }
    // A cancelled prompt puts the slot back and sends nothing.
    box_.PickUp(4);
    TakeFromStorage(box_, bag_, 10, screen_);
    screen_.CloseNumberPromptOf(&box_);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(box_.IsCarrying());
}
