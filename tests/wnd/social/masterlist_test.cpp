// The master list, the new players' list and a master's details: the order and bound of
// the lists, the scroll and selection rules, what each button sends, and what is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/relationsmsg.h"
#include "support/socialrequestsfake.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/social/partnerinfownd.h"
#include "wnd/social/rookielistwnd.h"
#include "world/person.h"

namespace {

constexpr int kOwnId = 77;

// Tests fill this with designated initialisers, which have to name the fields in the order
// declared here. That order is not the record's: MasterRecord writes sex, attack, stars, id and
// level.
struct Master {
    int32_t id = 1;
    int32_t attack = 0;
    int32_t stars = 0;
    int sex = 1;
    std::string name = "张三";
    int32_t level = 50;
};

// The records seen from their type byte, as the message table hands them on.
std::vector<uint8_t> MasterRecord(const Master& m) {
    Payload p;
    p.u8(169).u8(7).u8(m.sex).i32(m.attack).i32(m.stars).i32(m.id).i32(m.level);
    // The texts have fixed widths, whatever their length: 6 + 12 + 20 + 149 = 187 bytes. With the
    // 19 bytes of type, sub byte and numbers before them the record has 206, and Feed's length
    // byte becomes 207, still within one byte.
    p.field("刀客", 6).field(m.name, 12).field("收徒弟啦", 20).field("包教包会", 149);
    return p.bytes;
}
std::vector<uint8_t> RookieRecord(int32_t id, int32_t level, int sex, const std::string& name) {
    Payload p;
    p.u8(169).u8(10).i32(level).u8(sex).i32(id).field("法师", 6).field(name, 19);
    return p.bytes;
}
// Sub 8 addresses the master list and 11 the rookie list. Action 1 shows the window and 2 empties
// the list.
std::vector<uint8_t> ListAction(int sub, int action) { return Payload().u8(169).u8(sub).u8(action).bytes; }

class MasterLists : public ::testing::Test {
protected:
    // The game must exist before the request table, which is built on it, and before the global
    // pointer is set. The window stack, the sent lines and the notice outlive a single test, so
    // they are emptied here.
    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        own_.real_id = kOwnId;
        OwnPerson = &own_;
        SentCommandLines().clear();
        HideNotice();
    }
    void TearDown() override {
        // Done while the windows still exist, so that the focus does not keep pointing at a
        // control that game_.reset() destroys.
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        OwnPerson = nullptr;
        ActiveWindowStack().Clear();
    }
    MasterListWnd& Masters() { return game_->windows.Get<MasterListWnd>(); }
    RookieListWnd& Rookies() { return game_->windows.Get<RookieListWnd>(); }
    // Through the protocol's rows, which see the record from its length byte.
    void Feed(const std::vector<uint8_t>& bytes) {
        // The length byte counts itself, hence the + 1. It is worked out from the bytes as given,
        // so a record shortened by a test still states its true length and is refused for its
        // missing field bytes.
        std::vector<uint8_t> record{static_cast<uint8_t>(bytes.size() + 1)};
        record.insert(record.end(), bytes.begin(), bytes.end());
        const RecordReader r(record.data(), record.size());
        // The sub byte picks the handler: 7 and 8 go to the masters, everything else to the
        // rookies. The bytes must hold at least type and sub.
        if (bytes[1] == 7 || bytes[1] == 8) OnMasterListRecord(r);
        else OnRookieListRecord(r);
    }
    void AddMaster(const Master& m) { Feed(MasterRecord(m)); }
    std::vector<int32_t> MasterIds() {
        std::vector<int32_t> ids;
        for (const MasterEntry& e : Masters().Entries()) ids.push_back(e.id);
        return ids;
    }
    static void Press(GameWindowBase& w, int lx, int ly) {
        w.OnLButtonDown(0, MakePackedPoint(w.x + lx, w.y + ly));
        w.OnLButtonUp(0, MakePackedPoint(w.x + lx, w.y + ly));
    }
    static void PressButton(GameWindowBase& w, const ImageButton* b) {
        ASSERT_NE(b, nullptr);
        Press(w, b->rect.x + b->rect.width / 2, b->rect.y + b->rect.height / 2);
    }
    // The shown row k of a list window.
    static void PressRow(GameWindowBase& w, int k) { Press(w, 60, 76 + 16 * k + 8); }
    std::vector<std::string> Sent() { return SentCommandLines(); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
    Person own_;
};

// A higher attack ranks first, and an arrival goes in front of those with the same attack. In the
// first case 1 (30) is passed by 2 (50), then 3 (30) lands behind 2 but before 1, giving 2, 3, 1.
TEST_F(MasterLists, MastersAreOrderedBySharedAttackWithTheNewestFirstAmongEquals) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> arrivals;  // id, attack
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"30, 50, 30", {{1, 30}, {2, 50}, {3, 30}}, {2, 3, 1}},
        {"rising", {{1, 10}, {2, 20}, {3, 30}}, {3, 2, 1}},
        {"falling", {{1, 30}, {2, 20}, {3, 10}}, {1, 2, 3}},
        {"all equal", {{1, 5}, {2, 5}, {3, 5}}, {3, 2, 1}},
        {"negative below zero", {{1, 0}, {2, -4}, {3, 7}}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window, so the list is emptied first; otherwise the ids of the last
        // case would be compared too.
        Feed(ListAction(8, 2));
        for (auto [id, attack] : c.arrivals) AddMaster({.id = id, .attack = attack});
        EXPECT_EQ(MasterIds(), c.expected);
    }
}

