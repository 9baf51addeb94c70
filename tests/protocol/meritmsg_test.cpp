// Messages 169/16 and 160 through the dispatcher: the reward record makes and feeds the
// reward and merit windows, other sub-types of 169 make nothing; the election's records
// make the election window; random records of both types keep the windows in their limits
// and every line they send whole.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/competewnd.h"
#include "wnd/social/meritwnd.h"

namespace {

using M = MessageType;

class MeritDispatch : public GameScreenDispatchTest {
protected:
    ApprenticeRewardWnd* Reward() { return game_->windows.Find<ApprenticeRewardWnd>(); }
    MeritWnd* Merit() { return game_->windows.Find<MeritWnd>(); }
    CompeteWnd* Compete() { return game_->windows.Find<CompeteWnd>(); }
};

}  // namespace

TEST_F(MeritDispatch, TheRewardRecordReachesBothWindows) {
    Route(Short(M::kRelations, Payload().u8(MasterRewardMessage::kReward).i32(120).i32(3500).i32(40).i32(2)));
    ASSERT_NE(Reward(), nullptr);
    ASSERT_NE(Merit(), nullptr);
    EXPECT_TRUE(Reward()->IsVisible());
    EXPECT_EQ(Reward()->minutes, 120);
    EXPECT_EQ(Reward()->upgradeContribution, 3500);
    EXPECT_EQ(Merit()->meritPoints, 40);
    EXPECT_EQ(Merit()->starLevel, 2);
    EXPECT_FALSE(Merit()->IsVisible());
}

TEST_F(MeritDispatch, OtherRelationRecordsAndShortRewardsMakeNoRewardWindow) {
    for (int sub : {0, 7, 15, 17, 255})
        Route(Short(M::kRelations, Payload().u8(sub).i32(120).i32(3500).i32(40).i32(2)));
    EXPECT_EQ(Reward(), nullptr);
    Route(Short(M::kRelations, Payload().u8(MasterRewardMessage::kReward).i32(120).i32(3500).i32(40)));
    ASSERT_NE(Reward(), nullptr);
    EXPECT_FALSE(Reward()->IsVisible()) << "a reward shorter than its four values is refused";
    EXPECT_EQ(Reward()->minutes, 0);
}

// A shown reward keeps its values against every shorter reward record and against the
// other sub-types of 169.
TEST_F(MeritDispatch, ARewardRecordShorterThanItsValuesChangesNothing) {
    Route(Short(M::kRelations, Payload().u8(MasterRewardMessage::kReward).i32(60).i32(1).i32(2).i32(3)));
    ASSERT_NE(Reward(), nullptr);
    const std::vector<uint8_t> whole =
        Short(M::kRelations, Payload().u8(MasterRewardMessage::kReward).i32(999).i32(999).i32(999).i32(999));
    for (size_t cut = 1; cut < 17; ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> r = whole;
        r[0] = static_cast<uint8_t>(2 + cut);
        Route(r);
        EXPECT_EQ(Reward()->minutes, 60);
        EXPECT_EQ(Merit()->meritPoints, 2);
    }
    Route(Short(M::kRelations, Payload().u8(15).i32(7).i32(7).i32(7).i32(7)));
    EXPECT_EQ(Reward()->minutes, 60);
}

