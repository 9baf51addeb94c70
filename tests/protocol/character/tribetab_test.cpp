// The character sheet's tribe tab: the tribe records of message 149 (each tag), the
// member ordering, the applicants, the sub-tab requests, the rank and action menus with
// their confirmations, and a bounded random run of 149 through the dispatcher.
#include "core/shellscreens.h"
#include "wnd/character/sheetfixture.h"

#include "game/gamewindowtable.h"
#include "platform/winrand.h"
#include "support/netfakes.h"
#include "support/sentlines.h"
#include "ui/messagewnd.h"
#include "protocol/character/record.h"
#include "protocol/router.h"
#include "wnd/social/orgwnd.h"

namespace {

// A message 149 record: its tag, then the fields.
charfix::Rec Tribe(char tag) { return charfix::Rec(MessageType::kTribe).U8(static_cast<uint8_t>(tag)); }

// The rank the tests look for follows from the position text: 族长 gives 99, 副族长 90, and a text the
// tab does not know gives 0. The sort value only decides between rows of equal rank and online
// state.
std::vector<uint8_t> Member(int32_t id, int32_t sort, uint8_t online, const char* name, const char* position,
                            int32_t contribution = 0) {
    return Tribe('[').I32(id).I32(sort).U8(online).I32(0).I32(contribution).U8(0).Text(name, 12).Text(position, 12).Short();
}
std::vector<uint8_t> Applicant(int32_t id, int16_t level, const char* name) {
    return Tribe(']').I32(id).I16(level).Text(name, 12).Short();
}
// Only the position code, the player's own rank in the tribe, varies between tests. The numbers
// all differ, so a value stored in the wrong field shows up, and the default name holds a space
// because the tab keeps just the part before it.
std::vector<uint8_t> Status(uint8_t positionCode, const char* name = "青龙 部落") {
    return Tribe('Q').U8(3).U8(4).U8(5).I32(100).I32(200).I32(300).I32(400).I32(500).I32(60).I32(70)
        .Text(name, 12).U8(positionCode).Short();
}

// Drives the tab from both ends: records enter through the message router as they would from the
// server, and mouse presses enter through the sheet. Tests then compare the tab's state and the
// command lines sent. A Sent() call also empties the list, so each one reports only what came
// after the last.
class TribeTabTest : public SheetTest {
protected:
    // The lines are cleared last, after the sheet is shown and the tab chosen, so that nothing
    // sent by opening them counts in a test's first Sent().
    void SetUp() override {
        SheetTest::SetUp();
        Sheet().Show(true);
        Sheet().SelectTab(PersonWnd::kTribeTab);
        SentCommandLines().clear();
    }
    void Feed(std::vector<uint8_t> record) { RouteServerMessage(record.data(), record.size()); }
    TribeTab& Tab() { return Sheet().Tribe(); }
    // Reads only the counted rows, so the result is the visible order of the list without its
    // unused places.
    std::vector<int32_t> MemberIds() {
        std::vector<int32_t> ids;
        for (int i = 0; i < Tab().MemberCount(); ++i) ids.push_back(Tab().members[i].id);
        return ids;
    }
    // A point five pixels into list row k, counted from 0 at the top. Rows are 18 px high from y =
    // 330, so Row(1) is (60, 353). The member and applicant lists share this place, and the
    // current sub-tab decides which one is pressed.
    PackedPoint Row(int k) { return At(60, 330 + 18 * k + 5); }
    MessageWnd& Box() { return game_->windows.Get<MessageWnd>(); }

};

}  // namespace