// Fourteen rows fit, and the bar's range is the number of entries beyond them: 15 gives 1, 17
// gives 3 and 18 gives 4.
TEST_F(MasterLists, TheFifteenthEntryOpensTheScrollBarAndJumpsBackToTheTop) {
    MasterListWnd& w = Masters();
    for (int i = 0; i < 14; ++i) AddMaster({.id = i + 1, .attack = 100 - i});
    EXPECT_EQ(w.Bar().GetRange(), 0);
    AddMaster({.id = 15, .attack = 1});
    EXPECT_EQ(w.Bar().GetRange(), 1);
    AddMaster({.id = 16, .attack = 0});
    AddMaster({.id = 17, .attack = -1});
    EXPECT_EQ(w.Bar().GetRange(), 3);
    w.OnScroll(3);
    EXPECT_EQ(w.topRow, 3);
    w.OnScroll(4);  // past the last full page: kept
    EXPECT_EQ(w.topRow, 3);
    // The arrival lands below the shown page, yet the list still goes back to the top, and the
    // bar's position has to follow topRow.
    AddMaster({.id = 18, .attack = -2});
    EXPECT_EQ(w.topRow, 0);
    EXPECT_EQ(w.Bar().GetPos(), 0);
    EXPECT_EQ(w.Bar().GetRange(), 4);
}

TEST_F(MasterLists, ListsKeepAThousandEntriesDroppingTheLowestRankedOrTheOldest) {
    // With equal attacks the newest stands first, so after the loop the ids run from 1000 down to
    // 1. Entry 5001 goes to the front and pushes id 1 off the end, which leaves 2 as the last.
    for (int i = 0; i < MasterListWnd::kMaxEntries; ++i) AddMaster({.id = i + 1, .attack = 10});
    AddMaster({.id = 5000, .attack = 5});     // below every listed one: dropped at once
    AddMaster({.id = 5001, .attack = 10});    // first among equals: the oldest 10 goes
    ASSERT_EQ(Masters().Entries().size(), 1000u);
    EXPECT_EQ(Masters().Entries().front().id, 5001);
    EXPECT_EQ(Masters().Entries().back().id, 2);

    RookieListWnd& r = Rookies();
    // Rookies are kept in arrival order, so id 1 is in row 0 and is the one to go when the list is
    // full.
    for (int i = 0; i < 1000; ++i) Feed(RookieRecord(i + 1, 10, 1, "新人"));
    // Row 1 holds id 2. When the first entry is dropped the rows move up by one, so the selection
    // has to become 0 to stay on id 2.
    PressRow(r, 1);
    ASSERT_EQ(r.selected, 1);
    Feed(RookieRecord(9999, 10, 2, "最新"));
    ASSERT_EQ(r.Entries().size(), 1000u);
    EXPECT_EQ(r.Entries().front().id, 2);
    EXPECT_EQ(r.Entries().back().id, 9999);
    EXPECT_EQ(r.selected, 0) << "the selection stays on its player";
}

