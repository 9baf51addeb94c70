// The text, description, inventory and hotkey-binding rows: which receiver each record
// reaches with which fields, the bounds every record is read within, and the skill
// description asked for again when the server's text is empty.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/hotkeybar.h"
#include "core/textconv.h"
#include "protocol/dispatchfixture.h"
#include "protocol/textinventory.h"
#include "support/tempdir.h"
#include "support/traderecords.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

// Routes text, item and binding records and compares what the bag, the skill book, the hotkey bar,
// the trade and item windows and the chat log hold afterwards. The fixture installs its own
// network client, so commands sent in answer to a record can be read back with Sent(). Bag
// contents are compared as lines of text, which shows the slot and all the listed fields at once.
// A separate test at the end calls the text copying function directly with small buffers.
class TextInventoryTest : public GameScreenDispatchTest {
protected:
    void SetUp() override {
        GameScreenDispatchTest::SetUp();
        // The global points at a member of this fixture, so whatever the handlers send lands in
        // the queue that Sent() reads.
        g_NetClient = &client_;
    }
    void TearDown() override {
        // Has to happen before the fixture is destroyed, because the global would otherwise point
        // at a client that no longer exists.
        g_NetClient = nullptr;
        GameScreenDispatchTest::TearDown();
    }
    // Takes the lines out of the queue, so a second call returns just what was sent since the
    // first. An empty result after a record means that this record sent nothing.
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        // The first two bytes of a packet stand before the command text and are dropped; the text
        // keeps its line end.
        while ((n = client_.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }
    // Family `family` in the first profession row with skill `skill` in its first place.
    void KnowSkill(int32_t family, int32_t skill) {
        // The family is added before the skill, so that the skill has a row to go into. Tests find
        // it again in entry 0 of the family's row.
        SkillFamilyRecord f;
        f.id = family;
        game_->skills.UpdateSkill(f);
        SkillRecord r;
        r.id = skill;
        r.mode = 1;
        game_->skills.SetSkillData(r);
    }
    // Message 43: id, server slot, then the item record.
    static Payload Item(int32_t id, int slot, uint32_t picture, int count, int type, int quality, int level,
                        const std::string& name) {
        // The numbers are cut to the width of their field. A type given as 0xFE is one byte and is
        // read back as -2, a count of 0xFFFF as -1. A zero byte stands between the level and the
        // name.
        Payload p;
        p.i32(id).u8(slot).i32(picture).u16(count).u8(type).u8(quality).u8(level).u8(0).text(name);
        return p;
    }
    // A bag item placed by the server.
    void Place(int32_t id, int slot, int type, const std::string& name) {
        // Picture 5, count 1, quality 1 and level 1 are fixed; Place(12, 1, 0xFE, "x") therefore
        // reads "s1 12 5 1 -2 1 1 x".
        Route(Short(MessageType::kBagItem, Item(id, slot, 5, 1, type, 1, 1, name)));
    }

    // Members are built in this order and destroyed in reverse. cwd_ needs the path of dir_, so it
    // has to come after it and go before it.
    TempDir dir_;
    ScopedCwd cwd_{dir_.path()};
    NetClient client_{std::string()};
};

}  // namespace

