// The tribe window: what the tribe message's records leave in its lists, and what its
// tabs, buttons, menus and card send and show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/textconv.h"
#include "core/appfonts.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "net/recordreader.h"
#include "protocol/tribemsg.h"
#include "support/screenanswers.h"
#include "support/sentlines.h"
#include "support/socialrequestsfake.h"
#include "support/tempdir.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "ui/messagewnd.h"
#include "wnd/helplink.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/orgwnd.h"
#include "world/person.h"

namespace {

// A tribe message from its type byte on.
class Record {
public:
    explicit Record(uint8_t tag) { bytes_ = {149, tag}; }
    Record& U8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    Record& I16(int16_t v) {
        for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> (8 * i)));
        return *this;
    }
    Record& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // A fixed field of n bytes, zero-padded.
    Record& Field(const char* text, size_t n) {
        const size_t len = std::strlen(text);
        for (size_t i = 0; i < n; ++i) bytes_.push_back(i < len ? static_cast<uint8_t>(text[i]) : 0);
        return *this;
    }
    Record& Text(const char* text) { return Field(text, std::strlen(text) + 1); }
    Record& Cut(size_t n) {
        bytes_.resize(n);
        return *this;
    }
    RecordReader Reader() const { return RecordReader(bytes_.data(), bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
};

Record Header(uint8_t tag, int32_t npc, int8_t position, const char* name = "青龙") {
    Record r(tag);
    r.I32(npc).U8(static_cast<uint8_t>(position)).Field(name, 12);
    return r;
}

Record Member(int32_t id, const char* name, const char* title, int32_t join = 100, uint8_t status = 1,
              int32_t donation = 0) {
    Record r(0x0B);
    r.I32(id).I32(join).U8(status).I32(donation).I32(30 + id % 50).U8(7).Field(name, 12).Field(title, 12);
    return r;
}

Record Applicant(int32_t id, const char* name, int16_t level = 20) {
    Record r(0x15);
    r.I32(id).I16(level).Field(name, 12);
    return r;
}

// The record read for the window as the message table's row reads it.

struct RecordingHelp : HelpLink {
    void OpenHelpPage(std::string_view name, std::string_view title) override {
        opened.emplace_back(name);
        titles.emplace_back(title);
    }
    std::vector<std::string> opened, titles;
};

class OrgWindow : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        answers_ = std::make_unique<ScreenAnswers>(*game_);
        social_ = std::make_unique<TableSocialRequests>(*game_);
        ActiveWindowStack().Clear();
        own_.real_id = 5;
        OwnPerson = &own_;
        ConnectHelp(help_);
    }
    void TearDown() override {
        SetTraditionalDisplay(false);
        g_GbkBig5Table = nullptr;
        ReleaseInputFocus();
        social_.reset();
        answers_.reset();
        game_.reset();
        g_WinGame = nullptr;
        OwnPerson = nullptr;
        ActiveWindowStack().Clear();
    }
    OrgWnd& Org() { return game_->windows.Get<OrgWnd>(); }
    const TribeStore& Tribe() { return game_->stores.tribe; }
    void Send(const Record& r) { ReadOrgRecord(r.Reader(), game_->stores.tribe, Org()); }
    // The lines a text view holds, oldest first.
    static std::vector<std::string> Held(const MessageLogBox& view) {
        std::vector<std::string> out;
        for (int k = 0; k < view.LineCount(); ++k) out.emplace_back(view.HeldLine(k));
        return out;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int i = 0; i < TribeStore::kMembers; ++i) {
            const TribeMemberRow& m = Tribe().Members()[i];
            if (m.id == 0) break;
            out.emplace_back(m.name);
        }
        return out;
    }
    // A roster of the reader at a position: chief 1, deputy 2, elder 3, warrior 4, the
    // reader (5) a member.
    void Roster(int8_t position) {
        Send(Header(0x0A, 0x1f4, position));
        Send(Member(1, "大龙", "族长", 10));
        Send(Member(2, "青青", "副族长", 20));
        Send(Member(3, "老张", "长老", 30));
        Send(Member(4, "阿花", "勇士", 40));
        Send(Member(5, "小龙", "－－帮众", 50));
        SentCommandLines().clear();
    }
    // A point of the window over the member row shown k-th.
    PackedPoint RowPoint(int k, int rx = 40) {
        const OrgWnd& w = Org();
        return MakePackedPoint(w.x + rx, w.y + 113 + 18 * k + 5);
    }
    std::vector<std::string> MenuTexts(PopupMenu& m) {
        std::vector<std::string> out;
        for (int i = 0; i < m.Count(); ++i) out.emplace_back(m.Text(i));
        return out;
    }
    void ClickEntry(PopupMenu& m, int i) {
        const PackedPoint p = MakePackedPoint(m.x + 5, m.y + m.rowHeight * i + m.rowHeight / 2);
        m.OnMouseMove(0, p);
        ASSERT_EQ(m.OnClick(0, p), 1);
    }
    // The shown list's thumb dragged to the bottom of its track.
    void PressTrackEnd() {
        OrgWnd& w = Org();
        ScrollBar& bar = w.Bar(w.view == OrgWnd::kMemberView ? OrgWnd::kMemberBar : OrgWnd::kApplicantBar);
        bar.MoveThumbTo(0, 0, 10000);
    }
    void PressOk() {
        MessageWnd* box = game_->windows.Find<MessageWnd>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsVisible());
        box->OnOk();
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<ScreenAnswers> answers_;
    std::unique_ptr<TableSocialRequests> social_;
    Person own_;
    RecordingHelp help_;
};

}  // namespace

