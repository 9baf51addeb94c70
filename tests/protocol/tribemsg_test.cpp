// Message 149 through the dispatcher: the short and long forms reach the tribe window (made
// on the first), the character sheet's tags still reach the sheet, message 53 feeds the
// tribe skills; random records of 149 and 53, short and long, cut and oversized, stay in
// the window's lists and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "wnd/character/personwnd.h"
#include "wnd/helplink.h"
#include "wnd/social/checkorgstatewnd.h"
#include "wnd/social/lookorgtravelwnd.h"
#include "wnd/social/lookorgwnd.h"
#include "wnd/social/orgstatewnd.h"
#include "wnd/social/orgwnd.h"

namespace {

using M = MessageType;
using L = LongMessageType;

Payload RosterHeader(int32_t npc, int position) { return Payload().u8(0x0A).i32(npc).u8(position).field("青龙", 12); }
Payload MemberRow(int32_t id, const char* name, const char* title) {
    return Payload().u8(0x0B).i32(id).i32(100).u8(1).i32(0).i32(40).u8(7).field(name, 12).field(title, 12);
}

Payload Cut(Payload p, size_t n) {
    p.bytes.resize(n);
    return p;
}
Payload Retag(Payload p, uint8_t tag) {
    p.bytes[0] = tag;
    return p;
}

class TribeDispatch : public GameScreenDispatchTest {
protected:
    OrgWnd* Org() { return game_->windows.Find<OrgWnd>(); }
};

}  // namespace

TEST_F(TribeDispatch, ShortAndLongRecordsReachTheTribeWindow) {
    EXPECT_EQ(Org(), nullptr);
    Route(Short(M::kTribe, RosterHeader(0x1f4, 9)));
    ASSERT_NE(Org(), nullptr);
    EXPECT_TRUE(Org()->IsVisible());
    EXPECT_EQ(Org()->npcId, 0x1f4);
    Route(Long(L::kTribe, MemberRow(7, "阿花", "勇士")));
    Route(Short(M::kTribe, MemberRow(8, "大龙", "族长")));
    EXPECT_EQ(game_->stores.tribe.Members()[0].id, 8);
    EXPECT_EQ(game_->stores.tribe.Members()[1].id, 7);
    EXPECT_STREQ(game_->stores.tribe.Members()[1].name, "阿花");
    Route(Short(M::kTribe, Payload().u8(0xFF)));
    EXPECT_FALSE(Org()->IsVisible());
}

TEST_F(TribeDispatch, SheetTagsStillReachTheSheet) {
    // The standing record of the sheet's tribe tab: values, the tribe name, the position.
    Route(Short(M::kTribe, Payload().u8('Q').u8(3).u8(4).u8(2).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7)
                               .field("青龙部落", 12).u8(9)));
    PersonWnd* sheet = game_->windows.Find<PersonWnd>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->Tribe().tribeName, "青龙部落");
    EXPECT_EQ(sheet->Tribe().positionCode, 9);
    // The window is not made by the sheet's records.
    EXPECT_EQ(Org(), nullptr);
}

TEST_F(TribeDispatch, ALongSheetRecordReachesTheSheetWithoutTheTribeWindow) {
    std::string note(1500, 'a');
    Route(Long(L::kTribe, Payload().u8('P').text(note.c_str())));
    PersonWnd* sheet = game_->windows.Find<PersonWnd>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(std::string(sheet->Tribe().notice), note);
    EXPECT_EQ(Org(), nullptr);
}

TEST_F(TribeDispatch, CutAndUnknownRecordsChangeNothing) {
    Route(Short(M::kTribe, RosterHeader(1, 9)));
    Route(Short(M::kTribe, MemberRow(1, "甲", "族长")));
    Route(Short(M::kTribe, Payload().u8(0x34).text("宣战")));
    OrgWnd& w = *Org();
    // Each record one byte short of its tag's fields; texts at the end need one byte.
    const Payload cut[] = {
        Cut(RosterHeader(9, 8), 17),
        Payload().u8(0x14).i32(9).u8(8).field("白虎", 11),
        Cut(MemberRow(2, "乙", "族长"), 42),
        Cut(Payload().u8(0x0D).i32(1), 4),
        Payload().u8(0x1E).i32(9).u8(8).i32(0).field("白虎", 11),
        Payload().u8(0x32).i32(9).u8(8).u8(0).field("白虎", 11),
        Payload().u8(0x28).i32(9).u8(8),
        Payload().u8(0x34),
        Payload().u8(0x1F).i32(4101).u16(2).u8(0).u8(0).i32(300),
    };
    for (const Payload& p : cut) Route(Short(M::kTribe, p));
    for (uint8_t tag : {0x00, 0x0F, 0x80, 0xA0, 0xFE})
        Route(Short(M::kTribe, Retag(MemberRow(3, "丙", "族长"), tag)));
    EXPECT_EQ(w.MemberCount(), 1);
    EXPECT_EQ(game_->stores.tribe.Members()[0].id, 1);
    EXPECT_EQ(w.npcId, 1);
    EXPECT_EQ(w.ownPosition, 9);
    EXPECT_STREQ(w.tribeName, "青龙");
    EXPECT_EQ(w.view, OrgWnd::kMemberView);
    EXPECT_EQ(w.shownTab, OrgWnd::kRosterTab);
    EXPECT_STREQ(game_->stores.tribe.WarText(), "宣战");
    EXPECT_EQ(game_->stores.tribe.Skills()[0].id, 560010);
    EXPECT_EQ(game_->stores.tribe.Skills()[0].level, 0);
}

