// The contact records through the dispatcher: message 70 fills, sorts and colours the
// friend list (and answers the player search with 70/2), message 32 keeps the black list;
// a stranger who becomes a friend brings his lines; the lists and histories keep their
// caps; random records of both types stay in their buffers and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "engine/wcanvas.h"
#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"

namespace {

using M = MessageType;
using F = FriendMessage;

// Blank-padded, as the server pads professions and tribes.
std::string Blanked(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

struct Friend {
    int32_t id;
    std::string name;
    int notify = 0;
    int sex = 1;
    int level = 30;
    std::string profession = "刀客";
    std::string tribe = "";
};

Record FriendAdded(const Friend& f) {
    return Short(M::kFriend, Payload()
                                 .u8(F::kAddOrUpdate)
                                 .i32(f.id)
                                 .u8(0)
                                 .u8(f.notify)
                                 .u8(f.sex)
                                 .u8(7)
                                 .u16(f.level)
                                 .text(Blanked(f.profession, 6))
                                 .text(Blanked(f.tribe, 10))
                                 .field(f.name, 19));
}
Record FriendSub(F sub, int32_t id) { return Short(M::kFriend, Payload().u8(sub).i32(id)); }
Record Blacklisted(int32_t id, const std::string& name) {
    return Short(M::kBlacklist, Payload().u8(BlacklistMessage::kAdd).i32(id).field(name, 19));
}
Record Unblacklisted(int32_t id) { return Short(M::kBlacklist, Payload().u8(BlacklistMessage::kRemove).i32(id)); }

class FriendDispatch : public GameScreenDispatchTest {
protected:
    // The window with its icons, as the game screen makes it in the game folder.
    void SetUp() override {
        GameScreenDispatchTest::SetUp();
        ScopedCwd gameFolder(ZV_GAME_DIR);
        game_->windows.Get<FriendWnd>();
    }
    FriendWnd& Friends() { return game_->windows.Get<FriendWnd>(); }
    Contacts& C() { return game_->stores.contacts; }
    // The friend rows as the list shows them: "name colour icon".
    std::vector<std::string> ShownRows() {
        IconListCtrl& list = Friends().FriendList();
        std::vector<std::string> out;
        for (int i = 0; i < list.GetRowCount(); ++i) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "%06X", list.GetRowColor(i));
            out.push_back(std::string(list.GetCellText(i, 0)) + " " + colour + " " + std::to_string(list.GetRowIcon(i)));
        }
        return out;
    }
    std::vector<std::string> BlackNames() {
        std::vector<std::string> out;
        for (const BlacklistEntry& b : C().blacklist) out.emplace_back(b.name);
        return out;
    }
    void RouteAll(const std::vector<Record>& records) {
        for (const Record& r : records) Route(r);
    }
};

using Rows = std::vector<std::string>;

}  // namespace

// Each step's records leave the rows in their order, colours and icons: new friends go
// to the end grey with their notice icon; online ones sort first, marked before unmarked,
// the first row in the list's default colour; the system contact keeps its red only while
// it is the first and online.
TEST_F(FriendDispatch, FriendRecordsLeaveTheRowsInOrderAndColour) {
    const struct {
        const char* what;
        std::vector<Record> records;
        Rows rows;
    } steps[] = {
        {"a new friend with the notice on", {FriendAdded({11, "甲", 1})}, {"甲 A0A0A0 0"}},
        {"a second, not sorted in", {FriendAdded({12, "乙"})}, {"甲 A0A0A0 0", "乙 A0A0A0 -1"}},
        {"乙 online: first, the default colour", {FriendSub(F::kOnline, 12)}, {"乙 297A11 -1", "甲 A0A0A0 0"}},
        {"甲 online and marked: first, and still the default colour",
         {FriendSub(F::kOnline, 11), FriendSub(F::kMark, 11)},
         {"甲 297A11 0", "乙 297A11 -1"}},
        {"the system contact online but not first sorts as anyone",
         {FriendAdded({0, "万事通"}), FriendSub(F::kOnline, 0)},
         {"甲 297A11 0", "乙 297A11 -1", "万事通 297A11 -1"}},
        {"甲 unmarked and offline goes last", {FriendSub(F::kUnmark, 11), FriendSub(F::kOffline, 11)},
         {"乙 297A11 -1", "万事通 297A11 -1", "甲 A0A0A0 0"}},
        {"an update keeps place and colour, takes the notice off",
         {FriendAdded({11, "甲二", 0})},
         {"乙 297A11 -1", "万事通 297A11 -1", "甲二 A0A0A0 -1"}},
        {"removed", {FriendSub(F::kRemove, 12)}, {"万事通 297A11 -1", "甲二 A0A0A0 -1"}},
        {"unknown ids and sub-types change nothing",
         {FriendSub(F::kRemove, 99), FriendSub(static_cast<F>(3), 0), FriendSub(static_cast<F>(13), 0)},
         {"万事通 297A11 -1", "甲二 A0A0A0 -1"}},
        {"now first and online, the system contact is red; a marked friend below is gold",
         {FriendSub(F::kOnline, 11), FriendSub(F::kMark, 11)},
         {"万事通 FB3919 -1", "甲二 C49F00 -1"}},
    };
    EXPECT_EQ(game_->windows.Find<FindWnd>(), nullptr);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        RouteAll(s.records);
        EXPECT_EQ(ShownRows(), s.rows);
    }
    // Every record 70 makes the player search window, which takes the search's answers.
    EXPECT_NE(game_->windows.Find<FindWnd>(), nullptr);
}