TEST_F(OrgWindow, MemberRowsSortByRankStatusAndJoinTime) {
    struct Case {
        const char* name;
        std::vector<Record> records;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"rank order", {Member(1, "甲", "勇士"), Member(2, "乙", "族长"), Member(3, "丙", "长老")}, {"乙", "丙", "甲"}},
        {"status before join time",
         {Member(1, "甲", "精英", 10, 0), Member(2, "乙", "精英", 50, 1)},
         {"乙", "甲"}},
        {"ties by join time",
         {Member(1, "甲", "精英", 30), Member(2, "乙", "精英", 10), Member(3, "丙", "精英", 20)},
         {"乙", "丙", "甲"}},
        {"newcomer first among equals", {Member(1, "甲", "精英", 10), Member(2, "乙", "精英", 10)}, {"乙", "甲"}},
        {"replaced in place without a new order",
         {Member(1, "甲", "族长"), Member(2, "乙", "长老"), Member(2, "乙二", "勇士"), Member(3, "丙", "精英")},
         {"甲", "丙", "乙二"}},
        {"removal moves the rest up",
         {Member(1, "甲", "族长"), Member(2, "乙", "长老"), Member(3, "丙", "精英"), Record(0x0D).I32(2)},
         {"甲", "丙"}},
        {"a name is cut at its first space", {Member(1, "甲 乙", "族长")}, {"甲"}},
        {"id 0 is no member", {Member(0, "空", "族长"), Member(1, "甲", "勇士")}, {"甲"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send(Header(0x0A, 1, 9));
        for (const Record& r : c.records) Send(r);
        EXPECT_EQ(Names(), c.expected);
    }
    // The replaced row keeps its place but takes the new title.
    Send(Header(0x0A, 1, 9));
    Send(Member(1, "甲", "族长"));
    Send(Member(2, "乙", "长老"));
    Send(Member(2, "乙", "勇士"));
    EXPECT_STREQ(Tribe().Members()[1].title, "勇士");
    EXPECT_EQ(Tribe().Members()[1].rank, 50);
}

TEST_F(OrgWindow, AFullRosterKeepsTheChiefAndLosesItsLastRow) {
    Send(Header(0x0A, 1, 9));
    for (int i = 0; i < OrgWnd::kMembers; ++i) Send(Member(100 + i, "勇", "勇士", i));
    ASSERT_EQ(Org().MemberCount(), OrgWnd::kMembers);
    Send(Member(7, "新族长", "族长", 999));
    EXPECT_EQ(Org().MemberCount(), OrgWnd::kMembers);
    EXPECT_EQ(Tribe().Members()[0].id, 7);
    EXPECT_EQ(Tribe().Members()[OrgWnd::kMembers - 1].id, 100 + OrgWnd::kMembers - 2);
    // One more that sorts after every row is dropped.
    Send(Member(8, "后来", "－－", 5000));
    EXPECT_EQ(Tribe().Members()[OrgWnd::kMembers - 1].id, 100 + OrgWnd::kMembers - 2);
    EXPECT_EQ(Org().Bar(OrgWnd::kMemberBar).GetRange(), OrgWnd::kMembers - 10);
}

TEST_F(OrgWindow, HeadersClampThePositionAndShowTheirTab) {
    struct Case {
        int8_t byte;
        int32_t position;
        uint8_t readOnly;
    } cases[] = {{0, 1, 1}, {-5, 1, 1}, {7, 7, 1}, {8, 8, 0}, {9, 9, 0}, {12, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        Send(Header(0x0A, 0x1234, c.byte));
        EXPECT_EQ(Org().ownPosition, c.position);
        EXPECT_EQ(Org().noteReadOnly, c.readOnly);
        EXPECT_EQ(Org().npcId, 0x1234);
    }
    EXPECT_TRUE(Org().IsVisible());
    EXPECT_STREQ(Org().tribeName, "青龙");
    Record notice(0x28);
    notice.I32(9).U8(8).Text("今晚集合");
    Send(notice);
    EXPECT_EQ(Org().shownTab, OrgWnd::kNotesTab);
    EXPECT_STREQ(Org().noteBox.GetText(), "今晚集合");
    EXPECT_EQ(Org().noteReadOnly, 0);
    Send(Record(0xFF));
    EXPECT_FALSE(Org().IsVisible());
}

TEST_F(OrgWindow, ApplicantsSkillsAndResearch) {
    Send(Header(0x14, 1, 9));
    for (int i = 1; i <= 32; ++i) Send(Applicant(i, "申请"));
    EXPECT_EQ(Org().ApplicantCount(), OrgWnd::kApplicants);
    Send(Record(0x17).I32(3));
    EXPECT_EQ(Tribe().Applicants()[2].id, 4);
    EXPECT_EQ(Tribe().Applicants()[OrgWnd::kApplicants - 1].id, 0);
    EXPECT_EQ(Org().view, OrgWnd::kApplicantView);

    Record skillHeader(0x1E);
    skillHeader.I32(1).U8(9).I16(0).I16(0).Field("青龙", 12);
    Send(skillHeader);
    // The eleven known skills hold the first rows: their records land there, others are dropped.
    for (int i = 0; i < 13; ++i) {
        Record row(0x1F);
        row.I32(i < 11 ? Tribe().Skills()[i].id : 700 + i).I16(static_cast<int16_t>(i)).U8(0).U8(0).I32(10 * i).Text("技能");
        Send(row);
    }
    EXPECT_EQ(Tribe().Skills()[0].id, 560010);
    EXPECT_EQ(Tribe().Skills()[10].id, 560050);
    EXPECT_EQ(Tribe().Skills()[3].level, 3);
    EXPECT_EQ(Tribe().Skills()[11].id, 0);
    Record research(0x20);
    research.I16(7).Text("刀法修炼");
    Send(research);
    EXPECT_EQ(Tribe().Research().id, 7);
    EXPECT_STREQ(Tribe().Research().name, "刀法修炼");
    EXPECT_EQ(Tribe().Research().level, 0);  // no skill row carries that id
    Send(Record(0x21));
    EXPECT_EQ(Tribe().Research().level, -1);
    game_->stores.tribe.Clear();
    EXPECT_EQ(Tribe().Research().level, 0);
}

TEST_F(OrgWindow, SkillTextsReachTheirRowOnly) {
    Org().SetSkillText(560010, "好技能");
    EXPECT_STREQ(Org().SkillDescription(0).Raw(), "好技能");
    Org().SetSkillText(43, "别的");
    EXPECT_STREQ(Org().SkillDescription(0).Raw(), "好技能");
    std::string longText(400, 'a');
    Org().SetSkillText(560010, longText.c_str());
    EXPECT_EQ(std::strlen(Org().SkillDescription(0).Raw()), static_cast<size_t>(OrgWnd::kSkillTextBytes));
}

TEST_F(OrgWindow, WarListModesAndText) {
    Record header(0x32);
    header.I32(1).U8(9).U8(0).Field("青龙", 12);
    Send(header);
    auto war = [](int32_t id, const char* name) {
        Record r(0x33);
        r.I32(id).I32(100).Field(name, 12).Field("首领 乙", 12);
        return r;
    };
    for (int i = 1; i <= 55; ++i) Send(war(i, ("部落" + std::to_string(i)).c_str()));
    EXPECT_EQ(Tribe().WarCount(), OrgWnd::kWars - 1);
    EXPECT_EQ(Tribe().Wars()[OrgWnd::kWars - 1].id, 55);  // the 50th is overwritten
    Send(war(99, "部落3"));                          // a repeated name is not kept
    EXPECT_EQ(Tribe().Wars()[OrgWnd::kWars - 1].id, 55);
    EXPECT_STREQ(Tribe().Wars()[0].chief, "首领");

    Record mode2(0x32);
    mode2.I32(1).U8(9).U8(2).Field("青龙", 12);
    Send(mode2);
    const TribeWarRow before = Tribe().Wars()[0];
    Send(war(77, "新部落"));
    EXPECT_EQ(Tribe().Wars()[0].id, before.id);

    Record mode1(0x32);
    mode1.I32(1).U8(9).U8(1).Field("青龙", 12);
    Send(mode1);
    Send(war(78, "对手"));
    EXPECT_EQ(Tribe().Wars()[0].id, 78);
    EXPECT_EQ(Tribe().Wars()[1].id, 0);
    EXPECT_EQ(Org().selectedWar, 0);

    // The war text keeps 254 bytes, never half a character.
    std::string text;
    while (text.size() < 300) text += "战";
    Record warText(0x34);
    warText.Text(text.c_str());
    Send(warText);
    EXPECT_LE(std::strlen(Tribe().WarText()), static_cast<size_t>(OrgWnd::kWarTextBytes));
    EXPECT_EQ(std::strlen(Tribe().WarText()) % 2, 0u);
}

TEST_F(OrgWindow, DonorRankingOnTiesAndZeros) {
    Send(Header(0x0A, 1, 9));
    Send(Member(1, "甲", "族长", 1, 1, 50));
    Send(Member(2, "乙", "长老", 1, 1, 0));
    Send(Member(3, "丙", "精英", 1, 1, 80));
    Send(Member(4, "丁", "勇士", 1, 1, 50));
    Send(Record(0x3C).I32(0x1f4).I32(12345));
    EXPECT_EQ(Tribe().Funds(), 12345);
    EXPECT_EQ(Org().shownTab, OrgWnd::kFundsTab);
    const std::vector<std::string> expected = {"丙 捐 80 金", "甲 捐 50 金", "丁 捐 50 金"};
    EXPECT_EQ(Held(Org().rankingView), expected);
    EXPECT_EQ(Org().Bar(OrgWnd::kRankingBar).GetRange(), 0);

    // 0x3E for a reader outside the roster changes no row, still ranks again.
    own_.real_id = 77;
    Send(Member(1, "甲", "族长", 1, 1, 90));  // in place, not ranked again
    Send(Record(0x3E).I32(500));
    EXPECT_EQ(Tribe().Members()[0].donation, 90);
    EXPECT_EQ(Tribe().DonorRanking()[0], 0);
    own_.real_id = 4;
    Send(Record(0x3E).I32(500));
    EXPECT_EQ(Tribe().Members()[3].donation, 500);
    EXPECT_EQ(Tribe().DonorRanking()[0], 3);
    // The funds tab's lines follow the own donation at once.
    const std::vector<std::string> after = {"丁 捐 500 金", "甲 捐 90 金", "丙 捐 80 金"};
    EXPECT_EQ(Held(Org().rankingView), after);
}

// The tab draws ten donor lines: the bar scrolls exactly far enough for the last donor to
// be the tenth line drawn, and not at all while every donor fits.
TEST_F(OrgWindow, DonorRankingScrollsToItsLastDonor) {
    const struct {
        int donors;
        int range;
    } cases[] = {{1, 0}, {10, 0}, {11, 2}, {12, 3}, {50, 41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.donors);
        Org().Reset(0);
        Send(Header(0x0A, 1, 9));
        for (int i = 1; i <= c.donors; ++i)
            Send(Member(i, ("m" + std::to_string(i)).c_str(), "勇士", 1, 1, 1000 - i));
        Send(Record(0x3C).I32(0x1f4).I32(12345));
        ASSERT_EQ(Org().rankingView.LineCount(), c.donors);
        ScrollBar& bar = Org().Bar(OrgWnd::kRankingBar);
        EXPECT_EQ(bar.GetRange(), c.range);
        bar.MoveThumbTo(0, 0, 10000);  // the thumb dragged to the bottom
        EXPECT_EQ(bar.GetPos(), std::max(0, c.donors - OrgWnd::kRankingLinesShown));
        // The view shows the bar's line first: the last donor is its last shown line.
        EXPECT_EQ(Org().rankingView.GetFirstVisibleLine(), bar.GetPos());
    }
}

// ---- the window ----

TEST_F(OrgWindow, FirstVisitRequestsGoOncePerShowing) {
    Roster(9);
    OrgWnd& w = Org();
    const int tabX[] = {30, 80, 130, 180, 220};
    auto pressTab = [&](int i) { w.OnLButtonDown(0, MakePackedPoint(w.x + tabX[i], w.y + 55)); };
    for (int i = 1; i < 5; ++i) pressTab(i);
    pressTab(0);
    for (int i = 1; i < 5; ++i) pressTab(i);
    pressTab(0);
    const std::vector<std::string> once = {"talk 1f4# savings\r\n", "talk 1f4# skill\r\n", "talk 1f4# note\r\n",
                                           "talk 1f4# war\r\n", "talk 1f4# info\r\n"};
    EXPECT_EQ(SentCommandLines(), once);
    SentCommandLines().clear();
    w.Show(false);
    w.Show(true);
    pressTab(2);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# skill\r\n"});
}

TEST_F(OrgWindow, ApplicantsButtonAlwaysAsksTheRosterButtonOnce) {
    Roster(9);
    OrgWnd& w = Org();
    auto press = [&](ImageButton* b) {
        w.OnLButtonDown(0, MakePackedPoint(w.x + b->rect.x + 3, w.y + b->rect.y + 3));
    };
    press(w.applicantsButton);
    press(w.rosterButton);
    press(w.applicantsButton);
    press(w.rosterButton);
    const std::vector<std::string> expected = {"talk 1f4# apply\r\n", "talk 1f4# info\r\n", "talk 1f4# apply\r\n"};
    EXPECT_EQ(SentCommandLines(), expected);
    // The officer's applicant view offers the search in place of leaving.
    press(w.applicantsButton);
    EXPECT_EQ(w.ActiveButton(2), w.findButton);
    press(w.findButton);
    ASSERT_NE(game_->windows.Find<FindWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<FindWnd>()->IsVisible());
    press(w.findButton);
    EXPECT_FALSE(game_->windows.Find<FindWnd>()->IsVisible());
    press(w.helpButton);
    EXPECT_EQ(help_.opened, std::vector<std::string>{"help\\0029.dat"});
    EXPECT_EQ(help_.titles, std::vector<std::string>{"帮派界面"});
}

// The help window converts its title where it draws it: in the traditional display the
// tribe window hands the title on as the program holds it, never converted before.
TEST_F(OrgWindow, TheHelpTitleLeavesUnconverted) {
    ScopedCwd cwd(ZV_GAME_DIR);
    GbkBig5Table table;
    g_GbkBig5Table = &table;
    SetTraditionalDisplay(true);
    Roster(9);
    OrgWnd& w = Org();
    w.OnLButtonDown(0, MakePackedPoint(w.x + w.helpButton->rect.x + 3, w.y + w.helpButton->rect.y + 3));
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;
    EXPECT_EQ(help_.titles, std::vector<std::string>{"帮派界面"});
}

TEST_F(OrgWindow, OfficeMenusByPositionAndTitle) {
    struct Case {
        const char* name;
        int8_t position;
        int row;  // 0 chief, 1 deputy, 2 elder, 3 warrior, 4 the reader
        std::vector<std::string> menu, offices;
    };
    const std::vector<Case> cases = {
        {"chief on himself", 9, 4, {}, {"副族长", "长老 ", "精英 ", "勇士 ", "我再想想 "}},
        {"elder on himself", 7, 4, {}, {"精英 ", "勇士 ", "我再想想 "}},
        {"chief on an elder",
         9,
         2,
         {"任免职务", "放逐成员", "族长让位", "取消   "},
         {"副族长", "长老 ", "精英 ", "勇士 ", "解除长老职务", "我再想想 "}},
        {"deputy on an elder", 8, 2, {}, {"精英 ", "勇士 ", "我再想想 "}},
        {"deputy on a warrior", 8, 3, {"任免职务", "取消   "}, {"精英 ", "勇士 ", "解除勇士职务", "我再想想 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roster(c.position);
        OrgWnd& w = Org();
        w.MemberMenu().Clear();
        EXPECT_EQ(w.OnRButtonDown(0, RowPoint(c.row)), 1);
        EXPECT_EQ(MenuTexts(w.MemberMenu()), c.menu);
        EXPECT_TRUE(w.MemberMenu().IsOpen()) << "opened at the mouse, with entries or without";
        EXPECT_EQ(w.MemberMenu().x, PackedX(RowPoint(c.row)));
        EXPECT_EQ(MenuTexts(w.OfficeMenu()), c.offices);
        EXPECT_TRUE(w.IsVisible());
        w.MemberMenu().open = 0;
    }
    // An empty menu takes no choice: the next press closes it and goes on to the roster.
    Roster(9);
    OrgWnd& w = Org();
    w.OnRButtonDown(0, RowPoint(4));
    ASSERT_TRUE(w.MemberMenu().IsOpen());
    w.OnMouseMove(0, RowPoint(4, 45));
    EXPECT_FALSE(w.OfficeMenu().IsOpen());
    EXPECT_EQ(w.OnLButtonDown(0, RowPoint(2)), 1);
    EXPECT_FALSE(w.MemberMenu().IsOpen());
    EXPECT_EQ(w.selectedMember, 2);
    // Below elder no menu opens.
    Roster(6);
    Org().MemberMenu().Clear();
    Org().OnRButtonDown(0, RowPoint(3));
    EXPECT_FALSE(Org().MemberMenu().IsOpen());
}

TEST_F(OrgWindow, RightClicksAskOnceAndAnEmptyRowKeepsTheWindow) {
    Roster(9);
    OrgWnd& w = Org();
    w.OnRButtonDown(0, RowPoint(3));
    w.OnRButtonDown(0, RowPoint(3));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# info.4\r\n"});
    EXPECT_EQ(w.selectedMember, 3);
    // Hovering asks on its own.
    w.MemberMenu().open = 0;
    const PackedPoint p = RowPoint(3);
    w.OnHover(PackedX(p), PackedY(p));
    EXPECT_EQ(SentCommandLines().back(), "talk 1f4# info.4\r\n");
    EXPECT_EQ(SentCommandLines().size(), 2u);
    SentCommandLines().clear();
    // A right press under the last member: nothing hides, nothing opens.
    w.MemberMenu().open = 0;
    EXPECT_EQ(w.OnRButtonDown(0, RowPoint(8)), 1);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_FALSE(w.MemberMenu().IsOpen());
    EXPECT_TRUE(SentCommandLines().empty());
    // Outside the lists the window hides.
    w.OnRButtonDown(0, MakePackedPoint(w.x + 230, w.y + 400));
    EXPECT_FALSE(w.IsVisible());
}

TEST_F(OrgWindow, TheCardShowsAfterTheAnswer) {
    Roster(9);
    OrgWnd& w = Org();
    const PackedPoint p = RowPoint(2);
    w.OnHover(PackedX(p), PackedY(p));
    EXPECT_FALSE(w.Card().IsOpen());
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# info.3\r\n"});
    Record detail(0x0C);
    detail.I32(3).U8(1).I32(0).I32(0).Field("剑客", 8);
    Send(detail);
    w.OnHover(PackedX(p), PackedY(p));
    ASSERT_TRUE(w.Card().IsOpen());
    const std::vector<std::string> lines = {"成员ID:3", "性别:男性", "等级:7", "职业:剑客", "加入时间:1970-01-01"};
    EXPECT_EQ(MenuTexts(w.Card()), lines);
    EXPECT_EQ(w.Card().x, PackedX(p) + 50);
    // Another member: its card one hover after its answer.
    const PackedPoint q = RowPoint(3);
    w.OnHover(PackedX(q), PackedY(q));
    EXPECT_EQ(SentCommandLines().back(), "talk 1f4# info.4\r\n");
    Record other(0x0C);
    other.I32(4).U8(2).I32(0).I32(86400 * 366).Field("医师", 8);
    Send(other);
    w.OnHover(PackedX(q), PackedY(q));
    EXPECT_EQ(std::string(w.Card().Text(0)), "成员ID:4");
    EXPECT_EQ(std::string(w.Card().Text(5)), "离线时间:1971-01-02");
    // Leaving the names closes it.
    w.OnMouseMove(0, MakePackedPoint(w.x + 150, w.y + 200));
    EXPECT_FALSE(w.Card().IsOpen());
}

TEST_F(OrgWindow, EveryMenuEntrySendsItsLineAfterOk) {
    struct Case {
        const char* name;
        bool office;  // the entry is in the office submenu
        int entry;
        const char* question;
        const char* line;
    };
    const Case cases[] = {
        {"deputy", true, 0, "你确定要任命 阿花 为副族长吗？", "org appoint 4.1\r\n"},
        {"elder", true, 1, "你确定要任命 阿花 为长老吗？", "org appoint 4.2\r\n"},
        {"elite", true, 2, "你确定要任命 阿花 为精英吗？", "org appoint 4.3\r\n"},
        {"warrior", true, 3, "你确定要任命 阿花 为勇士吗？", "org appoint 4.4\r\n"},
        {"dismiss", true, 4, "你确定要解除 阿花 的 勇士 职务吗？", "talk 1f4# appoint.4.5\r\n"},
        {"banish", false, 1, "你确定要将 阿花 逐离帮派吗？", "talk 1f4# banish.4\r\n"},
        {"demise", false, 2, "你确定要将帮主之位禅让给 阿花 吗？", "talk 1f4# demise.4\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roster(9);
        OrgWnd& w = Org();
        w.OnRButtonDown(0, RowPoint(3));
        SentCommandLines().clear();
        if (c.office) {
            // The first entry's hover opens the submenu beside it.
            PopupMenu& a = w.MemberMenu();
            w.OnMouseMove(0, MakePackedPoint(a.x + 5, a.y + a.rowHeight / 2));
            ASSERT_TRUE(w.OfficeMenu().IsOpen());
            ClickEntry(w.OfficeMenu(), c.entry);
        } else {
            ClickEntry(w.MemberMenu(), c.entry);
        }
        // Both menus close with the choice.
        EXPECT_FALSE(w.MemberMenu().IsOpen());
        EXPECT_FALSE(w.OfficeMenu().IsOpen());
        MessageWnd* box = game_->windows.Find<MessageWnd>();
        ASSERT_NE(box, nullptr);
        EXPECT_NE(std::string(box->Text()).find(c.question), std::string::npos) << box->Text();
        EXPECT_TRUE(SentCommandLines().empty());
        PressOk();
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{c.line});
    }
}

TEST_F(OrgWindow, ApplicantMenuSendsAtOnce) {
    Roster(5);
    Send(Header(0x14, 0x1f4, 5));
    Send(Applicant(31, "路人甲"));
    Send(Applicant(32, "云游僧"));
    OrgWnd& w = Org();
    SentCommandLines().clear();
    const PackedPoint second = MakePackedPoint(w.x + 40, w.y + 95 + 18 + 5);
    w.OnRButtonDown(0, second);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# apply.32\r\n"});
    ASSERT_TRUE(w.ApplicantMenu().IsOpen());
    const std::vector<std::string> entries = {"批准加入 ", "拒绝加入 ", "关闭 "};
    EXPECT_EQ(MenuTexts(w.ApplicantMenu()), entries);
    ClickEntry(w.ApplicantMenu(), 0);
    EXPECT_EQ(SentCommandLines().back(), "talk 1f4# accept.32\r\n");
    w.OnRButtonDown(0, second);
    ClickEntry(w.ApplicantMenu(), 1);
    EXPECT_EQ(SentCommandLines().back(), "talk 1f4# refuse.32\r\n");
    // A plain member gets no menu.
    Send(Header(0x14, 0x1f4, 3));
    Send(Applicant(31, "路人甲"));
    w.OnRButtonDown(0, MakePackedPoint(w.x + 40, w.y + 100));
    EXPECT_FALSE(w.ApplicantMenu().IsOpen());
}

TEST_F(OrgWindow, SelectionFollowsThePersonAcrossListChanges) {
    Roster(9);
    OrgWnd& w = Org();
    // Members: the highlight stays on 阿花 when a higher row arrives, clears when she leaves.
    w.OnLButtonDown(0, RowPoint(3));
    ASSERT_EQ(w.selectedMember, 3);
    Send(Member(9, "新长老", "长老", 5));
    EXPECT_EQ(w.selectedMember, 4);
    EXPECT_EQ(Tribe().Members()[w.selectedMember].id, 4);
    Send(Record(0x0D).I32(3));
    EXPECT_EQ(Tribe().Members()[w.selectedMember].id, 4);
    // An open office menu acts on her after a row above her left.
    w.OnRButtonDown(0, RowPoint(3));
    ASSERT_TRUE(w.MemberMenu().IsOpen());
    Send(Record(0x0D).I32(9));
    ASSERT_TRUE(w.MemberMenu().IsOpen());
    ClickEntry(w.MemberMenu(), 1);
    MessageWnd* box = game_->windows.Find<MessageWnd>();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(std::string(box->Text()).find("阿花"), std::string::npos) << box->Text();
    box->Show(false);
    // Her leaving closes the menus and clears the highlight.
    w.OnRButtonDown(0, RowPoint(2));
    ASSERT_TRUE(w.MemberMenu().IsOpen());
    Send(Record(0x0D).I32(4));
    EXPECT_EQ(w.selectedMember, -1);
    EXPECT_FALSE(w.MemberMenu().IsOpen());
    EXPECT_FALSE(w.OfficeMenu().IsOpen());

    // Applicants: menu C acts on the chosen id, or closes when that one left.
    Send(Header(0x14, 0x1f4, 9));
    Send(Applicant(31, "路人甲"));
    Send(Applicant(32, "云游僧"));
    Send(Applicant(33, "采药人"));
    const PackedPoint second = MakePackedPoint(w.x + 40, w.y + 95 + 18 + 5);
    w.OnRButtonDown(0, second);
    ASSERT_TRUE(w.ApplicantMenu().IsOpen());
    Send(Record(0x17).I32(31));
    EXPECT_EQ(Tribe().Applicants()[w.selectedApplicant].id, 32);
    SentCommandLines().clear();
    ClickEntry(w.ApplicantMenu(), 0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# accept.32\r\n"});
    w.OnRButtonDown(0, second);  // now 采药人
    ASSERT_TRUE(w.ApplicantMenu().IsOpen());
    Send(Record(0x17).I32(33));
    EXPECT_FALSE(w.ApplicantMenu().IsOpen());
    EXPECT_EQ(w.selectedApplicant, -1);
    // A new applicant header clears the selection.
    w.OnRButtonDown(0, MakePackedPoint(w.x + 40, w.y + 100));
    ASSERT_EQ(Tribe().Applicants()[w.selectedApplicant].id, 32);
    Send(Header(0x14, 0x1f4, 9));
    Send(Applicant(32, "云游僧"));
    EXPECT_EQ(w.selectedApplicant, -1);
}

TEST_F(OrgWindow, EveryMemberAndApplicantCanBeShownAndSelected) {
    Send(Header(0x0A, 0x1f4, 9));
    for (int i = 0; i < 39; ++i) Send(Member(100 + i, "勇", "勇士", i));
    Send(Member(200, "云儿", "－－", 9999));
    OrgWnd& w = Org();
    ASSERT_EQ(w.MemberCount(), 40);
    ScrollBar& bar = w.Bar(OrgWnd::kMemberBar);
    PressTrackEnd();
    // The last member is the last shown row and can be pressed.
    ASSERT_EQ(w.memberTop + OrgWnd::kMemberRowsShown - 1, 39);
    w.OnLButtonDown(0, RowPoint(OrgWnd::kMemberRowsShown - 1));
    ASSERT_GE(w.selectedMember, 0);
    EXPECT_STREQ(Tribe().Members()[w.selectedMember].name, "云儿");
    w.OnRButtonDown(0, RowPoint(OrgWnd::kMemberRowsShown - 1));
    EXPECT_TRUE(w.MemberMenu().IsOpen());
    EXPECT_EQ(Tribe().Members()[w.selectedMember].id, 200);

    Send(Header(0x14, 0x1f4, 9));
    for (int i = 0; i < 12; ++i) Send(Applicant(300 + i, "来者"));
    ScrollBar& applicants = w.Bar(OrgWnd::kApplicantBar);
    PressTrackEnd();
    ASSERT_EQ(w.applicantTop + OrgWnd::kApplicantRowsShown - 1, 11);
    const auto applicantPoint = [&w](int k) { return MakePackedPoint(w.x + 40, w.y + 95 + 18 * k + 5); };
    w.OnRButtonDown(0, applicantPoint(OrgWnd::kApplicantRowsShown - 1));
    ASSERT_GE(w.selectedApplicant, 0);
    EXPECT_EQ(Tribe().Applicants()[w.selectedApplicant].id, 311);
    w.ApplicantMenu().open = 0;
    // Below the last shown name nobody is chosen.
    SentCommandLines().clear();
    w.OnRButtonDown(0, applicantPoint(OrgWnd::kApplicantRowsShown));
    EXPECT_EQ(w.selectedApplicant, -1);
    EXPECT_FALSE(w.ApplicantMenu().IsOpen());
    EXPECT_TRUE(SentCommandLines().empty());
    // A new header puts both bars back at the top.
    Send(Header(0x14, 0x1f4, 9));
    EXPECT_EQ(applicants.GetPos(), 0);
    EXPECT_EQ(w.applicantTop, 0);
    Send(Header(0x0A, 0x1f4, 9));
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(w.memberTop, 0);
    EXPECT_EQ(bar.GetRange(), 0);
}

TEST_F(OrgWindow, OfficersAreOfferedNothingOnTheChief) {
    for (const char* title : {"族长", "部落族长"}) {
        for (int8_t position : {7, 8}) {
            SCOPED_TRACE(std::string(title) + " " + std::to_string(position));
            Send(Header(0x0A, 0x1f4, position));
            Send(Member(1, "大龙", title, 10));
            Send(Member(4, "阿花", "勇士", 40));
            Org().MemberMenu().Clear();
            Org().OfficeMenu().Clear();
            const int chiefRow = Tribe().Members()[0].id == 1 ? 0 : 1;
            Org().OnRButtonDown(0, RowPoint(chiefRow));
            EXPECT_EQ(Tribe().Members()[Org().selectedMember].id, 1);
            EXPECT_FALSE(Org().MemberMenu().IsOpen());
            EXPECT_EQ(Org().OfficeMenu().Count(), 0);
        }
    }
}

TEST_F(OrgWindow, HidingGivesTheKeyboardBackToTheChatLine) {
    Roster(9);
    EditBox box(nullptr, 0, 0, 100, 16, 20);
    SetInputFocus(&box);
    ASSERT_EQ(InputFocusTarget(), &box);
    Send(Record(0xFF));
    EXPECT_NE(InputFocusTarget(), &box);
}

// ---- the funds, skills, notes and war tabs ----

namespace {

class OrgTabs : public OrgWindow {
protected:
    void SetUp() override {
        OrgWindow::SetUp();
        hero_.money = 5000;
        hero_.experience = 1000000;
        hero_.potential = 100000;
        g_HeroData = &hero_;
        SentCommandLines().clear();
    }
    void TearDown() override {
        g_HeroData = nullptr;
        OrgWindow::TearDown();
    }
    PackedPoint At(int rx, int ry) { return MakePackedPoint(Org().x + rx, Org().y + ry); }
    void Press(ImageButton* b) {
        ASSERT_NE(b, nullptr);
        const PackedPoint p = At(b->rect.x + b->rect.width / 2, b->rect.y + b->rect.height / 2);
        ASSERT_EQ(Org().ButtonAt(PackedX(p), PackedY(p)), b) << "not an active button";
        Org().OnLButtonDown(0, p);
    }
    std::vector<ImageButton*> Active() {
        std::vector<ImageButton*> out;
        for (int i = 0; i < Org().ActiveButtonCount(); ++i) out.push_back(Org().ActiveButton(i));
        return out;
    }
    void SkillHeader(int8_t position) {
        Record r(0x1E);
        r.I32(0x1f4).U8(static_cast<uint8_t>(position)).I16(0).I16(0).Field("青龙", 12);
        Send(r);
    }
    void SkillRow(int32_t id, int16_t level, int32_t progress, const char* name) {
        Record r(0x1F);
        r.I32(id).I16(level).U8(0).U8(0).I32(progress).Text(name);
        Send(r);
    }
    void WarHeader(int8_t position, int8_t mode) {
        Record r(0x32);
        r.I32(0x1f4).U8(static_cast<uint8_t>(position)).U8(static_cast<uint8_t>(mode)).Field("青龙", 12);
        Send(r);
    }
    void WarRow(int32_t id, const char* name) {
        Record r(0x33);
        r.I32(id).I32(5200).Field(name, 12).Field("山大王", 12);
        Send(r);
    }
    HeroData hero_{};
};

}  // namespace

TEST_F(OrgTabs, SkillBarsAndCostLines) {
    struct Bar {
        int level;
        int32_t progress;
        int percent;
    } bars[] = {{1, 0, 5}, {1, 19, 10}, {1, 18, 95}, {0, 50, -1}, {3, -1, -1}, {2, 4000, 10}, {10, 0, 0}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(std::to_string(b.level) + " " + std::to_string(b.progress));
        EXPECT_EQ(TribeSkillBarPercent(b.level, b.progress), b.percent);
    }
    struct Cost {
        int own;
        int32_t id;
        const char* level;
        const char* exp;
        const char* potential;
        const char* contribution;
    } costs[] = {
        {0, 560010, "医术 我的等级为：0 级", " 20点经验，2金钱", " 2点潜能，2金钱", " 10点贡献"},
        {39, 560010, "医术 我的等级为：39 级", " 155029点经验，24047金钱", " 1601点潜能，24047金钱", " 50点贡献"},
        {40, 650, "医术 我的等级为：40 级", " 171487点经验，30826金钱", " 1682点潜能，30826金钱", " 10点贡献"},
        {149, 560010, "医术 我的等级为：149 级", " 32861960点经验，21031231金钱", " 22501点潜能，21031231金钱",
         " 160点贡献"},
    };
    for (const Cost& c : costs) {
        SCOPED_TRACE(c.own);
        const TribeSkillCosts lines = TribeSkillCostLines("医术", c.id, c.own, 150, 0, 0, 0);
        EXPECT_FALSE(lines.full);
        EXPECT_EQ(lines.levelLine, c.level);
        EXPECT_EQ(lines.expLine, c.exp);
        EXPECT_EQ(lines.potentialLine, c.potential);
        EXPECT_EQ(lines.contributionLine, c.contribution);
        EXPECT_TRUE(lines.expShort);
        EXPECT_TRUE(lines.potentialShort);
    }
    EXPECT_TRUE(TribeSkillCostLines("医术", 1, 150, 200, 0, 0, 0).full);
    EXPECT_TRUE(TribeSkillCostLines("医术", 1, 5, 5, 0, 0, 0).full);
    // A name with a percent sign is a value, never a template.
    EXPECT_EQ(TribeSkillCostLines("%s%d", 1, 0, 3, 0, 0, 0).levelLine, "%s%d 我的等级为：0 级");
    const TribeSkillCosts enough = TribeSkillCostLines("医术", 1, 0, 3, 20, 1, 2);
    EXPECT_FALSE(enough.expShort);
    EXPECT_TRUE(enough.potentialShort);
}

TEST_F(OrgTabs, OwnLevelComesFromTheLifeSkillOfTheSameName) {
    SkillHeader(9);
    SkillRow(560010, 5, 0, "医术");
    SkillRow(560020, 5, 0, "道学");
    SkillRowTable& life = game_->skills.life;
    life.ids[0] = 261;
    std::strcpy(life.names[0], "道学");
    life.levels[0] = 3;
    OrgWnd& w = Org();
    w.selectedSkill = 0;
    EXPECT_EQ(w.SelectedSkillCosts().ownLevel, 0);  // no life skill of that name
    EXPECT_EQ(w.SelectedSkillCosts().expLine, " 20点经验，2金钱");
    w.selectedSkill = 1;
    EXPECT_EQ(w.SelectedSkillCosts().ownLevel, 3);
    EXPECT_TRUE(w.LearnEnabled());
    SentCommandLines().clear();
    Press(w.learnButton);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"learn 1f4# ! 560020\r\n"});
    life.levels[0] = 5;  // as high as the tribe's: nothing to learn
    EXPECT_TRUE(w.SelectedSkillCosts().full);
    EXPECT_FALSE(w.LearnEnabled());
    SentCommandLines().clear();
    w.LearnSkill();
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(OrgTabs, SkillDescriptionsAreAskedOncePerTenSeconds) {
    TestClock clock;
    clock.SetCalendar(1000000);
    SkillHeader(9);
    const PackedPoint firstRow = At(40, 99 + 5);
    Org().OnLButtonDown(0, firstRow);
    EXPECT_EQ(Org().selectedSkill, 0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"desc skl 560010\r\n"});
    struct Step {
        uint32_t advanceMs;
        bool asks;
    } steps[] = {{5000, false}, {5000, false}, {1000, true}, {3000, false}};
    for (const Step& s : steps) {
        SentCommandLines().clear();
        clock.Advance(s.advanceMs);
        Org().OnLButtonDown(0, firstRow);
        EXPECT_EQ(SentCommandLines().size(), s.asks ? 1u : 0u);
    }
    Org().SetSkillText(560010, "治病救人");
    SentCommandLines().clear();
    clock.Advance(60000);
    Org().OnLButtonDown(0, firstRow);
    EXPECT_TRUE(SentCommandLines().empty());
    // A press below the rows keeps the selection and asks nothing.
    Org().OnLButtonDown(0, At(40, 99 + 18 * 3 + 5));
    EXPECT_EQ(Org().selectedSkill, 3);
}

TEST_F(OrgTabs, SkillMenusSendTheirLinesAfterOk) {
    SkillHeader(9);
    OrgWnd& w = Org();
    // Below position 8 a right click selects without a menu.
    SkillHeader(7);
    w.OnRButtonDown(0, At(40, 95 + 18 + 5));
    EXPECT_EQ(w.selectedSkill, 1);
    EXPECT_FALSE(w.SkillMenu().IsOpen());
    SkillHeader(8);
    struct Choice {
        int entry;
        const char* line;
    } choices[] = {{0, "talk 1f4# research.560020.1\r\n"},
                   {1, "talk 1f4# research.560020.2\r\n"},
                   {2, "talk 1f4# research.560020.3\r\n"},
                   {3, "talk 1f4# research.560020.0\r\n"}};
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.entry);
        SentCommandLines().clear();
        w.OnRButtonDown(0, At(40, 95 + 18 + 5));
        ASSERT_TRUE(w.SkillMenu().IsOpen());
        const PopupMenu& m = w.SkillMenu();
        w.OnMouseMove(0, MakePackedPoint(m.x + 5, m.y + m.rowHeight / 2));
        ASSERT_TRUE(w.SpeedMenu().IsOpen());
        ClickEntry(w.SpeedMenu(), c.entry);
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{c.line});
        EXPECT_FALSE(w.SkillMenu().IsOpen());
    }
    SentCommandLines().clear();
    w.OnRButtonDown(0, At(40, 95 + 18 + 5));
    ClickEntry(w.SkillMenu(), 1);
    EXPECT_TRUE(SentCommandLines().empty());
    MessageWnd* box = game_->windows.Find<MessageWnd>();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->OkCommand(), "talk 1f4# abandon.560020");
    PressOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# abandon.560020\r\n"});
    // An empty row (the twelfth) opens nothing and keeps the window.
    w.SkillMenu().open = 0;
    w.skillTop = 10;
    SentCommandLines().clear();
    w.OnRButtonDown(0, At(40, 95 + 18 + 5));
    EXPECT_FALSE(w.SkillMenu().IsOpen());
    EXPECT_TRUE(w.IsVisible());
}