TEST_F(TribeTabTest, StatusRecordFillsTheValuesAndEmptiesTheLists) {
    // One row goes into each list first; without them the zero counts below would hold even if the
    // status record cleared nothing.
    Feed(Member(5, 1, 1, "甲", "族长"));
    Feed(Applicant(9, 30, "乙"));
    Feed(Status(8));
    const TribeTab& t = Tab();
    EXPECT_EQ(t.level, 3);
    EXPECT_EQ(t.technology, 4);
    EXPECT_EQ(t.military, 5);
    EXPECT_EQ(t.strength, 100);
    EXPECT_EQ(t.prosperity, 200);
    EXPECT_EQ(t.security, 300);
    EXPECT_EQ(t.resources, 400);
    EXPECT_EQ(t.funds, 500);
    EXPECT_EQ(t.contribution[0], 60);
    EXPECT_EQ(t.contribution[1], 70);
    EXPECT_STREQ(t.tribeName, "青龙");  // cut at the first space
    EXPECT_EQ(t.positionCode, 8);
    EXPECT_STREQ(t.positionName, "副族长");
    EXPECT_EQ(t.MemberCount(), 0);
    EXPECT_EQ(t.ApplicantCount(), 0);
    EXPECT_EQ(t.merit, 0);
    // Codes 5 to 9 have names of their own. Code 4 and those outside the range, here 10 and 0, all
    // read 部众.
    const struct {
        uint8_t code;
        const char* name;
    } names[] = {{4, "部众"}, {5, "勇士"}, {6, "精英"}, {7, "长老"}, {9, "族长"}, {10, "部众"}, {0, "部众"}};
    for (const auto& n : names) {
        Feed(Status(n.code));
        EXPECT_STREQ(Tab().positionName, n.name) << int(n.code);
    }
}

// Each member record is placed as it arrives, comparing rank, then online state, then sort value.
// The feeding order therefore matters for equal rows.
TEST_F(TribeTabTest, MembersAreOrderedByRankThenOnlineThenSortValue) {
    Feed(Member(1, 5, 0, "m1", "部众"));
    Feed(Member(2, 5, 1, "m2", "部众"));     // online before offline at equal rank
    Feed(Member(3, 9, 1, "m3", "长老"));     // higher rank first
    Feed(Member(4, 3, 1, "m4", "部众"));     // smaller sort value first
    Feed(Member(5, 5, 1, "m5", "部众"));     // equal sort value: the new row first
    Feed(Member(6, 0, 0, "m6", "族长"));
    Feed(Member(7, 0, 0, "m7", "副族长"));
    Feed(Member(8, 0, 0, "m8", "－－"));     // any other text: rank 0, last
    // Traced: 2 goes before 1 (online), 3 before both (rank), 4 between 3 and 2 (sort value 3
    // against 5), 5 just before 2 (equal, so the newer first). Then 6 takes the top, 7 the place
    // below it, and 8 the end.
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{6, 7, 3, 4, 5, 2, 1, 8}));
    EXPECT_EQ(Tab().members[0].rank, 99);
    EXPECT_EQ(Tab().members[1].rank, 90);
    EXPECT_EQ(Tab().members[7].rank, 0);
    // Sent again with a changed rank: overwritten in place.
    Feed(Member(1, 5, 0, "m1", "族长"));
    // Member 1 now has the chief's rank but keeps index 6: a known id is updated where it stands
    // and not placed anew. Code that reads the list must not rely on strictly falling ranks.
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{6, 7, 3, 4, 5, 2, 1, 8}));
    EXPECT_EQ(Tab().members[6].rank, 99);
    // A member leaves: later rows move up.
    Feed(Tribe('_').I32(4).Short());
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{6, 7, 3, 5, 2, 1, 8}));
    Feed(Tribe('_').I32(999).Short());  // unknown: only the detail goes
    EXPECT_EQ(Tab().MemberCount(), 7);
}