TEST_F(MasterLists, RecordsShorterThanTheirFieldsAreRefused) {
    std::vector<uint8_t> master = MasterRecord({.id = 9, .attack = 1});
    master.pop_back();
    Feed(master);
    EXPECT_TRUE(Masters().Entries().empty());
    std::vector<uint8_t> rookie = RookieRecord(9, 1, 1, "短");
    rookie.pop_back();
    Feed(rookie);
    EXPECT_TRUE(Rookies().Entries().empty());
    Feed(Payload().u8(169).u8(8).bytes);  // an action without its byte
    EXPECT_FALSE(Masters().IsVisible());
    // The whole records are taken; texts stop at their field's width.
    Feed(MasterRecord({.id = 9, .attack = 1, .name = "一二三四五六七八"}));
    ASSERT_EQ(Masters().Entries().size(), 1u);
    // The characters take two bytes each, so the 12 bytes of the field hold six of the eight.
    EXPECT_STREQ(Masters().Entries()[0].name, "一二三四五六");
    Feed(RookieRecord(9, 1, 1, "小虎"));
    ASSERT_EQ(Rookies().Entries().size(), 1u);
    EXPECT_STREQ(Rookies().Entries()[0].name, "小虎");
    EXPECT_STREQ(Rookies().Entries()[0].profession, "法师");
}

TEST_F(MasterLists, SexTextsAreOnlyForOneAndTwo) {
    const std::pair<int32_t, const char*> cases[] = {{1, "男"}, {2, "女"}, {0, ""}, {3, ""}, {255, ""}, {-1, ""}};
    for (auto [sex, text] : cases) EXPECT_STREQ(RelationSexText(sex), text) << sex;
}

TEST_F(MasterLists, ShowAndClearActions) {
    MasterListWnd& w = Masters();
    for (int i = 0; i < 20; ++i) AddMaster({.id = i + 1, .attack = 100 - i});
    Feed(ListAction(8, 1));
    EXPECT_TRUE(w.IsVisible());
    w.OnScroll(4);
    PressRow(w, 2);
    // The selection is an index into the entries, not a shown row: top row 4 plus row 2 is 6.
    EXPECT_EQ(w.selected, 6);
    Feed(ListAction(8, 3));  // no such action
    EXPECT_EQ(w.Entries().size(), 20u);
    // Clearing a scrolled list starts the next entries on the first row.
    Feed(ListAction(8, 2));
    EXPECT_TRUE(w.Entries().empty());
    EXPECT_EQ(w.topRow, 0);
    EXPECT_EQ(w.Bar().GetRange(), 0);
    EXPECT_EQ(w.selected, -1);
    AddMaster({.id = 40, .attack = 1});
    // Would select a later index, or nothing, if the old top row 4 had survived the clearing.
    PressRow(w, 0);
    EXPECT_EQ(w.selected, 0);
    // Showing again starts at the top with nothing selected.
    Feed(ListAction(8, 1));
    EXPECT_EQ(w.selected, -1);

    RookieListWnd& r = Rookies();
    for (int i = 0; i < 16; ++i) Feed(RookieRecord(i + 1, 10, 1, "新人"));
    Feed(ListAction(11, 1));
    EXPECT_TRUE(r.IsVisible());
    r.OnScroll(2);
    EXPECT_EQ(r.topRow, 2);
    Feed(ListAction(11, 2));
    EXPECT_TRUE(r.Entries().empty());
    EXPECT_EQ(r.topRow, 0);
    EXPECT_EQ(r.Bar().GetRange(), 0);
}