TEST_F(FriendDispatch, SortingKeepsTheSelectedFriendAndDetailsFillTheCard) {
    RouteAll({FriendAdded({21, "甲"}), FriendAdded({22, "乙", 0, 2, 45, "法师", "青龙部落"})});
    Friends().SelectFriendRow(1);
    Route(FriendSub(F::kOnline, 22));
    EXPECT_EQ(Friends().SelectedFriendRow(), 0);
    EXPECT_EQ(Friends().FriendList().GetSelectedRow(), 0);
    Route(Short(M::kFriend, Payload().u8(F::kDetails).i32(22).i32(120).i32(1000).field("挚友", 9)));
    const FriendEntry* f = C().FriendAt(0);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->profession, "法师");
    EXPECT_STREQ(f->tribe, "青龙部落");
    EXPECT_EQ(f->level, 45);
    EXPECT_EQ(f->extra, 7);
    EXPECT_EQ(f->friendliness, 120);
    EXPECT_EQ(f->friendlinessBound, 1000);
    EXPECT_STREQ(f->relation, "挚友");
    TooltipContent card;
    ASSERT_EQ(Friends().TooltipFor(1, &card), TooltipAnswer::Show);
    const std::string text = card.text;
    EXPECT_NE(text.find("ID：22\n"), std::string::npos) << text;
    EXPECT_NE(text.find("性别：女\n"), std::string::npos) << text;
    EXPECT_NE(text.find("友好度：120/1000\n关系：挚友\n"), std::string::npos) << text;
    EXPECT_EQ(Friends().TooltipFor(3, &card), TooltipAnswer::None);
}

// A stranger's lines, read and unread, become the new friend's read history in their
// order; the stranger goes and the mail indicator is worked out again.
TEST_F(FriendDispatch, AStrangerWhoBecomesAFriendBringsHisLines) {
    FriendWnd& w = Friends();
    C().AddMessage(50, "路人", "早", true, social_->Chat());
    C().AddMessage(50, "路人", "在吗", false, social_->Chat());
    C().AddMessage(51, "甲", "hi", false, social_->Chat());
    ASSERT_TRUE(C().IsStranger(50));
    game_->mail.flag = 1;
    Route(FriendAdded({50, "路人"}));
    EXPECT_FALSE(C().IsStranger(50));
    ASSERT_TRUE(C().IsFriend(50));
    const FriendEntry& f = *C().FriendAt(C().FindFriendIndex(50));
    EXPECT_EQ(std::vector<std::string>(f.read.begin(), f.read.end()), (std::vector<std::string>{"早", "在吗"}));
    EXPECT_TRUE(f.unread.empty());
    EXPECT_EQ(w.StrangerList().GetRowCount(), 1);
    EXPECT_EQ(game_->mail.flag, 1);  // 甲 still has his unread line
    EXPECT_EQ(C().pendingId, 51);
}