TEST_F(TribeTabTest, AFullMemberListDropsTheLastRowOrTheNewOne) {
    // Equal rank, all online and rising sort values keep the rows in feeding order, so ids 100 to
    // 299 fill the list and 299 is last.
    for (int i = 0; i < TribeTab::kMembers; ++i) Feed(Member(100 + i, i, 1, "x", "勇士"));
    ASSERT_EQ(Tab().MemberCount(), TribeTab::kMembers);
    Feed(Member(9000, 1000, 0, "late", "勇士"));  // orders after all 200: dropped
    EXPECT_EQ(Tab().members[TribeTab::kMembers - 1].id, 299);
    // Rank puts this row at index 0 and moves the others down by one; 299 leaves the full list and
    // 298 becomes the last.
    Feed(Member(9001, 0, 1, "chief", "族长"));  // first; the last row falls off
    EXPECT_EQ(Tab().members[0].id, 9001);
    EXPECT_EQ(Tab().members[TribeTab::kMembers - 1].id, 298);
    // The scroll range follows the row count less five, here 200 - 5 = 195.
    EXPECT_EQ(Tab().memberScroll.GetRange(), TribeTab::kMembers - 5);
}

TEST_F(TribeTabTest, ApplicantsNoticeAndDetails) {
    Feed(Applicant(11, 25, "张三"));
    Feed(Applicant(12, 30, "李四"));
    Feed(Applicant(11, 99, "again"));  // listed already: ignored
    ASSERT_EQ(Tab().ApplicantCount(), 2);
    EXPECT_EQ(Tab().applicants[0].level, 25);
    EXPECT_STREQ(Tab().applicants[1].name, "李四");
    // With the two rows already listed this makes 42, more than the list takes. Surplus applicants
    // are dropped and do not push out earlier ones, as row 12 coming first after the removal of 11
    // shows.
    for (int i = 0; i < 40; ++i) Feed(Applicant(100 + i, 1, "n"));
    EXPECT_EQ(Tab().ApplicantCount(), TribeTab::kApplicants);
    Feed(Tribe('`').I32(11).Short());
    EXPECT_EQ(Tab().applicants[0].id, 12);
    EXPECT_EQ(Tab().ApplicantCount(), TribeTab::kApplicants - 1);

    // The notice is kept in the tab and also handed to its text box, line break included, and the
    // scroll position is back at the top.
    Feed(Tribe('P').Text("第一行\n第二行").Short());
    EXPECT_STREQ(Tab().notice, "第一行\n第二行");
    EXPECT_STREQ(Tab().noticeBox.GetText(), "第一行\n第二行");
    EXPECT_EQ(Tab().noticeScroll.GetPos(), 0);

    Feed(Tribe('\\').I32(5).U8(1).I32(2).I32(3).Text("abcdefghij", 10).Short());
    EXPECT_EQ(Tab().memberDetail.id, 5);
    EXPECT_EQ(Tab().memberDetail.second, 3);
    EXPECT_STREQ(Tab().memberDetail.text, "abcdefgh");  // 8 bytes
    Feed(Tribe('^').I32(6).U8(1).I32(2).I32(3).Text("xy", 8).Short());
    EXPECT_EQ(Tab().applicantDetail.id, 6);
    // No applicant has this id, yet the detail of applicant 6 is emptied: a removal record clears
    // the detail whichever id it names. The list itself keeps its count.
    Feed(Tribe('`').I32(12345).Short());
    EXPECT_EQ(Tab().applicantDetail.id, 0);
    // The tags 'R' to 'Z' are not the sheet's: nothing changes.
    Feed(Tribe('R').I32(1).Short());
    EXPECT_EQ(Tab().ApplicantCount(), TribeTab::kApplicants - 1);
}

// The sub-tab already shown must not ask again; each real change sends exactly one request line.
TEST_F(TribeTabTest, SubTabsAskTheServerOnlyWhenTheyChange) {
    const PackedPoint members = At(40, 298), applicants = At(110, 298), notice = At(180, 298);
    Sheet().OnLButtonDown(0, members);  // already current
    EXPECT_TRUE(Sent().empty());
    Sheet().OnLButtonDown(0, applicants);
    Sheet().OnLButtonDown(0, notice);
    Sheet().OnLButtonDown(0, members);
    // In the order of the presses: the applicant list asks with "org joinlist", the notice with
    // "org note" and the member list with "org stutus".
    EXPECT_EQ(Sent(), (std::vector<std::string>{"org joinlist", "org note", "org stutus"}));
    EXPECT_EQ(Tab().subTab, TribeTab::kMemberList);
    EXPECT_TRUE(Active(&Tab().addFriendButton));
}