TEST_F(TribeDispatch, HandedOnTagsReachTheirWindows) {
    Route(Short(M::kTribe, Payload().u8(0x0E).u16(3).u16(4)));
    OrgStateWnd* state = game_->windows.Find<OrgStateWnd>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(game_->stores.tribe.State().storedValues[1], 4);
    EXPECT_FALSE(state->IsVisible());
    Route(Short(M::kTribe, Payload().u8(0x46).i32(0x1f4).i32(10).i32(100).field("青龙", 12).text("族长")));
    EXPECT_TRUE(state->IsVisible());
    EXPECT_EQ(game_->stores.tribe.State().npcId, 0x1f4);
    Route(Short(M::kTribe, Payload().u8(0x47).u8(1).u8(2).u8(3).i32(4).i32(5).i32(6).i32(7).i32(8)));
    EXPECT_EQ(game_->stores.tribe.State().figures[7], 8);
    // The join list: a start with its NPC, rows counted, other kinds and cut ones not.
    Route(Short(M::kTribe, Payload().u8(0x35).u8(1).i32(0x99)));
    LookOrgWnd* join = game_->windows.Find<LookOrgWnd>();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(game_->stores.tribe.JoinList().NpcId(), 0x99);
    Route(Short(M::kTribe, Payload().u8(0x35).u8(2).zero(37)));
    Route(Short(M::kTribe, Payload().u8(0x35).u8(2).zero(36)));
    Route(Short(M::kTribe, Payload().u8(0x35).u8(3).zero(37)));
    Route(Short(M::kTribe, Payload().u8(0x35).u8(1).u8(7)));
    EXPECT_EQ(game_->stores.tribe.JoinList().Count(), 1);
    EXPECT_EQ(game_->stores.tribe.JoinList().NpcId(), 0x99);
    Route(Short(M::kTribe, Payload().u8(0x36).u8(1).i32(0x98)));
    ASSERT_NE(game_->windows.Find<LookOrgTravelWnd>(), nullptr);
    EXPECT_EQ(game_->stores.tribe.VisitList().NpcId(), 0x98);
    Route(Short(M::kTribe,
                Payload().u8(0x61).i32(1).i32(2).u16(3).i32(0).field("中", 4).field("青龙", 12).field("大龙", 12)));
    ASSERT_NE(game_->windows.Find<CheckOrgStateWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<CheckOrgStateWnd>()->IsVisible());
    // None of them makes the tribe window.
    EXPECT_EQ(Org(), nullptr);
}

TEST_F(TribeDispatch, SkillTextsReachTheTribeSkillsAndAnEmptyOneIsAskedAgain) {
    Route(Short(M::kTribe, Payload().u8(0x1F).i32(560010).u16(2).u8(0).u8(0).i32(300).text("医术")));
    ASSERT_NE(Org(), nullptr);
    SentCommandLines().clear();
    Route(Short(M::kSkillText, Payload().i32(560010).text("聚气：内力回复加快。")));
    EXPECT_STREQ(Org()->SkillDescription(0).Raw(), "聚气：内力回复加快。");
    Route(Short(M::kSkillText, Payload().i32(560010).text("")));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"desc skl 560010\r\n"});
}