// A friend's update (every friend answers a refresh) keeps the letter on his row while his
// lines are unread and not shown in the chat window; once read, the notice icon is back.
TEST_F(FriendDispatch, AnUpdateKeepsTheLetterOfUnreadLines) {
    FriendWnd& w = Friends();
    RouteAll({FriendAdded({41, "甲", 1}), FriendAdded({42, "乙", 0})});
    C().AddMessage(41, "甲", "在吗", false, social_->Chat());
    C().AddMessage(42, "乙", "喂", false, social_->Chat());
    RouteAll({FriendAdded({41, "甲", 1}), FriendAdded({42, "乙", 0})});
    EXPECT_EQ(ShownRows(), (Rows{"甲 A0A0A0 1", "乙 A0A0A0 1"}));
    w.SelectFriendRow(C().FindFriendIndex(41));
    w.ChatWithFriend();
    C().AddMessage(41, "甲", "还在", false, social_->Chat());  // shown: the chat window is on him
    RouteAll({FriendAdded({41, "甲", 1}), FriendAdded({42, "乙", 0})});
    EXPECT_EQ(ShownRows(), (Rows{"甲 A0A0A0 0", "乙 A0A0A0 1"}));
}

// Message 32: an added friend leaves the friends, a second addition is refused with a
// notice; 70/1 for a black-listed id takes him off the list first; 32/0 removes.
TEST_F(FriendDispatch, TheBlackListAndTheFriendsExcludeEachOther) {
    RouteAll({FriendAdded({31, "甲"}), FriendAdded({32, "乙"})});
    Route(Blacklisted(31, "甲"));
    EXPECT_FALSE(C().IsFriend(31));
    EXPECT_EQ(BlackNames(), (std::vector<std::string>{"甲"}));
    Route(Blacklisted(31, "别名"));
    EXPECT_EQ(ShownNotice(), "此人已在黑名单中!");
    EXPECT_EQ(BlackNames(), (std::vector<std::string>{"甲"}));
    Route(FriendAdded({31, "甲"}));
    EXPECT_TRUE(BlackNames().empty());
    EXPECT_TRUE(C().IsFriend(31));
    RouteAll({Blacklisted(40, "丙"), Blacklisted(41, "丁"), Unblacklisted(40), Unblacklisted(77)});
    EXPECT_EQ(BlackNames(), (std::vector<std::string>{"丁"}));
    EXPECT_EQ(Friends().BlacklistList().GetRowCount(), 1);
    Route(Short(M::kBlacklist, Payload().u8(2).i32(50).field("戊", 19)));
    EXPECT_EQ(BlackNames(), (std::vector<std::string>{"丁"}));
}

// The player's own request: refused for himself, for one already listed and once 50 are
// listed (the 50th is still asked for); the server's 32/1 is what adds.
TEST_F(FriendDispatch, TheBlackListRequestStopsAtFifty) {
    g_HeroData->heroNumber = 1001;
    RouteAll({FriendAdded({1001, "小龙"}), FriendAdded({60, "甲;乙\r\nquit"}), FriendAdded({61, "乙"})});
    FriendWnd& w = Friends();
    SentCommandLines().clear();
    w.BlacklistFriend(0);
    EXPECT_EQ(ShownNotice(), "不能把自己加入黑名单中");
    for (int k = 0; k < 49; ++k) Route(Blacklisted(100 + k, "名" + std::to_string(k)));
    HideNotice();
    w.BlacklistFriend(1);  // the 50th
    ASSERT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(SentCommandLines()[0], "black + 60 甲;乙quit\r\n");
    Route(Blacklisted(61, "乙"));
    Route(Blacklisted(60, "甲"));
    EXPECT_EQ(ShownNotice(), "");
    RouteAll({FriendAdded({62, "丙"})});
    w.BlacklistFriend(C().FindFriendIndex(62));
    EXPECT_EQ(ShownNotice(), "您的黑名单人数已经达到上限。");
    EXPECT_EQ(SentCommandLines().size(), 1u);
    w.BlacklistFriend(-1);
    w.BlacklistFriend(99);
    EXPECT_EQ(SentCommandLines().size(), 1u);
}

TEST_F(FriendDispatch, TheSearchAnswerGoesToThePlayerSearch) {
    Route(Short(M::kFriend, Payload().u8(F::kSearchResult).i32(4321).field("找到的人", 12)));
    FindWnd* find = game_->windows.Find<FindWnd>();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->foundId, 4321);
    EXPECT_STREQ(find->foundName, "找到的人");
    EXPECT_TRUE(C().friends.empty());
}