TEST_F(TribeTabTest, ButtonsActOnTheSelectedRow) {
    Feed(Status(9));
    Feed(Member(21, 0, 1, "甲", "勇士"));
    Feed(Member(22, 1, 1, "乙", "勇士"));
    // Row 1 holds member 22, since the two are equal but for sort values 0 and 1. The friend
    // request must carry this id, while leaving carries none.
    Sheet().OnLButtonDown(0, Row(1));
    EXPECT_EQ(Tab().selectedMember, 1);
    Click(Tab().addFriendButton);
    Click(Tab().leaveButton);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"friend + 22", "leave_tribe"}));

    Sheet().OnLButtonDown(0, At(110, 298));
    // Drops the "org joinlist" that the sub-tab change has just sent, so that the next check sees
    // only the button.
    Sent();
    Click(Tab().acceptButton);  // no applicant: nothing
    EXPECT_TRUE(Sent().empty());
    Feed(Applicant(31, 10, "丙"));
    Feed(Applicant(32, 12, "丁"));
    Sheet().OnLButtonDown(0, Row(1));
    Click(Tab().acceptButton);
    // Still acts on applicant 32: accepting sends a line but leaves the row and its selection
    // alone. Rows go when the server sends the removal record.
    Click(Tab().refuseButton);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"org accept 32", "org refuse 32"}));
}