TEST_F(TextInventoryTest, InventoryRecordsReachTheBagWithTheirFields) {
    // Every case starts from a bag holding item 12 (type -2) in server slot 1.
    const std::string held = "s1 12 5 1 -2 1 1 x";
    // A bag line gives slot, id, picture, count, type, quality, level and name, then a cooldown if
    // there is one. Cases come in pairs around a limit: 15 bytes are enough for an item record
    // without a name, 14 leave the bag alone. Slot 0 means "find it by id", so an id not held
    // changes nothing. A cooldown goes by type, 0xFE matching the held -2, or to equipment when
    // its second byte is 1.
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        std::vector<std::string> bag;
    } cases[] = {
        {"43 placed", Short(MessageType::kBagItem, Item(5001, 3, 201, 20, 1, 2, 7, "小还丹")),
         {held, "s3 5001 201 20 1 2 7 小还丹"}},
        {"43 equipment slot, signed count and type",
         Short(MessageType::kBagItem, Item(77, 101, 0x12345678, 0xFFFF, 0xF0, 9, 255, "剑")),
         {held, "s101 77 305419896 -1 -16 9 255 剑"}},
        {"43 by id (slot 0)", Short(MessageType::kBagItem, Item(12, 0, 6, 2, 20, 1, 1, "y")), {"s1 12 6 2 20 1 1 y"}},
        {"43 by an id not held", Short(MessageType::kBagItem, Item(13, 0, 6, 2, 20, 1, 1, "y")), {held}},
        {"43 without the name's field",
         Short(MessageType::kBagItem, Payload().i32(5).u8(2).i32(2).u16(1).u8(1).u8(1).u8(1).u8(0)),
         {held, "s2 5 2 1 1 1 1 "}},
        {"43 too short", Short(MessageType::kBagItem, Payload().i32(5).u8(2).i32(2).u16(1).u8(1).u8(1).u8(1)), {held}},
        {"45 used up", Short(MessageType::kBagItemUsedUp, Payload().i32(12)), {}},
        {"45 of five bytes", Short(MessageType::kBagItemUsedUp, Payload().u16(12).u8(0)), {held}},
        {"48 type", Short(MessageType::kItemCooldown, Payload().u8(0xFE).u8(0).i32(20)), {held + " cd20"}},
        {"48 another type", Short(MessageType::kItemCooldown, Payload().u8(9).u8(0).i32(20)), {held}},
        {"48 equipment", Short(MessageType::kItemCooldown, Payload().u8(0).u8(1).i32(5)), {held, "s101 cd5"}},
        {"48 short", Short(MessageType::kItemCooldown, Payload().u8(0xFE).u8(0).u16(20)), {held}},
        {"92 swap", Short(MessageType::kBagSwap, Payload().u8(1).u8(101)), {"s101 12 5 1 -2 1 1 x"}},
        {"92 of three bytes", Short(MessageType::kBagSwap, Payload().u8(1)), {held}},
        {"78 count", Short(MessageType::kBagItemCount, Payload().i32(12).u16(7)), {"s1 12 5 7 -2 1 1 x"}},
        {"78 short", Short(MessageType::kBagItemCount, Payload().i32(12).u8(7)), {held}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases move, remove and add items, so the bag is emptied and refilled before the next
        // one.
        TheBag().Clear();
        Place(12, 1, 0xFE, "x");
        // Stops here if the start is wrong, since the expected results are built on this line.
        ASSERT_EQ(BagText(), std::vector<std::string>{held});
        Route(c.record);
        EXPECT_EQ(BagText(), c.bag);
    }
}

TEST_F(TextInventoryTest, ItemTextsGoToTheTradeThenTheBagThenTheOtherWindows) {
    Place(5001, 1, 20, "x");
    Place(25, 2, 20, "y");
    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    // Items 5001 and 25 are both in the bag and on offer, 49 is on offer alone. That separates the
    // texts the bag takes from those that go on to the item window.
    OfferOwnItem(game_->stores.trade, 0, 5001);
    OfferOwnItem(game_->stores.trade, 1, 25);
    OfferOwnItem(game_->stores.trade, 2, 49);
    ItemWnd& items = game_->windows.Get<ItemWnd>();
    Route(Short(MessageType::kItemText, Payload().i32(5001).text("恢复生命")));
    Route(Short(MessageType::kItemText, Payload().i32(25).text("a")));
    Route(Short(MessageType::kItemText, Payload().i32(49).text("b")));
    Route(Short(MessageType::kItemText, Payload().u16(1)));  // without the id
    // The trade window sees every text; the item window's page hints only what the bag
    // did not take.
    EXPECT_STREQ(trade.Description(0).Raw(), "恢复生命");
    EXPECT_STREQ(trade.Description(1).Raw(), "a");
    EXPECT_STREQ(trade.Description(2).Raw(), "b");
    // Bag indexes start at 0, so server slot 1 is index 0.
    EXPECT_STREQ(TheBag().GetItemDescription(0), "恢复生命");
    EXPECT_STREQ(TheBag().GetItemDescription(1), "a");
    // Text 25 was taken by the bag and never got to the page hints, while 49, which the bag does
    // not hold, did.
    EXPECT_STREQ(items.pageTexts[0].Raw(), "");
    EXPECT_STREQ(items.pageTexts[1].Raw(), "b");
}