TEST_F(OrgTabs, FundsDonationBoxAndItsLine) {
    Send(Record(0x3C).I32(0x1f4).I32(52000));
    OrgWnd& w = Org();
    EXPECT_EQ(Active(), (std::vector<ImageButton*>{w.helpButton, w.CloseButton(), w.donateButton}));
    w.OnLButtonDown(0, At(40, 325));
    EXPECT_EQ(InputFocusTarget(), &w.donationBox);
    w.donationBox.TypeText("99999");
    EXPECT_STREQ(w.donationBox.GetText(), "5000");  // not above the own money
    Press(w.donateButton);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# savings.5000\r\n"});
    EXPECT_STREQ(w.donationBox.GetText(), "");
    EXPECT_NE(InputFocusTarget(), &w.donationBox);
    hero_.money = 0;  // nothing in the purse: at most 1
    w.OnLButtonDown(0, At(40, 325));
    w.donationBox.TypeText("7");
    EXPECT_STREQ(w.donationBox.GetText(), "1");
}

// A press on another tab takes the keyboard from the box of the tab left (it is no longer
// drawn); the same tab keeps it.
TEST_F(OrgTabs, ATabSwitchTakesTheKeyboardFromTheBoxLeft) {
    OrgWnd& w = Org();
    Send(Record(0x29).I32(0x1f4).U8(8).Text(""));  // the deputy may edit the notes
    const int tabX[OrgWnd::kTabs] = {40, 85, 130, 180, 225};
    struct Case {
        int32_t from, to;
        bool kept;
    };
    const Case cases[] = {{OrgWnd::kFundsTab, OrgWnd::kRosterTab, false}, {OrgWnd::kFundsTab, OrgWnd::kSkillTab, false},
                          {OrgWnd::kFundsTab, OrgWnd::kNotesTab, false},  {OrgWnd::kFundsTab, OrgWnd::kWarTab, false},
                          {OrgWnd::kFundsTab, OrgWnd::kFundsTab, true},   {OrgWnd::kNotesTab, OrgWnd::kRosterTab, false},
                          {OrgWnd::kNotesTab, OrgWnd::kFundsTab, false},  {OrgWnd::kNotesTab, OrgWnd::kSkillTab, false},
                          {OrgWnd::kNotesTab, OrgWnd::kWarTab, false},    {OrgWnd::kNotesTab, OrgWnd::kNotesTab, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        w.OnLButtonDown(0, At(tabX[c.from], 55));
        ASSERT_EQ(w.shownTab, c.from);
        const void* box = nullptr;
        if (c.from == OrgWnd::kFundsTab) {
            w.OnLButtonDown(0, At(40, 325));
            box = &w.donationBox;
        } else {
            Press(w.editButton);
            box = &w.noteBox;
        }
        ASSERT_EQ(InputFocusTarget(), box);
        w.OnLButtonDown(0, At(tabX[c.to], 55));
        w.OnLButtonUp(0, At(tabX[c.to], 55));
        ASSERT_EQ(w.shownTab, c.to);
        EXPECT_EQ(InputFocusTarget() == box, c.kept);
        EXPECT_EQ(c.from == OrgWnd::kFundsTab ? w.donationBox.focus : w.noteBox.focus, c.kept ? 1 : 0);
    }
}

TEST_F(OrgTabs, NotesAreEditedAndSentWithCaretN) {
    OrgWnd& w = Org();
    Record notice(0x28);
    notice.I32(0x1f4).U8(7).Text("旧公告^N第二行");
    Send(notice);
    EXPECT_STREQ(w.noteBox.GetText(), "旧公告\n第二行");
    EXPECT_EQ(Active(), (std::vector<ImageButton*>{w.helpButton, w.eventsButton, w.CloseButton(), w.noticeButton}));
    Press(w.noticeButton);
    Press(w.eventsButton);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"talk 1f4# note.1\r\n", "talk 1f4# note.2\r\n"}));

    Record events(0x29);
    events.I32(0x1f4).U8(8).Text("");
    Send(events);
    EXPECT_EQ(Active(), (std::vector<ImageButton*>{w.helpButton, w.okButton, w.eventsButton, w.editButton,
                                                   w.CloseButton(), w.noticeButton}));
    Press(w.editButton);
    EXPECT_EQ(InputFocusTarget(), &w.noteBox);
    EXPECT_EQ(w.noteBox.focus, 1);
    w.noteBox.InsertText("一\n二\r三\x01");
    SentCommandLines().clear();
    Press(w.okButton);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# note.2.一^N二三\r\n"});
    EXPECT_EQ(w.noteBox.focus, 0);

    // A full box of two-byte characters and breaks: the line stays within 2047 bytes, whole.
    std::string full;
    while (full.size() < 1270) full += "长\n";
    w.noteBox.SetText(full.c_str());
    SentCommandLines().clear();
    Press(w.okButton);
    ASSERT_EQ(SentCommandLines().size(), 1u);
    const std::string& line = SentCommandLines()[0];
    EXPECT_LE(line.size(), 2047u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST_F(OrgTabs, WarButtonsByPositionAndMode) {
    OrgWnd& w = Org();
    struct Case {
        int8_t position;
        int8_t mode;
        bool challenge, fight;
    } cases[] = {{7, 0, false, false}, {7, 1, false, true}, {7, 2, false, true},
                 {8, 0, true, false},  {9, 0, true, false}, {8, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.mode));
        WarHeader(c.position, c.mode);
        const std::vector<ImageButton*> active = Active();
        auto has = [&](ImageButton* b) { return std::find(active.begin(), active.end(), b) != active.end(); };
        EXPECT_EQ(has(w.challengeButton), c.challenge);
        EXPECT_EQ(has(w.fightButton), c.fight);
    }
}