TEST_F(TribeDispatch, RandomTribeRecordsStayInBounds) {
    // A random press may land on the help button.
    struct NoHelp : HelpLink {
        void OpenHelpPage(std::string_view, std::string_view) override {}
    };
    static NoHelp help;
    ConnectHelp(help);
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    static const uint8_t kTags[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x14, 0x15, 0x16, 0x17, 0x1E, 0x1F, 0x20,
                                    0x21, 0x28, 0x29, 0x32, 0x33, 0x34, 0x35, 0x36, 0x3C, 0x3D, 0x3E, 0x46,
                                    0x47, 0x50, 0x51, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0xFF};
    for (int round = 0; round < 20000; ++round) {
        const bool isLong = pick(3) == 0;
        const bool skillText = pick(8) == 0;
        FramedRecord r = FrameRecord(static_cast<uint8_t>(skillText ? 53 : 149),
                                     static_cast<size_t>(pick(isLong ? 1200 : 254)), isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        const size_t body = r.end - r.bodyAt;
        if (!skillText && body > 0 && pick(6) != 0) r.bytes[r.bodyAt] = kTags[pick(static_cast<int>(sizeof kTags))];
        // Small ids, so that rows meet again by id.
        if (body > 4 && pick(2) == 0) r.bytes[r.bodyAt + 2] = r.bytes[r.bodyAt + 3] = r.bytes[r.bodyAt + 4] = 0;
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        if (OrgWnd* w = Org()) {
            ASSERT_GE(w->ownPosition, 1);
            ASSERT_LE(w->ownPosition, 9);
            ASSERT_LE(w->MemberCount(), OrgWnd::kMembers);
            ASSERT_LT(std::strlen(w->tribeName), sizeof w->tribeName);
            ASSERT_TRUE(WholeCharacters(w->tribeName));
            for (int i = 0; i < TribeStore::kMembers; ++i) {
                const TribeMemberRow& m = game_->stores.tribe.Members()[i];
                ASSERT_LT(std::strlen(m.name), sizeof m.name);
                ASSERT_LT(std::strlen(m.title), sizeof m.title);
            }
            const TribeStore& tribe = game_->stores.tribe;
            ASSERT_GE(tribe.WarCount(), 0);
            ASSERT_LT(tribe.WarCount(), OrgWnd::kWars);
            ASSERT_LE(std::strlen(tribe.WarText()), static_cast<size_t>(OrgWnd::kWarTextBytes));
            ASSERT_TRUE(WholeCharacters(tribe.WarText()));
            for (int i = 0; i < OrgWnd::kSkills; ++i)
                ASSERT_LE(std::strlen(w->SkillDescription(i).Raw()), static_cast<size_t>(OrgWnd::kSkillTextBytes));
            ASSERT_LE(w->rankingView.LineCount(), OrgWnd::kViewLines);
            // Now and then the player acts on what is listed.
            if (pick(16) == 0 && w->MemberCount() > 0) {
                w->selectedMember = pick(OrgWnd::kMembers);
                w->OnOfficeChosen(1 + pick(8));
                w->OnMemberChosen(1 + pick(2));
                w->OnHover(w->x + 40, w->y + 100 + pick(200));
            }
            // The tabs' presses, menus and lines on whatever the records left.
            if (pick(16) == 0) {
                w->SelectTab(pick(OrgWnd::kTabs));
                w->OnLButtonDown(0, MakePackedPoint(w->x + pick(w->width), w->y + pick(w->height)));
                w->OnRButtonDown(0, MakePackedPoint(w->x + 40, w->y + 95 + pick(80)));
                w->OnResearchChosen(pick(5));
                w->Challenge();
                w->SendNote();
                w->LearnSkill();
                ASSERT_LT(w->selectedSkill, OrgWnd::kSkills);
                ASSERT_LT(w->selectedWar, OrgWnd::kWars);
                if (!w->IsVisible()) w->Show(true);
            }
        }
        if (LookOrgWnd* l = game_->windows.Find<LookOrgWnd>()) {
            const int listed = game_->stores.tribe.JoinList().Count();
            ASSERT_LE(listed, TribeListWnd::kRows);
            ASSERT_EQ(l->List().GetRowCount(), listed);
            char card[512];
            const int i = pick(TribeListWnd::kRows + 1);
            ASSERT_LT(static_cast<size_t>(l->CardText(i, card, sizeof card)), sizeof card);
            if (pick(8) == 0) {
                l->List().SetSelectedRow(pick(listed + 1) - 1);
                l->OnAction();
            }
        }
        if (game_->windows.Find<LookOrgTravelWnd>() != nullptr) {
            ASSERT_LE(game_->stores.tribe.VisitList().Count(), TribeListWnd::kRows);
        }
        if (CheckOrgStateWnd* t = game_->windows.Find<CheckOrgStateWnd>()) {
            ASSERT_LE(t->rowCount, CheckOrgStateWnd::kRows);
            for (int i = 0; i < t->rowCount; ++i) {
                ASSERT_GE(t->rows[i].weeks, 0);
                ASSERT_LT(std::strlen(t->rows[i].name), sizeof t->rows[i].name);
            }
            if (pick(8) == 0) {
                t->SortByCountry();
                t->selected = pick(CheckOrgStateWnd::kRows + 2) - 1;
                t->OnApply();
            }
        }
        const TribeState& st = game_->stores.tribe.State();
        ASSERT_LT(std::strlen(st.tribeName), sizeof st.tribeName);
        ASSERT_LT(std::strlen(st.officeTitle), sizeof st.officeTitle);
        run.DropSent();
    }
}