// An answer that arrives while the search is closed fills nothing the player sees when he
// opens it next: both fields and the found player start empty.
TEST_F(FriendDispatch, AnAnswerWhileTheSearchIsClosedIsGoneWhenItOpens) {
    Route(Short(M::kFriend, Payload().u8(F::kSearchResult).i32(4321).field("迟到", 12)));
    FindWnd& find = game_->windows.Get<FindWnd>();
    ASSERT_FALSE(find.IsVisible());
    for (int32_t mode : {FindWnd::kAddFriend, FindWnd::kBlacklist, FindWnd::kInvite}) {
        SCOPED_TRACE(mode);
        Route(Short(M::kFriend, Payload().u8(F::kSearchResult).i32(4321).field("迟到", 12)));
        find.OpenWithMode(mode);
        EXPECT_STREQ(find.nameBox.GetText(), "");
        EXPECT_STREQ(find.idBox.GetText(), "");
        EXPECT_EQ(find.foundId, 0);
        EXPECT_FALSE(find.CanConfirm());
        find.Show(false);
    }
}

// The friend filter's shown results name friends that the server's records take away: a
// removal (70/0), a black-listing (32/1) or another friend's record that re-sorts the list.
// The results go at once; the list is drawn and pointed at afterwards (run under ASan).
TEST_F(FriendDispatch, RecordsThatChangeTheFriendsDropTheFilteredResults) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WCanvas canvas(800, 600);
    struct Case {
        const char* what;
        Record change;
    };
    const std::vector<Case> cases = {
        {"removed by the server", FriendSub(F::kRemove, 31)},
        {"black-listed", Blacklisted(31, "甲")},
        {"another friend comes online", FriendSub(F::kOnline, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Friends().Reset(0);
        RouteAll({FriendAdded({7, "系统"}), FriendAdded({31, "甲", 0, 2, 50}), FriendAdded({32, "乙", 0, 2, 50}),
                  FriendAdded({33, "丙", 0, 1, 50})});
        FindFriendWnd& filter = game_->windows.Get<FindFriendWnd>();
        filter.Show(true);
        filter.sexFilter = 2;
        filter.Search();
        ASSERT_EQ(filter.Results(), (std::vector<int32_t>{31, 32}));
        ASSERT_EQ(filter.resultList.GetRowCount(), 2);
        Route(c.change);
        const PackedPoint row = MakePackedPoint(filter.x + filter.resultList.rect.x + 10, filter.y + filter.resultList.rect.y + 5);
        filter.OnMouseMove(0, row);
        filter.OnLButtonDown(0, row);
        filter.OnLButtonUp(0, row);
        filter.Draw(&canvas);
        EXPECT_TRUE(filter.Results().empty());
        EXPECT_EQ(filter.resultList.GetRowCount(), 0);
        filter.Show(false);
    }
    g_AppFonts = nullptr;
}

// A line is kept as its first 299 bytes; each queue keeps its newest 300 lines; past 200
// strangers the oldest without unread lines goes, or the oldest of all.
TEST_F(FriendDispatch, LinesAndStrangersStopAtTheirCaps) {
    FriendWnd& w = Friends();
    C().AddMessage(7, "甲", std::string(400, 'x').c_str(), false, social_->Chat());
    ASSERT_EQ(C().strangers.size(), 1u);
    EXPECT_EQ(C().strangers[0]->unread.front().size(), 299u);
    for (int k = 0; k < 310; ++k) {
        C().AddMessage(7, "甲", ("u" + std::to_string(k)).c_str(), false, social_->Chat());
        C().AddMessage(7, "甲", ("r" + std::to_string(k)).c_str(), true, social_->Chat());
    }
    EXPECT_EQ(C().strangers[0]->unread.size(), 300u);
    EXPECT_EQ(C().strangers[0]->read.size(), 300u);
    EXPECT_EQ(C().strangers[0]->unread.front(), "u10");
    EXPECT_EQ(C().strangers[0]->read.back(), "r309");

    // 7 has unread lines; 8 .. 206 only read ones, so the first to go is 8.
    for (int id = 8; id < 8 + 199; ++id) C().AddMessage(id, "乙", "read", true, social_->Chat());
    ASSERT_EQ(C().strangers.size(), 200u);
    w.SelectStrangerRow(5);  // stranger 12
    C().AddMessage(500, "丙", "new", false, social_->Chat());
    EXPECT_EQ(C().strangers.size(), 200u);
    EXPECT_TRUE(C().IsStranger(7));
    EXPECT_FALSE(C().IsStranger(8));
    EXPECT_TRUE(C().IsStranger(500));
    EXPECT_EQ(C().strangers[w.SelectedStrangerRow()]->id, 12);
    // With every stranger holding unread lines the oldest goes.
    for (auto& s : C().strangers) s->AddUnread("x");
    C().AddMessage(501, "丁", "new", false, social_->Chat());
    EXPECT_FALSE(C().IsStranger(7));
    EXPECT_EQ(w.StrangerList().GetRowCount(), 200);
}

// Past 200 strangers the chat window's partner and the stranger just come stay, even when
// they are the only ones without unread lines; a pending stranger who goes leaves the
// next one pending.
TEST_F(FriendDispatch, EvictionSparesThePartnerAndTheNewcomer) {
    Friends();
    C().AddMessage(1, "伙伴", "read", true, social_->Chat());
    for (int id = 2; id <= 200; ++id) C().AddMessage(id, "乙", "unread", false, social_->Chat());
    ChatWnd& chat = game_->windows.Get<ChatWnd>();
    chat.OpenWith(1, "伙伴");
    C().AddMessage(1, "伙伴", "shown", true, social_->Chat());
    ASSERT_TRUE(C().FindPendingMessage(social_->Chat()));
    ASSERT_EQ(C().pendingId, 2);
    // The newcomer's line was shown (the chat window was turned to him): he stays too.
    C().AddMessage(300, "丙", "shown", true, social_->Chat());
    EXPECT_EQ(C().strangers.size(), 200u);
    EXPECT_TRUE(C().IsStranger(1));
    EXPECT_TRUE(C().IsStranger(300));
    EXPECT_FALSE(C().IsStranger(2));
    EXPECT_EQ(C().pendingKind, FriendWnd::kPendingStranger);
    EXPECT_EQ(C().pendingId, 3);
    // With the chat window hidden its partner is still spared; no longer the newest, the
    // earlier newcomer is the oldest without unread lines.
    chat.Show(false);
    C().AddMessage(301, "丁", "new", false, social_->Chat());
    EXPECT_TRUE(C().IsStranger(1));
    EXPECT_FALSE(C().IsStranger(300));
    EXPECT_TRUE(C().IsStranger(3));
    EXPECT_EQ(C().pendingId, 3);
}

// Random records of messages 32 and 70, short and long, in buffers of exactly their size
// or less: the lists keep their invariants and every text field its terminator.
TEST_F(FriendDispatch, RandomContactRecordsStayInBounds) {
    RandomRouting run;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        const bool isLong = pick(4) == 0;
        const uint8_t type = static_cast<uint8_t>(pick(2) == 0 ? M::kBlacklist : M::kFriend);
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 300 : 60)), isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(run.rng());
        if (r.end > r.bodyAt) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(14));
        // Mostly a few ids, so that records meet the same entries.
        if (r.end >= r.bodyAt + 5 && pick(4) != 0) {
            const int32_t id = pick(6);
            std::memcpy(&r.bytes[r.bodyAt + 1], &id, 4);
        }
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, run.rng);
        FriendWnd& w = Friends();
        if (pick(50) == 0) C().AddMessage(pick(8), "路人", "line", pick(2) == 0, social_->Chat());
        for (const auto& f : C().friends) {
            ASSERT_LT(std::strlen(f->name), sizeof f->name);
            ASSERT_LT(std::strlen(f->profession), sizeof f->profession);
            ASSERT_LT(std::strlen(f->tribe), sizeof f->tribe);
            ASSERT_LT(strnlen(f->relation, sizeof f->relation), sizeof f->relation);
            ASSERT_EQ(C().FindFriendIndex(f->id), &f - &C().friends[0]) << "an id twice";
        }
        for (const BlacklistEntry& b : C().blacklist) ASSERT_LT(strnlen(b.name, sizeof b.name), sizeof b.name);
        ASSERT_EQ(w.FriendList().GetRowCount(), static_cast<int>(C().friends.size()));
        ASSERT_EQ(w.BlacklistList().GetRowCount(), static_cast<int>(C().blacklist.size()));
        if (FindWnd* find = game_->windows.Find<FindWnd>()) {
            ASSERT_LT(std::strlen(find->foundName), sizeof find->foundName);
        }
        if (pick(200) == 0) w.Reset(0);
        run.DropSent();
    }
}