TEST_F(OrgTabs, WarChallengeRowsAndHiding) {
    OrgWnd& w = Org();
    WarHeader(9, 0);
    WarRow(0x2001, "黑风寨");
    WarRow(0x2002, "白云观");
    SentCommandLines().clear();
    Press(w.challengeButton);  // nothing chosen yet
    EXPECT_TRUE(SentCommandLines().empty());
    // Above the first row (where the row formula turns negative) nothing is chosen; the
    // 17 pixels just above y 104 are the first row's.
    w.OnLButtonDown(0, At(40, 70));
    EXPECT_EQ(w.selectedWar, -1);
    EXPECT_EQ(w.OnLButtonDown(0, At(40, 87)), 0);
    EXPECT_EQ(w.selectedWar, 0);
    w.OnLButtonDown(0, At(40, 104 + 18 + 3));
    EXPECT_EQ(w.selectedWar, 1);
    w.OnLButtonDown(0, At(40, 104 + 18 * 5 + 3));  // an empty row keeps the choice
    EXPECT_EQ(w.selectedWar, 1);
    Press(w.challengeButton);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# war.2002#\r\n"});
    Send(Record(0x34).Text("先到"));
    Send(Record(0x34).Text("宣战"));
    EXPECT_STREQ(Tribe().WarText(), "宣战");
    EXPECT_EQ(Held(w.warView), std::vector<std::string>{"宣战"}) << "the text view holds the last war text alone";

    w.Show(false);
    w.Show(true);
    EXPECT_EQ(Tribe().WarCount(), 0);
    EXPECT_EQ(Tribe().Wars()[0].id, 0);
    EXPECT_EQ(w.selectedWar, -1);
    EXPECT_STREQ(Tribe().WarText(), "");
    EXPECT_EQ(w.warView.LineCount(), 0);
    // The tab asks again on its first visit after showing.
    SentCommandLines().clear();
    w.SelectTab(OrgWnd::kWarTab);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 1f4# war\r\n"});
}