TEST_F(MasterLists, ButtonsSendTheSelectedMastersId) {
    MasterListWnd& w = Masters();
    // 5301 arrives first but has the lower attack, so it ends in row 1. An id taken by arrival
    // order would be the wrong one.
    AddMaster({.id = 5301, .attack = 30, .stars = 3, .sex = 2, .name = "张师傅", .level = 85});
    AddMaster({.id = 5302, .attack = 50});
    w.Show(true);
    PressRow(w, 1);
    ASSERT_EQ(w.selected, 1);
    PressButton(w, w.DescribeButton());
    PressButton(w, w.ApplyButton());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"desc char 5301\r\n", "teacher 1 5301\r\n"}));
    PressButton(w, w.DetailsButton());
    PartnerInfoWnd* info = game_->windows.Find<PartnerInfoWnd>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsVisible());
    EXPECT_EQ(info->id, 5301);
    EXPECT_EQ(info->sex, 2);
    EXPECT_EQ(info->level, 85);
    EXPECT_EQ(info->stars, 3);
    EXPECT_STREQ(info->name, "张师傅");
    EXPECT_STREQ(info->title, "收徒弟啦");
    EXPECT_STREQ(info->text, "包教包会");
    SentCommandLines().clear();
    PressButton(*info, info->ApplyButton());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"teacher 1 5301\r\n"}));
    PressButton(*info, info->CloseLabelButton());
    EXPECT_FALSE(info->IsVisible());
    // The chat button opens the private chat on the master.
    PressButton(w, w.ChatButton());
    ChatWnd* chat = game_->windows.Find<ChatWnd>();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->IsVisible());
    EXPECT_EQ(chat->partnerId, 5301);
}

TEST_F(MasterLists, WithoutAValidSelectionEveryButtonDoesNothing) {
    MasterListWnd& w = Masters();
    AddMaster({.id = 5301, .attack = 30});
    w.Show(true);
    PressRow(w, 0);
    ASSERT_EQ(w.selected, 0);
    PressRow(w, 3);  // an empty row below the last entry
    EXPECT_EQ(w.selected, -1);
    for (const ImageButton* b : {w.DescribeButton(), w.ApplyButton(), w.DetailsButton(), w.ChatButton()})
        PressButton(w, b);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(game_->windows.Find<PartnerInfoWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<ChatWnd>() == nullptr || !game_->windows.Find<ChatWnd>()->IsVisible());
    // A press off the rows and buttons drops the selection too.
    PressRow(w, 0);
    Press(w, 5, 200);
    EXPECT_EQ(w.selected, -1);
}