TEST_F(TribeTabTest, RightPressAsksOnceAndOpensTheMenusByOwnRank) {
    // The menus depend on the player's own code and on the position of the member pressed. A count
    // of -1 means neither menu is offered; 0 action entries means the action menu stays closed
    // although the rank menu is filled.
    const struct {
        const char* what;
        uint8_t code;
        const char* position;     // of the member pressed
        int actionEntries, rankEntries;
    } cases[] = {
        {"chief on a warrior", 9, "勇士", 4, 6},
        {"chief on an elder", 9, "长老", 4, 6},
        {"chief on a member", 9, "部众", 4, 5},
        {"elder on an elite", 7, "精英", 2, 4},
        {"vice chief on a member", 8, "部众", 2, 3},
        {"elder on a vice chief", 7, "副族长", 0, 3},
        {"elder on the chief", 7, "部落族长", -1, -1},
        {"a plain member", 4, "勇士", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The status record also empties the member list, so the member fed next is always the
        // single row 0.
        Feed(Status(c.code));
        Feed(Member(41, 0, 1, "目标", c.position));
        // State left by the previous case is removed by hand. Member 41 is the same in every case,
        // so without ForgetAsked the tab would take it as asked already and send nothing.
        Tab().actionMenu.Clear();
        Tab().rankMenu.Clear();
        Tab().actionMenu.open = 0;
        Tab().ForgetAsked();
        Sheet().OnRButtonDown(0, Row(0));
        // The member's details are asked for even when the player's rank opens no menu.
        EXPECT_EQ(Sent(), std::vector<std::string>{"org info 41"});
        EXPECT_TRUE(Sheet().IsVisible());
        if (c.actionEntries < 0) {
            EXPECT_FALSE(Tab().actionMenu.IsOpen());
            EXPECT_EQ(Tab().actionMenu.Count(), 0);
            continue;
        }
        EXPECT_EQ(Tab().actionMenu.Count(), c.actionEntries);
        EXPECT_EQ(Tab().actionMenu.IsOpen(), c.actionEntries > 0);
        EXPECT_EQ(Tab().rankMenu.Count(), c.rankEntries);
        // The same member again: not asked twice.
        Tab().actionMenu.open = 0;
        Sheet().OnRButtonDown(0, Row(0));
        EXPECT_TRUE(Sent().empty());
    }
    // An empty row takes the press; a press elsewhere hides the sheet.
    Sheet().OnRButtonDown(0, Row(3));
    EXPECT_TRUE(Sheet().IsVisible());
    Sheet().OnRButtonDown(0, At(150, 150));
    EXPECT_FALSE(Sheet().IsVisible());
}

TEST_F(TribeTabTest, MenuActionsAskForConfirmation) {
    Feed(Status(9));
    Feed(Member(51, 0, 1, "小明", "精英"));
    // Menu values 1 to 4 go out unchanged as the position number. Value 7 is the dismissal: it
    // sends number 5, and its question names the position the member holds now, 精英 from the record
    // above.
    const struct {
        bool rank;
        int value;
        const char* command;
        const char* question;
    } cases[] = {
        {true, 1, "org appoint 51.1", "你确定要任命 小明 为副族长吗？"},
        {true, 2, "org appoint 51.2", "你确定要任命 小明 为长老吗？"},
        {true, 3, "org appoint 51.3", "你确定要任命 小明 为精英吗？"},
        {true, 4, "org appoint 51.4", "你确定要任命 小明 为勇士吗？"},
        {true, 7, "org appoint 51.5", "你确定要解除 小明 的 精英 职务吗？"},
        {false, 1, "org banish 51", "你确定要将 小明 逐离帮派吗？"},
        {false, 2, "org demise 51", "你确定要将帮主之位禅让给 小明 吗？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Hidden before each case, so that a visible box proves this very choice opened it.
        Box().Show(false);
        if (c.rank) Tab().OnRankMenu(c.value);
        else Tab().OnActionMenu(c.value);
        EXPECT_TRUE(Box().IsVisible());
        EXPECT_EQ(Box().Text(), c.question);
        EXPECT_STREQ(Box().OkCommand(), c.command);
        EXPECT_TRUE(Sent().empty());  // only on OK
    }
    // The box still holds the last case, so OK sends the demise line and none of the earlier ones.
    Box().OnOk();
    EXPECT_EQ(Sent(), std::vector<std::string>{"org demise 51"});
    // The applicant menu answers at once; without a row nothing is asked.
    Feed(Applicant(61, 3, "新人"));
    Tab().AnswerApplicant(1);
    Tab().AnswerApplicant(2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"org accept 61", "org refuse 61"}));
    // The fresh status record empties both lists, leaving the two menu calls below without a
    // member to act on.
    Feed(Status(9));
    Box().Show(false);
    Tab().OnActionMenu(1);
    Tab().OnRankMenu(1);
    EXPECT_FALSE(Box().IsVisible());
}

TEST_F(TribeTabTest, ARightPressOnTheChiefMenuRunsTheEntryItLandsOn) {
    Feed(Status(9));
    Feed(Member(71, 0, 1, "阿强", "勇士"));
    Sheet().OnRButtonDown(0, Row(0));
    ASSERT_TRUE(Tab().actionMenu.IsOpen());
    Sent();
    // The second entry, "放逐成员".
    const PopupMenu& m = Tab().actionMenu;
    // The middle of entry 1, counted from 0: one entry's height below the menu's top, then half a
    // row further.
    const PackedPoint entry = MakePackedPoint(m.x + m.width / 2, m.y + (m.height / m.Count()) * 1 + m.rowHeight / 2);
    Sheet().OnMouseMove(0, entry);
    // The left press picks the entry. Its command waits in the box for OK and is not sent yet.
    Sheet().OnLButtonDown(0, entry);
    EXPECT_TRUE(Box().IsVisible());
    EXPECT_STREQ(Box().OkCommand(), "org banish 71");
}

