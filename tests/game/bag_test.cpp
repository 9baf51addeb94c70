// The bag model: the slots that server records fill, change, swap and use up, cooldowns
// shared by type, stack totals by name and what they tell the hotkey bar and the skill
// window's shortcut slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/hotkeybar.h"
#include "game/skillbook.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "support/screenparts.h"

namespace {

ItemRecord Record(uint32_t picture, int count, int type, const char* name, int quality = 1, int level = 1) {
    ItemRecord r;
    r.pictureId = picture;
    r.count = static_cast<int16_t>(count);
    r.type = static_cast<int8_t>(type);
    r.quality = static_cast<int8_t>(quality);
    r.requiredLevel = static_cast<uint8_t>(level);
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

class BagTest : public ::testing::Test {
protected:
    void SetUp() override {
        bag_.AttachHotkeyBar(&bar_);
        bag_.AttachSkills(&skills_);
        bar_.Attach(&bag_, nullptr, &skills_);
        SentCommandLines().clear();
    }
    // Shortcut slot k holds the item of the name from bag slot `position`.
    ShortcutSlot& HoldInShortcut(int k, const char* name, int position = 0) {
        ShortcutSlot& s = *skills_.Shortcut(k);
        std::strcpy(s.itemName, name);
        s.picture = 1;
        s.position = position;
        return s;
    }
    SkillBook skills_;
    Bag bag_;
    HotkeyBar bar_;
    TestClock clock_{100000};
};

}  // namespace

TEST_F(BagTest, ServerSlotNumbersMapToBagAndEquipmentIndices) {
    struct Case {
        int serverSlot;
        int index;  // -1: ignored
    } cases[] = {{1, 0}, {24, 23}, {96, 95}, {101, 96}, {105, 100}, {109, 104},
                 {97, -1}, {100, -1}, {110, -1}, {255, -1}, {-3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverSlot);
        EXPECT_EQ(Bag::IndexOfServerSlot(c.serverSlot), c.index);
        Bag bag;
        bag.SetItem(7, c.serverSlot, Record(3, 2, 20, "剑"));
        if (c.index < 0) {
            EXPECT_EQ(bag.Count(), 0);
            continue;
        }
        EXPECT_EQ(bag.GetItemId(c.index), 7);
        EXPECT_EQ(bag.GetItemCount(c.index), 2);
        EXPECT_STREQ(bag.GetItemName(c.index), "剑");
        // Back to the number the lines name: the slot, or the equipment number 1..9.
        EXPECT_EQ(Bag::ServerSlotOf(c.index), c.serverSlot);
        EXPECT_EQ(Bag::IsEquipPosition(c.index), c.serverSlot > 100);
        if (c.serverSlot > 100) {
            EXPECT_EQ(Bag::EquipNumberOf(c.index), c.serverSlot - 100);
        }
    }
    // Slot 0: the bag slot that holds the id; an id nobody holds changes nothing.
    bag_.SetItem(5, 4, Record(1, 1, 20, "a"));
    bag_.SetItem(5, 0, Record(9, 3, 21, "b", 4, 30));
    EXPECT_EQ(bag_.GetItemPicture(3), 9);
    EXPECT_EQ(bag_.GetItemCount(3), 3);
    EXPECT_EQ(bag_.GetItemQuality(3), 4);
    EXPECT_EQ(bag_.GetRequiredLevel(3), 30);
    bag_.SetItem(6, 0, Record(9, 3, 21, "c"));
    EXPECT_EQ(bag_.Count(), 1);
    // Out of range accessors answer their fixed values.
    EXPECT_EQ(bag_.GetItemId(105), -1);
    EXPECT_EQ(bag_.GetItemType(-1), -1);
    EXPECT_EQ(bag_.GetItemName(200), nullptr);
    EXPECT_EQ(bag_.GetQualityColour(3), 0x00FF00u);
    EXPECT_EQ(bag_.GetQualityColour(10), 0xFFFFFFu) << "an empty slot is white";
}

TEST_F(BagTest, ANewItemClearsItsDescriptionAndTakesTheCooldownOfItsType) {
    bag_.SetItem(1, 1, Record(1, 5, 3, "丹"));
    bag_.StartCooldown(3, 0, 10);
    ASSERT_EQ(bag_.GetCooldownSeconds(0), 10);
    clock_.Advance(4000);
    EXPECT_TRUE(bag_.SetDescriptionById(1, "旧的说明"));
    bag_.SetItem(2, 5, Record(1, 5, 3, "丹"));
    EXPECT_EQ(bag_.GetCooldownSeconds(4), 10);
    EXPECT_EQ(bag_.GetCooldownStart(4), bag_.GetCooldownStart(0)) << "the same remaining time";
    // A type no other slot has keeps what the slot had.
    bag_.slots[6].cooldownSeconds = 2;
    bag_.SetItem(3, 7, Record(1, 1, 40, "盾"));
    EXPECT_EQ(bag_.GetCooldownSeconds(6), 2);
    // Replacing an item empties its description.
    bag_.SetItem(1, 1, Record(1, 5, 3, "丹"));
    EXPECT_STREQ(bag_.GetItemDescription(0), "");
}

TEST_F(BagTest, CooldownsStartByTypeOrEquipmentSlotAndExpireOnTheClock) {
    bag_.SetItem(1, 1, Record(1, 1, 4, "a"));
    bag_.SetItem(2, 2, Record(1, 1, 4, "b"));
    bag_.SetItem(3, 3, Record(1, 1, 5, "c"));
    bag_.SetItem(4, 101, Record(1, 1, 20, "d"));
    bag_.SetItem(5, 102, Record(1, 1, 20, "e"));
    bag_.StartCooldown(4, 0, 5);
    EXPECT_TRUE(bag_.HasCooldown(0));
    EXPECT_TRUE(bag_.HasCooldown(1));
    EXPECT_FALSE(bag_.HasCooldown(2));
    bag_.StartCooldown(0, 1, 8);
    EXPECT_TRUE(bag_.HasCooldown(96));
    EXPECT_FALSE(bag_.HasCooldown(97));
    bag_.StartCooldown(0, 10, 8);
    bag_.StartCooldown(0, 0, 8);
    EXPECT_FALSE(bag_.HasCooldown(104));
    EXPECT_FALSE(bag_.HasCooldown(95));
    clock_.Advance(4999);
    bag_.ExpireCooldowns();
    EXPECT_TRUE(bag_.HasCooldown(0));
    clock_.Advance(1);
    bag_.ExpireCooldowns();
    EXPECT_FALSE(bag_.HasCooldown(0));
    EXPECT_FALSE(bag_.HasCooldown(1));
    EXPECT_TRUE(bag_.HasCooldown(96));
    clock_.Advance(3000);
    bag_.ExpireCooldowns();
    EXPECT_FALSE(bag_.HasCooldown(96));
}

// The frame's step ends a cooldown; the item window and the hotkey bar still show it
// through that frame (their last mask frame), the shortcut bar no longer.
TEST_F(BagTest, ACooldownEndedAtTheStepShowsThroughItsFrameOnly) {
    bag_.SetItem(1, 1, Record(1, 1, 4, "a"));
    bag_.StartCooldown(4, 0, 2);
    const uint32_t start = bag_.GetCooldownStart(0);
    int32_t seconds = 0;
    uint32_t shownStart = 0;
    bag_.ExpireCooldowns(start + 1999);
    EXPECT_TRUE(bag_.HasCooldown(0));
    ASSERT_TRUE(bag_.ShownCooldown(0, &seconds, &shownStart));
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(shownStart, start);
    bag_.ExpireCooldowns(start + 2000);
    EXPECT_FALSE(bag_.HasCooldown(0));
    seconds = 0;
    ASSERT_TRUE(bag_.ShownCooldown(0, &seconds, &shownStart)) << "the frame it ended in";
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(shownStart, start);
    EXPECT_FALSE(bag_.ShownCooldown(1, &seconds, &shownStart));
    bag_.ExpireCooldowns(start + 2033);
    EXPECT_FALSE(bag_.ShownCooldown(0, &seconds, &shownStart)) << "gone at the next step";
    // A cooldown restarted after its end shows as running again.
    bag_.ExpireCooldowns(start + 2000);
    bag_.StartCooldown(4, 0, 3);
    ASSERT_TRUE(bag_.ShownCooldown(0, &seconds, &shownStart));
    EXPECT_EQ(seconds, 3);
    bag_.Clear();
    EXPECT_FALSE(bag_.ShownCooldown(0, &seconds, &shownStart));
}

TEST_F(BagTest, StackTotalsReachTheShortcutsAndTheHotkeyBar) {
    bar_.slots[8].kind = HotkeyBar::kItem;
    std::strcpy(bar_.slots[8].itemName, "药");
    ShortcutSlot& first = HoldInShortcut(2, "药", 3);
    ShortcutSlot& second = HoldInShortcut(17, "药");
    ShortcutSlot& herb = HoldInShortcut(5, "草");
    bag_.SetItem(1, 4, Record(1, 5, 1, "药"));
    bag_.SetItem(2, 41, Record(1, 7, 1, "药"));
    EXPECT_EQ(first.count, 12) << "all 96 slots count after a placement";
    EXPECT_EQ(second.count, 12);
    EXPECT_EQ(bar_.slots[8].count, 12);
    EXPECT_EQ(bag_.TotalCountByName("药"), 12);
    EXPECT_EQ(bag_.GetStackTotal(3), 5) << "the first page only";
    // A swap recounts over the first page.
    bag_.Swap(4, 6);
    EXPECT_EQ(bag_.GetItemId(5), 1);
    EXPECT_FALSE(bag_.HasItem(3));
    EXPECT_EQ(first.count, 5) << "the first shortcut of the name alone";
    EXPECT_EQ(second.count, 12);
    EXPECT_EQ(first.position, 5) << "the shortcut follows its bag slot";
    EXPECT_EQ(bar_.slots[8].count, 5);
    // A stack of 0 counts as 1 in the totals.
    bag_.SetItem(3, 6, Record(1, 0, 1, "药"));
    EXPECT_EQ(bag_.GetStackTotal(5), 0) << "a slot with no count has no total";
    bag_.SetItem(3, 7, Record(1, 0, 1, "药"));
    EXPECT_EQ(bag_.GetStackTotal(5), 0);
    bag_.SetItem(1, 6, Record(1, 5, 1, "药"));
    EXPECT_EQ(bag_.GetStackTotal(5), 6);
    // Types of 10 and above are not totalled.
    bag_.SetItem(9, 9, Record(1, 3, 10, "草"));
    EXPECT_EQ(herb.count, 0);
    // Equipment is not totalled.
    const int32_t before = first.count;
    bag_.SetItem(10, 101, Record(1, 3, 1, "药"));
    EXPECT_EQ(first.count, before);
    EXPECT_TRUE(SentCommandLines().empty()) << "counts are not told to the server";
}

TEST_F(BagTest, CountMessagesUpdateTheItemAndItsTotals) {
    bag_.SetItem(1, 2, Record(1, 5, 1, "药"));
    bag_.SetItem(2, 50, Record(1, 7, 1, "药"));
    ShortcutSlot& shortcut = HoldInShortcut(0, "药");
    bag_.SetCountById(1, 3);
    EXPECT_EQ(bag_.GetItemCount(1), 3);
    EXPECT_EQ(shortcut.count, 10);
    // Past the first page only the count changes.
    bag_.SetCountById(2, 1);
    EXPECT_EQ(bag_.GetItemCount(49), 1);
    EXPECT_EQ(shortcut.count, 10);
    bag_.SetCountById(99, 1);
    EXPECT_EQ(bag_.Count(), 2);
}

TEST_F(BagTest, UsedUpItemsEmptyTheirSlotAndTellTheShortcuts) {
    ShortcutSlot& shortcut = HoldInShortcut(3, "药");
    bar_.slots[9].kind = HotkeyBar::kItem;
    std::strcpy(bar_.slots[9].itemName, "药");
    bag_.SetItem(1, 2, Record(7, 5, 1, "药"));
    bag_.SetItem(2, 40, Record(7, 4, 1, "药"));
    bag_.StartCooldown(1, 0, 30);
    bag_.ItemUsedUp(1);
    EXPECT_EQ(shortcut.count, 4) << "the shortcut shows the stack left";
    EXPECT_TRUE(shortcut.HoldsItem());
    EXPECT_TRUE(ShownNotice().empty()) << "a stack is left";
    EXPECT_FALSE(bag_.HasItem(1));
    EXPECT_STREQ(bag_.GetItemName(1), "");
    EXPECT_EQ(bag_.GetItemType(1), 0);
    EXPECT_EQ(bag_.GetItemCount(1), 5) << "the count stays until the slot is filled";
    EXPECT_EQ(bag_.GetItemPicture(1), 7);
    EXPECT_TRUE(bag_.HasCooldown(1));
    EXPECT_EQ(bar_.slots[9].count, 4);
    // The last stack: the shortcut empties and the player is told.
    bag_.ItemUsedUp(2);
    ASSERT_FALSE(ShownNotice().empty());
    EXPECT_EQ(ShownNotice(), "你的\x1bY药\x1bN用完了");
    EXPECT_EQ(bar_.slots[9].kind, HotkeyBar::kEmpty);
    EXPECT_TRUE(shortcut.Empty());
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 4 0\r\n", "key 50 0\r\n"}));
    // Ids nobody holds change nothing.
    HoldInShortcut(3, "药").count = 9;
    SentCommandLines().clear();
    bag_.ItemUsedUp(77);
    bag_.ItemUsedUp(0);
    EXPECT_EQ(shortcut.count, 9);
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(BagTest, SwapsExchangeEverythingAndIgnoreBadSlots) {
    bag_.SetItem(1, 1, Record(11, 2, 20, "甲", 3, 9));
    bag_.SetDescriptionById(1, "说明");
    bag_.SetSlotLocked(0, 0);
    bag_.SetItem(2, 105, Record(12, 1, 21, "乙"));
    bag_.Swap(1, 105);
    EXPECT_EQ(bag_.GetItemId(100), 1);
    EXPECT_STREQ(bag_.GetItemDescription(100), "说明");
    EXPECT_EQ(bag_.slots[100].flags, 1);
    EXPECT_EQ(bag_.GetRequiredLevel(100), 9);
    EXPECT_EQ(bag_.GetItemId(0), 2);
    for (auto [a, b] : {std::pair{0, 1}, {97, 1}, {1, 110}}) {
        bag_.Swap(a, b);
        EXPECT_EQ(bag_.GetItemId(100), 1);
        EXPECT_EQ(bag_.GetItemId(0), 2);
    }
    // A swap with itself changes nothing but recounts.
    bag_.SetItem(3, 3, Record(1, 4, 1, "丹"));
    ShortcutSlot& pill = HoldInShortcut(0, "丹");
    bag_.Swap(3, 3);
    EXPECT_EQ(bag_.GetItemId(2), 3);
    EXPECT_EQ(pill.count, 4);
    // The stall mark: 0 sets it, 1 clears it, others nothing.
    bag_.SetSlotLocked(2, 0);
    bag_.SetSlotLocked(2, 5);
    EXPECT_EQ(bag_.slots[2].flags, 1);
    bag_.SetSlotLocked(2, 1);
    EXPECT_EQ(bag_.slots[2].flags, 0);
    bag_.Clear();
    EXPECT_EQ(bag_.Count(), 0);
    EXPECT_EQ(bag_.carriedSlot, -1);
}