TEST_F(MasterLists, AMasterWithIdZeroCanOnlyBeChattedWithAndOnesOwnEntryIsRefused) {
    MasterListWnd& w = Masters();
    AddMaster({.id = 0, .attack = 30, .name = "无名"});
    AddMaster({.id = kOwnId, .attack = 10, .name = "自己"});
    w.Show(true);
    PressRow(w, 0);
    PressButton(w, w.DescribeButton());
    PressButton(w, w.ApplyButton());
    EXPECT_TRUE(Sent().empty());
    PressButton(w, w.ChatButton());
    ASSERT_NE(game_->windows.Find<ChatWnd>(), nullptr);
    EXPECT_EQ(game_->windows.Find<ChatWnd>()->partnerId, 0);
    // Hidden again, so that the check after the next press tells whether the refused chat opened
    // it.
    game_->windows.Find<ChatWnd>()->Show(false);
    PressRow(w, 1);
    PressButton(w, w.ChatButton());
    EXPECT_EQ(ShownNotice(), "请不要自言自语!");
    EXPECT_FALSE(game_->windows.Find<ChatWnd>()->IsVisible());
    // The details window of the master without an id asks for nothing either.
    PressRow(w, 0);
    PressButton(w, w.DetailsButton());
    PartnerInfoWnd* info = game_->windows.Find<PartnerInfoWnd>();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->IsVisible());
    EXPECT_EQ(info->id, 0);
    PressButton(*info, info->ApplyButton());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MasterLists, TheSelectionStaysOnItsMasterWhenEntriesArrive) {
    // An arrival above or equal to the pick is put in front of it and moves it from row 1 to row
    // 2; one below leaves it in row 1. A selection kept as a bare index would pass to another
    // master in the first two cases.
    struct Case {
        const char* name;
        int32_t attack;  // of the entry arriving after the pick
        int32_t expectedSelectedId;
    };
    // Picked: 5302 (attack 30) between 5301 (50) and 5303 (10).
    const Case cases[] = {
        {"above the pick", 80, 5302},
        {"equal to the pick (newest first)", 30, 5302},
        {"below the pick", 5, 5302},
        {"at the very bottom", -100, 5302},
    };
    MasterListWnd& w = Masters();
    // Gives -1 for an index outside the entries, so a stale selection fails the comparison and
    // does not read past the end.
    auto selectedId = [&w]() -> int32_t {
        return w.selected >= 0 && w.selected < static_cast<int>(w.Entries().size()) ? w.Entries()[w.selected].id : -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed(ListAction(8, 2));
        AddMaster({.id = 5301, .attack = 50});
        AddMaster({.id = 5302, .attack = 30});
        AddMaster({.id = 5303, .attack = 10});
        w.Show(true);
        PressRow(w, 1);
        ASSERT_EQ(selectedId(), 5302);
        AddMaster({.id = 5399, .attack = c.attack});
        EXPECT_EQ(selectedId(), c.expectedSelectedId);
        SentCommandLines().clear();
        PressButton(w, w.ApplyButton());
        EXPECT_EQ(Sent(), (std::vector<std::string>{"teacher 1 " + std::to_string(c.expectedSelectedId) + "\r\n"}));
    }
    // A full list that drops the picked lowest entry leaves no selection.
    Feed(ListAction(8, 2));
    // Ids run from 1999 in front to 1000 at the end. Id 42 is weaker than all of them and never
    // gets in, so 1000 is still last when 7 arrives with attack 200 and pushes it out.
    for (int i = 0; i < MasterListWnd::kMaxEntries; ++i) AddMaster({.id = 1000 + i, .attack = 100});
    AddMaster({.id = 42, .attack = 1});  // newest of the lowest: dropped at once
    w.Show(true);
    const int last = static_cast<int>(w.Entries().size()) - 1;
    w.selected = last;
    const int32_t lastId = selectedId();
    AddMaster({.id = 7, .attack = 200});
    EXPECT_EQ(w.selected, -1);
    for (const MasterEntry& e : w.Entries()) EXPECT_NE(e.id, lastId);
}

TEST_F(MasterLists, AResetHidesTheWindowsWhereThePlayerLeftThem) {
    MasterListWnd& masters = Masters();
    RookieListWnd& rookies = Rookies();
    PartnerInfoWnd& info = game_->windows.Get<PartnerInfoWnd>();
    for (PackWindow* w : std::vector<PackWindow*>{&masters, &rookies, &info}) {
        // Made centred on the 800 by 600 screen.
        EXPECT_EQ(w->x, (800 - w->width) / 2);
        EXPECT_EQ(w->y, (600 - w->height) / 2);
        w->Show(true);
        // Any place other than the centre will do: if Reset or the next Show centred the window
        // again, x and y would differ from these.
        w->x = 12;
        w->y = 34;
        w->Reset(0);
        EXPECT_FALSE(w->IsVisible());
        EXPECT_EQ(w->x, 12);
        EXPECT_EQ(w->y, 34);
        w->Show(true);
        EXPECT_EQ(w->x, 12);
        EXPECT_EQ(w->y, 34);
    }
}