TEST_F(MeritDispatch, TheElectionRecordsReachTheElectionWindow) {
    Route(Short(M::kCompete, Payload().u8(CompeteMessage::kCandidate).i32(5101).i32(0xcc8).u16(45).u16(25).text("李逍遥")));
    ASSERT_NE(Compete(), nullptr);
    EXPECT_TRUE(Compete()->IsVisible());
    const CandidateList& election = game_->stores.tribe.Election();
    EXPECT_EQ(election.NpcId(), 0xcc8);
    ASSERT_EQ(election.Count(), 1);
    EXPECT_STREQ(election.Entries()[0].name, "李逍遥");
    EXPECT_EQ(election.Entries()[0].votes, 25);
    EXPECT_EQ(election.Entries()[0].second, 45);
    // A record cut before the votes is no candidate; another sub-type is dropped.
    Route(Short(M::kCompete, Payload().u8(CompeteMessage::kCandidate).i32(5102).i32(0xcc8).u16(45)));
    Route(Short(M::kCompete, Payload().u8(3).i32(5103).i32(0xcc8).u16(45).u16(25).text("x")));
    EXPECT_EQ(election.Count(), 1);
    EXPECT_EQ(election.Entries()[0].votes, 25);
    EXPECT_EQ(Compete()->List().GetRowCount(), 1);
    // The window hidden, the next candidate starts the list anew.
    Compete()->Show(false);
    Route(Short(M::kCompete, Payload().u8(CompeteMessage::kCandidate).i32(5104).i32(0xcc9).u16(1).u16(2).text("赵灵儿")));
    ASSERT_EQ(election.Count(), 1);
    EXPECT_EQ(election.Entries()[0].id, 5104);
    EXPECT_EQ(election.NpcId(), 0xcc9);
}

// Random records of 160 and 169 in buffers of exactly their size (or less): the windows
// stay within their limits, and what their buttons send is one whole line.
TEST_F(MeritDispatch, RandomElectionAndRewardRecordsStayInBounds) {
    RandomRouting run;
    ScopedCwd gameFolder(ZV_GAME_DIR);
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        const uint8_t type = pick(2) == 0 ? static_cast<uint8_t>(M::kCompete) : static_cast<uint8_t>(M::kRelations);
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(60) == 0 ? pick(254) : pick(40)), false);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        if (r.end > r.bodyAt && pick(4) != 0)
            r.bytes[r.bodyAt] = type == static_cast<uint8_t>(M::kCompete) ? static_cast<uint8_t>(1 + pick(2)) : 16;
        // Few candidate ids, so that records meet candidates already listed.
        if (type == static_cast<uint8_t>(M::kCompete) && r.end >= r.bodyAt + 5 && pick(2) == 0) {
            r.bytes[r.bodyAt + 1] = static_cast<uint8_t>(pick(30));
            r.bytes[r.bodyAt + 2] = r.bytes[r.bodyAt + 3] = r.bytes[r.bodyAt + 4] = 0;
        }
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);

        if (CompeteWnd* w = Compete()) {
            const CandidateList& e = w->Candidates();
            ASSERT_LE(e.Count(), CompeteWnd::kMaxCandidates);
            ASSERT_EQ(w->List().GetRowCount(), w->IsVisible() ? e.Count() : 0);
            for (int i = 1; i < e.Count(); ++i) ASSERT_GE(e.Entries()[i - 1].votes, e.Entries()[i].votes);
            for (int i = 0; i < e.Count(); ++i) ASSERT_LT(strnlen(e.Entries()[i].name, 40), 40u);
            if (w->IsVisible() && e.Count() > 0 && pick(8) == 0) {
                w->SelectRow(pick(e.Count()));
                if (pick(2) == 0) w->OnVote();
                if (pick(3) == 0) w->OnSaveStatement();
            }
            w->Draw(nullptr);
        }
        if (ApprenticeRewardWnd* w = Reward()) {
            if (w->IsVisible() && pick(10) == 0) {
                w->minutesBox.SetText(std::to_string(pick(200)).c_str());
                w->OnClaim();
            }
        }
        if (MeritWnd* m = Merit()) {
            ASSERT_LE(m->StarsDrawn(), MeritWnd::kMaxStarsDrawn);
            ASSERT_GE(m->StarsDrawn(), 0);
        }
        for (const std::string& line : SentCommandLines()) {
            ASSERT_LE(line.size(), CompeteWnd::kStatementLineBytes + 2);
            ASSERT_EQ(line.find('\n'), line.size() - 1);
            ASSERT_TRUE(WholeCharacters(line));
        }
        SentCommandLines().clear();
        run.DropSent();
    }
}