TEST_F(TextInventoryTest, TextsAreCutOnCharacterBoundariesAndNeverFormats) {
    // A 31-byte name field whose last byte leads a character: the half is left out.
    std::string name = std::string(29, 'a') + "剑";  // 31 bytes
    Route(Short(MessageType::kBagItem, Item(1, 1, 1, 1, 20, 1, 1, name)));
    std::string longName = std::string(30, 'a') + "剑";  // the character straddles byte 31
    // 30 letters and a two-byte character make 32 bytes. The field has room for 31, which would
    // keep half the character, so the name ends after the letters.
    Route(Short(MessageType::kBagItem, Item(2, 2, 1, 1, 20, 1, 1, longName)));
    EXPECT_EQ(BagText(), (std::vector<std::string>{"s1 1 1 1 20 1 1 " + name, "s2 2 1 1 20 1 1 " + std::string(30, 'a')}));

    // Long descriptions keep at most 499 bytes, whole characters only.
    std::string text;
    for (int i = 0; i < 300; ++i) text += "药";
    // The text has 601 bytes, too many for a short record's length byte, so it goes in the long
    // form.
    Route(Long(LongMessageType::kItemText, Payload().i32(1).text("a" + text)));
    // One letter and 249 two-byte characters make exactly 499 bytes.
    EXPECT_EQ(std::string(TheBag().GetItemDescription(0)), "a" + text.substr(0, 498));
    // A text with format characters arrives as it is.
    Route(Short(MessageType::kItemText, Payload().i32(1).text("%s%n%d")));
    EXPECT_STREQ(TheBag().GetItemDescription(0), "%s%n%d");

    // Message 75's long text names the bag item by its first bytes; the slot keeps 29.
    Place(3, 3, 1, std::string(30, 'b'));
    Route(Long(75, Payload().u8(3).text(std::string(300, 'b'))));
    EXPECT_TRUE(game_->skills.Shortcut(2)->Empty()) << "message 75 has no long form";
    // The text has 250 letters and the bag item's name 30, so the item is found although the two
    // are not equal.
    Route(Short(MessageType::kHotkeyBinding, Payload().u8(3).text(std::string(250, 'b'))));
    EXPECT_EQ(std::string(game_->skills.Shortcut(2)->itemName), std::string(29, 'b'));
}

TEST_F(TextInventoryTest, HotkeyBindingsReachTheShortcutsAndTheHotkeyBar) {
    Place(7, 1, 20, "宠物 口粮");
    KnowSkill(2100, 2101);
    // Fills the slot of key 12 by hand, so that the empty binding sent below has something to
    // clear.
    game_->skills.Shortcut(11)->skillId = 2101;
    game_->skills.Shortcut(11)->position = 1;
    // The item's name contains a space; the binding must be matched on the whole text, not on its
    // first word.
    Route(Short(MessageType::kHotkeyBinding, Payload().u8(49).text("宠物 口粮")));
    // A text that is the number of a known skill binds the skill. Key 3 is shortcut index 2, as
    // keys count from 1.
    Route(Short(MessageType::kHotkeyBinding, Payload().u8(3).text("2101")));
    // Key 100 is no slot at all: its text is a number that the hotkey bar keeps, here 7.
    Route(Short(MessageType::kHotkeyBinding, Payload().u8(100).text("7")));
    Route(Short(MessageType::kHotkeyBinding, Payload().u8(12)));
    Route(Short(MessageType::kHotkeyBinding, Payload().u8(0).text("x")));
    // Keys up to 40 are the skill window's shortcut slots, from 41 the hotkey bar's.
    EXPECT_EQ(game_->skills.Shortcut(2)->skillId, 2101);
    EXPECT_EQ(game_->skills.Shortcut(2)->position, 1);
    EXPECT_TRUE(game_->skills.Shortcut(11)->Empty()) << "an empty text empties the slot";
    // With 41 as the bar's first key, key 49 is slot 8.
    const HotkeyBar::Slot& slot = game_->hotkeys.slots[49 - HotkeyBar::kFirstKey];
    EXPECT_EQ(slot.kind, HotkeyBar::kItem);
    EXPECT_STREQ(slot.itemName, "宠物 口粮");
    EXPECT_EQ(game_->hotkeys.serverNumber, 7);
    EXPECT_EQ(game_->hotkeys.serverNumberReceived, 1);
}