// The war tab draws twelve rows: the bar reaches the last war as the twelfth row, and
// hiding puts the thumb back on top with the emptied list.
TEST_F(OrgTabs, WarBarReachesTheLastWarAndReturnsOnHiding) {
    OrgWnd& w = Org();
    const struct {
        int wars, range;
    } cases[] = {{12, 1}, {13, 2}, {20, 9}, {OrgWnd::kWars, OrgWnd::kWars - 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wars);
        w.Show(false);
        w.Show(true);
        WarHeader(9, 0);
        for (int i = 0; i < c.wars; ++i) WarRow(0x3000 + i, ("寨" + std::to_string(i)).c_str());
        ScrollBar& bar = w.Bar(OrgWnd::kWarBar);
        EXPECT_EQ(bar.GetRange(), c.range);
        bar.MoveThumbTo(0, 0, 10000);  // the thumb dragged to the bottom
        EXPECT_EQ(w.warTop + OrgWnd::kWarRowsShown, c.wars);
        w.Show(false);
        w.Show(true);
        EXPECT_EQ(bar.GetPos(), 0);
        EXPECT_EQ(w.warTop, 0);
    }
}

// Every list's selected row stands on the same 225-pixel bar of 0xEC48, from the window's
// left edge (a skill row's picture from x 77 covers it there).
TEST_F(OrgTabs, EveryListsSelectedRowStandsOnTheBarFromTheLeftEdge) {
    OrgWnd& w = Org();
    struct Case {
        const char* list;
        std::function<void()> choose;
        int rowY;
        int lastShown = 224;  // the bar's last column not covered
    };
    const Case cases[] = {
        {"members", [&] { Roster(9); w.OnLButtonDown(0, RowPoint(3)); }, 120 + 18 * 3},
        {"applicants",
         [&] {
             Send(Header(0x14, 0x1f4, 9));
             Send(Applicant(31, "路人甲"));
             Send(Applicant(32, "云游僧"));
             w.OnLButtonDown(0, At(40, 95 + 18 + 5));
         },
         102 + 18},
        {"skills",
         [&] {
             SkillHeader(9);
             SkillRow(560010, 2, 300, "医术");
             SkillRow(560020, 1, 0, "道学");
             w.OnLButtonDown(0, At(40, 99 + 18 + 5));
         },
         99 + 18, 76},
        {"wars",
         [&] {
             WarHeader(9, 0);
             WarRow(0x2001, "黑风寨");
             WarRow(0x2002, "白云观");
             w.OnLButtonDown(0, At(40, 95));
         },
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        c.choose();
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        const int py = w.y + c.rowY + 8;
        EXPECT_EQ(canvas.GetPixel(w.x, py), 0xEC48);
        EXPECT_EQ(canvas.GetPixel(w.x + c.lastShown, py), 0xEC48);
        EXPECT_NE(canvas.GetPixel(w.x + 225, py), 0xEC48);
        EXPECT_NE(canvas.GetPixel(w.x, w.y + c.rowY + 16), 0xEC48);
    }
}

TEST_F(OrgTabs, TabsDrawWithoutFault) {
    WCanvas canvas(800, 600);
    Roster(9);
    Send(Record(0x3C).I32(0x1f4).I32(52000));
    Org().Draw(&canvas);
    SkillHeader(9);
    SkillRow(560010, 2, 300, "医术");
    Org().selectedSkill = 0;
    Org().Draw(&canvas);
    WarHeader(9, 0);
    WarRow(1, "黑风寨");
    Org().selectedWar = 0;
    Org().Draw(&canvas);
    EXPECT_TRUE(Org().IsVisible());
}

// Over the sample game's art: the tribe skills' gauges are the pictures "SkLine1.tca" (every
// researched skill) and "SkLine2.tca" (the skill under research) cut to the percentage, and
// the help button takes presses without being drawn.
class OrgPictures : public OrgTabs {
protected:
    void SetUp() override {
        cwd_ = std::make_unique<ScopedCwd>(ZV_GAME_DIR);
        ASSERT_TRUE(fonts_.Create(false));
        g_AppFonts = &fonts_;
        OrgTabs::SetUp();
    }
    void TearDown() override {
        OrgTabs::TearDown();
        g_AppFonts = nullptr;
        cwd_.reset();
    }
    // The first frame's pixel of a picture of "menu/share.dat".
    static uint16_t GaugePixel(const char* path, int px, int py) {
        WFile::OpenDataFile("menu/share.dat");
        TcaAnimation gauge;
        gauge.Load(path);
        WFile::CloseDataFile("menu/share.dat");
        WCanvas canvas(200, 20);
        FrameSprite* f = gauge.Frame(0);
        if (f == nullptr) return 0;
        canvas.SetPos(0, 0)->Draw(f, 0);
        return canvas.GetPixel(px, py);
    }
    std::unique_ptr<ScopedCwd> cwd_;
    AppFonts fonts_;
};

TEST_F(OrgPictures, SkillGaugesAreTheirPicturesCutToThePercentage) {
    OrgWnd& w = Org();
    SkillHeader(9);
    SkillRow(560010, 1, 0, "医术");      // 5 %: 5 pixels of 118
    SkillRow(560020, 1, 18, "道学");     // 95 %: 112 pixels
    Send(Record(0x20).I16(7).Field("道学", 199));  // research by name
    WCanvas canvas(800, 600);
    w.Draw(&canvas);
    const uint16_t progress = GaugePixel("menu/share/SkLine1.tca", 2, 4);
    const uint16_t research = GaugePixel("menu/share/SkLine2.tca", 2, 4);
    ASSERT_NE(progress, 0);
    ASSERT_NE(research, 0);
    ASSERT_NE(progress, research);
    const int gx = w.x + 79, gy0 = w.y + 99 + 3 + 4, gy1 = gy0 + 18;
    EXPECT_EQ(canvas.GetPixel(gx + 2, gy0), progress);
    EXPECT_EQ(canvas.GetPixel(gx + 4, gy0), progress);
    EXPECT_NE(canvas.GetPixel(gx + 6, gy0), progress) << "cut at 5 %";
    EXPECT_EQ(canvas.GetPixel(gx + 2, gy1), research);
    EXPECT_EQ(canvas.GetPixel(gx + 111, gy1), research);
    EXPECT_NE(canvas.GetPixel(gx + 113, gy1), research) << "cut at 95 %";
}

TEST_F(OrgPictures, TheHelpButtonTakesPressesButIsNotDrawn) {
    Roster(9);
    OrgWnd& w = Org();
    ImageButton& help = *w.helpButton;
    ASSERT_EQ(w.ActiveButton(0), &help);
    WCanvas drawn(800, 600);
    w.Draw(&drawn);
    const int hx = help.rect.x;
    help.rect.x += 400;  // out of the window: whatever is drawn there is the window's own
    WCanvas without(800, 600);
    w.Draw(&without);
    help.rect.x = hx;
    int differing = 0;
    for (int py = w.y + help.rect.y; py < w.y + help.rect.y + help.rect.height; ++py)
        for (int px = w.x + hx; px < w.x + hx + help.rect.width; ++px)
            differing += drawn.GetPixel(px, py) != without.GetPixel(px, py) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    w.OnLButtonDown(0, MakePackedPoint(w.x + hx + 3, w.y + help.rect.y + 3));
    EXPECT_EQ(help_.opened, std::vector<std::string>{"help\\0029.dat"});
}
