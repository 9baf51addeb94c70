// The contacts: friend records read from their bytes, a stranger who becomes a friend, the
// strangers' bound with the chat partner spared, and the stranger black-listed locally.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/contacts.h"
#include "net/recordreader.h"

namespace {

// A 70/1 payload from the byte after the id: unread, notify, sex, extra, level, then the
// two blank-padded fields and the name.
std::vector<uint8_t> Payload(const std::string& profession, const std::string& tribe, const std::string& name) {
    std::vector<uint8_t> p = {0, 1, 2, 7, 0x2C, 0x01};
    std::string prof = profession, tr = tribe, n = name;
    prof.resize(6, ' ');
    tr.resize(10, ' ');
    n.resize(19, '\0');
    p.insert(p.end(), prof.begin(), prof.end());
    p.insert(p.end(), tr.begin(), tr.end());
    p.insert(p.end(), n.begin(), n.end());
    return p;
}

FriendRecord Record(int32_t id, const std::string& name) {
    const std::vector<uint8_t> p = Payload("刀客", "", name);
    return ReadFriendRecord(id, RecordReader(p.data(), p.size()));
}

}  // namespace

TEST(ContactsTest, FriendRecordsReadTheirFieldsAndDropControlBytes) {
    struct Case {
        const char* what;
        std::string profession, tribe, name;
        size_t cut;  // bytes of the payload received, 0 for all
        const char *wantProfession, *wantTribe, *wantName;
    };
    const Case cases[] = {
        {"whole", "刀客", "青龙", "小明", 0, "刀客", "青龙", "小明"},
        {"blank ends a field", "ab cd", "x y", "名", 0, "ab", "x", "名"},
        {"control bytes go", "a\tb", "t\nr", "n\x01m\x1F", 0, "ab", "tr", "nm"},
        {"a long name keeps 19 bytes", "", "", std::string(30, 'z'), 0, "", "", "zzzzzzzzzzzzzzzzzzz"},
        {"cut inside the tribe", "刀客", "青龙帮", "小明", 15, "刀客", "青", ""},
        {"cut before the fields", "刀客", "青龙", "小明", 3, "", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> p = Payload(c.profession, c.tribe, c.name);
        const FriendRecord f = ReadFriendRecord(9, RecordReader(p.data(), c.cut != 0 ? c.cut : p.size()));
        EXPECT_EQ(f.id, 9) << c.what;
        EXPECT_STREQ(f.profession, c.wantProfession) << c.what;
        EXPECT_STREQ(f.tribe, c.wantTribe) << c.what;
        EXPECT_STREQ(f.name, c.wantName) << c.what;
        if (c.cut == 0) {
            EXPECT_EQ(f.notify, 1) << c.what;
            EXPECT_EQ(f.sex, 2) << c.what;
            EXPECT_EQ(f.level, 300) << c.what;
        }
    }
}

// A stranger who becomes a friend brings his lines along, all read; the friend's row
// shows the message icon only while the chat window does not show him.
TEST(ContactsTest, AStrangerWhoBecomesAFriendBringsHisLinesRead) {
    Contacts c;
    const ChatView hidden;
    c.AddMessage(5, "路人", "早", true, hidden);
    c.AddMessage(5, "路人", "在吗", false, hidden);
    ASSERT_TRUE(c.IsStranger(5));
    const uint32_t revision = c.Revision();
    EXPECT_TRUE(c.AddOrUpdateFriend(Record(5, "路人"), hidden));
    EXPECT_NE(c.Revision(), revision);
    EXPECT_FALSE(c.IsStranger(5));
    const FriendEntry* f = c.FriendAt(c.FindFriendIndex(5));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::vector<std::string>(f->read.begin(), f->read.end()), (std::vector<std::string>{"早", "在吗"}));
    EXPECT_TRUE(f->unread.empty());
    EXPECT_EQ(f->rowIcon, Contacts::kNoticeIcon);
    // An update is no new friend; an unread line keeps the letter unless the chat shows him.
    EXPECT_FALSE(c.AddOrUpdateFriend(Record(5, "路人"), hidden));
    c.AddMessage(5, "路人", "喂", false, hidden);
    EXPECT_EQ(c.FriendAt(0)->rowIcon, Contacts::kMessageIcon);
    c.AddOrUpdateFriend(Record(5, "路人"), ChatView{5, true});
    EXPECT_EQ(c.FriendAt(0)->rowIcon, Contacts::kNoticeIcon);
    EXPECT_FALSE(c.FindPendingMessage(ChatView{5, true}));
    EXPECT_TRUE(c.FindPendingMessage(ChatView{5, false}));
    EXPECT_EQ(c.pendingKind, Contacts::kPendingFriend);
    c.MarkAllRead(*c.FriendAt(0));
    EXPECT_FALSE(c.FindPendingMessage(hidden));
}

// Past the bound the oldest stranger without unread lines goes; the chat partner and the
// newest never do, and a pending stranger who goes hands the mark on.
TEST(ContactsTest, TheStrangersBoundSparesTheChatPartner) {
    Contacts c;
    const ChatView partner{1, false};
    c.AddMessage(1, "伙伴", "read", true, partner);
    for (int32_t id = 2; id <= static_cast<int32_t>(Contacts::kStrangerLimit); ++id)
        c.AddMessage(id, "乙", "unread", false, partner);
    ASSERT_TRUE(c.FindPendingMessage(partner));
    ASSERT_EQ(c.pendingId, 2);
    c.AddMessage(300, "丙", "new", false, partner);
    EXPECT_EQ(c.strangers.size(), Contacts::kStrangerLimit);
    EXPECT_TRUE(c.IsStranger(1));
    EXPECT_TRUE(c.IsStranger(300));
    EXPECT_FALSE(c.IsStranger(2));
    EXPECT_EQ(c.pendingKind, Contacts::kPendingStranger);
    EXPECT_EQ(c.pendingId, 3);
}

// A stranger black-listed from his list: kept only here, past the player's limit, and off
// the friends and the strangers; once listed he is not listed twice.
TEST(ContactsTest, AStrangerIsBlackListedLocally) {
    Contacts c;
    for (int32_t k = 0; k < Contacts::kBlacklistLimit + 5; ++k) c.blacklist.push_back({100 + k, "名"});
    c.AddMessage(7, "过客", "嗨", false, ChatView{});
    c.AddMessage(100, "名", "又来", false, ChatView{});
    c.BlacklistStranger(c.FindStrangerIndex(7));
    EXPECT_FALSE(c.IsStranger(7));
    EXPECT_TRUE(c.IsBlacklisted(7));
    EXPECT_STREQ(c.blacklist.back().name, "过客");
    const size_t listed = c.blacklist.size();
    c.BlacklistStranger(c.FindStrangerIndex(100));
    EXPECT_EQ(c.blacklist.size(), listed);
    EXPECT_TRUE(c.strangers.empty());
    c.BlacklistStranger(0);  // nobody there
    EXPECT_EQ(c.blacklist.size(), listed);
}