TEST_F(TextInventoryTest, AnEmptySkillTextIsAskedForAgain) {
    // Sets up two rows: family 210100 with skill 210101, and below it family 2101 without a skill.
    // The family text and the level text must each find their own row.
    KnowSkill(210100, 210101);
    SkillFamilyRecord family;
    family.id = 2101;
    game_->skills.UpdateSkill(family);
    Route(Short(MessageType::kSkillText, Payload().i32(2101)));
    // The request repeats the id from the record, so the server knows which text is still wanted.
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc skl 2101\r\n"});
    Route(Short(MessageType::kSkillText, Payload().i32(2101).text("剑法")));
    EXPECT_TRUE(Sent().empty());
    // No skill has this id, yet the text is asked for all the same, with the number written as
    // signed. The long form behaves like the short one.
    Route(Long(LongMessageType::kSkillText, Payload().i32(-5)));
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc skl -5\r\n"});
    Route(Short(MessageType::kSkillLevelText, Payload().i32(210101).text("一级")));
    const SkillRowTable& rows = game_->skills.profession;
    EXPECT_STREQ(rows.descriptions[rows.RowOf(2101)], "剑法");
    // The level text is stored with the skill, in entry 0 of its family's row, and not as the
    // family's own description.
    EXPECT_STREQ(rows.entries[rows.RowOf(210100)][0].description, "一级");
    // Without the id nothing is asked and nothing changes.
    const std::string before = SkillsText(game_->skills);
    // Two of the id's four bytes: an empty text alone would lead to a request, but without an id
    // there is nothing to ask for.
    Route(Short(MessageType::kSkillText, Payload().u16(1)));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(SkillsText(game_->skills), before);
}

TEST_F(TextInventoryTest, ShortScreenTextsReachTheGameScreen) {
    Route(Short(MessageType::kSystemNotice, Payload().text("系统公告")));
    EXPECT_EQ(PendingNotice(), "系统公告");
    EXPECT_EQ(SystemNotices(), std::vector<std::string>{"系统公告"});
    Route(Short(MessageType::kAnnouncement, Payload().text("announcement")));
    EXPECT_EQ(Announcement(), "announcement");
    Route(Short(MessageType::kChatLogText, Payload().text("chat line")));
    Route(Short(MessageType::kChatLogText, Payload().text("Ignored")));
    // Two lines were sent and one is kept: the text "Ignored" does not enter the log.
    ASSERT_EQ(ChatLog().size(), 1u);
    EXPECT_EQ(ChatLog()[0].first, "chat line");
    // The second text display is the chat log's, as a line not from a player.
    Route(Short(MessageType::kSecondTextDisplay, Payload().text("second")));
    // The 0 in the pair marks a line that no player spoke.
    EXPECT_EQ(ChatLog().back(), std::make_pair(std::string("second"), 0));
    EXPECT_EQ(SystemNotices().back(), "second");
}

TEST(CopyGbkText, KeepsWholeCharactersAndTerminates) {
    struct Case {
        std::string text;
        // `length` is the number of source bytes and `size` the room in the target, its terminator
        // included. "ab剑" has 4 bytes and needs a size of 5, so with 4 the whole character goes
        // and "ab" is left. With size 1 there is room for the terminator alone.
        size_t length, size;
        std::string expected;
    } cases[] = {
        {"abc", 3, 10, "abc"},     {"abc", 2, 10, "ab"},  {"ab剑", 4, 10, "ab剑"}, {"ab剑", 3, 10, "ab"},
        {"ab剑", 4, 4, "ab"},      {"a\0b", 3, 10, "a"},  {"", 0, 1, ""},        {"abc", 3, 1, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        // Filled with letters so that a missing terminator would show up as extra text instead of
        // passing by luck on a zeroed buffer.
        std::memset(out, 'Z', sizeof out);
        CopyGbkText(out, c.size, c.text.data(), c.length);
        EXPECT_EQ(std::string(out), c.expected) << c.text << " " << c.length << " " << c.size;
    }
    // A lead byte followed by the terminator is not a character.
    const char broken[] = {'a', static_cast<char>(0xD3), 0};
    char out[8];
    // A length of 3 takes in the zero after the lead byte. Pairing the two would swallow the
    // terminator, so the lead byte is dropped.
    CopyGbkText(out, sizeof out, broken, 3);
    EXPECT_STREQ(out, "a");
}