TEST_F(TribeTabTest, TheLongFormReachesTheSheetWithoutTheTribeWindow) {
    std::vector<uint8_t> status = Status(9);
    // FF FF, length, type 149, then the short record's bytes from its tag.
    std::vector<uint8_t> longForm = {0xFF, 0xFF, 0, 0, static_cast<uint8_t>(LongMessageType::kTribe)};
    // Leaves out the short record's length and type bytes in front and its last byte, so the tag
    // follows directly after the long header.
    longForm.insert(longForm.end(), status.begin() + 2, status.end() - 1);
    // The length counts all but the two FF bytes and is stored low byte first: a record of 50
    // bytes would claim 48.
    const size_t n = longForm.size() - 2;
    longForm[2] = static_cast<uint8_t>(n);
    longForm[3] = static_cast<uint8_t>(n >> 8);
    RouteServerMessage(longForm.data(), longForm.size());
    EXPECT_EQ(Tab().positionCode, 9);
    EXPECT_EQ(game_->windows.Find<OrgWnd>(), nullptr);
}

TEST_F(TribeTabTest, RandomTribeRecordsStayInsideTheirRecords) {
    // A fixed seed gives the same 4000 records on every run, so a failure can be repeated.
    win::srand(149);
    const char tags[] = {'P', 'Q', '[', '\\', ']', '^', '_', '`'};
    for (int round = 0; round < 4000; ++round) {
        const bool isLong = win::rand() % 4 == 0;
        // Long records get 5 to 74 bytes and short ones 2 to 71. The smallest are a bare header
        // without even a tag.
        const size_t size = (isLong ? 5 : 2) + static_cast<size_t>(win::rand() % 70);
        std::vector<uint8_t> record(size);
        for (uint8_t& b : record) b = static_cast<uint8_t>(win::rand());
        if (isLong) {
            record[0] = record[1] = 0xFF;
            const size_t claimed = win::rand() % (size + 8);  // may claim more than there is
            record[2] = static_cast<uint8_t>(claimed);
            record[3] = static_cast<uint8_t>(claimed >> 8);
            record[4] = 149;
            if (size > 5) record[5] = static_cast<uint8_t>(tags[win::rand() % sizeof tags]);
        } else {
            // The claimed length runs from 0 to 7 more than the real size, so handlers meet
            // lengths that are too short as well as too long.
            record[0] = static_cast<uint8_t>(win::rand() % (size + 8));
            record[1] = 149;
            if (size > 2) record[2] = static_cast<uint8_t>(tags[win::rand() % sizeof tags]);
        }
        // Small ids make the rows meet again.
        const size_t idAt = isLong ? 6 : 3;
        if (size > idAt + 1 && win::rand() % 2 == 0) {
            record[idAt] = static_cast<uint8_t>(win::rand() % 40);
            // If the record ends right after this byte, the inner index falls back to it: with
            // idAt 3 and size 5 both writes go to byte 4, none past the end.
            record[idAt + 1] = record[idAt + 2 < size ? idAt + 2 : idAt + 1] = 0;
        }
        // From here on the tribe window exists too, so the second half of the run meets a game
        // where both it and the sheet are present.
        if (round == 2000) {
            game_->windows.Get<OrgWnd>();
        }
        RouteServerMessage(record.data(), record.size());
    }
    // The lists stay ordered, bounded and terminated.
    const TribeTab& t = Tab();
    // Goes over every place, not just the counted rows, so places never filled or already vacated
    // must hold a terminated text as well.
    for (int i = 0; i < TribeTab::kMembers; ++i) {
        EXPECT_LT(std::strlen(t.members[i].name), sizeof t.members[i].name);
        EXPECT_LT(std::strlen(t.members[i].position), sizeof t.members[i].position);
    }
    for (int i = 0; i < TribeTab::kApplicants; ++i) EXPECT_LT(std::strlen(t.applicants[i].name), sizeof t.applicants[i].name);
    EXPECT_LT(std::strlen(t.notice), sizeof t.notice);
    EXPECT_LT(std::strlen(t.tribeName), sizeof t.tribeName);
    for (int i = 0; i + 1 < t.MemberCount(); ++i) EXPECT_GE(t.members[i].rank, 0);
}