TEST_F(MasterLists, TheRookieListAcceptsAndChats) {
    RookieListWnd& r = Rookies();
    // Arrival order fixes the rows: 5311 in row 0, the id 0 in row 1 and the player himself in row
    // 2.
    Feed(RookieRecord(5311, 12, 1, "小虎"));
    Feed(RookieRecord(0, 9, 2, "无号"));
    Feed(RookieRecord(kOwnId, 9, 2, "自己"));
    EXPECT_EQ(r.Entries()[0].id, 5311) << "arrival order";
    r.Show(true);
    PressRow(r, 0);
    PressButton(r, r.AcceptButton());
    PressRow(r, 1);
    PressButton(r, r.AcceptButton());  // id 0: nothing
    PressRow(r, 5);
    PressButton(r, r.AcceptButton());  // no selection: nothing
    EXPECT_EQ(Sent(), (std::vector<std::string>{"teacher 2 5311\r\n"}));
    PressRow(r, 2);
    PressButton(r, r.ChatButton());
    EXPECT_EQ(ShownNotice(), "请不要自言自语!");
    PressRow(r, 0);
    PressButton(r, r.ChatButton());
    ASSERT_NE(game_->windows.Find<ChatWnd>(), nullptr);
    EXPECT_EQ(game_->windows.Find<ChatWnd>()->partnerId, 5311);
}

TEST_F(MasterLists, ARightPressHidesTheWindowOffItsButtonsOnly) {
    MasterListWnd& w = Masters();
    w.Show(true);
    const ImageButton* b = w.ApplyButton();
    w.OnRButtonDown(0, MakePackedPoint(w.x + b->rect.x + 5, w.y + b->rect.y + 5));
    EXPECT_TRUE(w.IsVisible());
    // This point lies on the band of row 2, as (120 - 76) / 16 is 2, so a right press over the
    // rows hides the window as well.
    w.OnRButtonDown(0, MakePackedPoint(w.x + 100, w.y + 120));
    EXPECT_FALSE(w.IsVisible());
    PartnerInfoWnd& info = game_->windows.Get<PartnerInfoWnd>();
    info.Show(true);
    info.OnRButtonDown(0, MakePackedPoint(info.x + info.ApplyButton()->rect.x + 5, info.y + info.ApplyButton()->rect.y + 5));
    EXPECT_TRUE(info.IsVisible());
    info.OnRButtonDown(0, MakePackedPoint(info.x + 10, info.y + 100));
    EXPECT_FALSE(info.IsVisible());
}

// The stars a row shows: up to five star pictures, one star's width apart, from x 204.
TEST_F(MasterLists, RowsShowAtMostFiveStars) {
    MasterListWnd& w = Masters();
    w.Show(true);
    // Each probe builds the list anew with one master, so its stars belong to row 0, and uses a
    // fresh canvas on which no earlier star can remain.
    auto starLit = [&](int32_t stars, int k) {
        Feed(ListAction(8, 2));
        AddMaster({.id = 1, .attack = 1, .stars = stars});
        WCanvas canvas(800, 600);
        w.dirty = 1;
        w.Draw(&canvas);
        // The probe lies six pixels right of and below the corner where star k would start.
        const uint16_t p = canvas.GetPixel(w.x + 204 + w.StarWidth() * k + 6, w.y + 76 + 6);
        // The pixel is RGB565: 5 bits of red, 6 of green, 5 of blue. Strong red together with
        // strong green is taken as gold; blue is not looked at.
        return (p >> 11) > 24 && ((p >> 5) & 0x3F) > 40;  // the star's gold
    };
    // Counts above five stay at five and a negative count draws none. The loop also probes k = 5,
    // the place of a sixth star, which has to stay dark for 6 and 9.
    const struct {
        int32_t stars;
        int lit;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 5}, {9, 5}, {-2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(starLit(c.stars, k), k < c.lit) << "star " << k;
    }
}

}  // namespace
