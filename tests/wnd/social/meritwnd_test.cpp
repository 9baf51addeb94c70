// The master's reward and merit windows (the reward record, the claim and the exchange
// with their checks, the star rate and the stars drawn) and the election window (the
// candidates by votes, the statements, the vote and the own statement's edit).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/meritmsg.h"
#include "support/socialrequestsfake.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/competewnd.h"
#include "wnd/social/meritwnd.h"
#include "world/person.h"

namespace {

// A short record: its length byte, the type and the payload.
std::vector<uint8_t> ShortRecord(uint8_t type, const Payload& p) {
    // The length byte counts itself and the type, hence + 2, but not the zero put after the
    // payload. The caller passes a Payload that starts with the sub byte, without the type.
    std::vector<uint8_t> r;
    r.push_back(static_cast<uint8_t>(p.bytes.size() + 2));
    r.push_back(type);
    r.insert(r.end(), p.bytes.begin(), p.bytes.end());
    r.push_back(0);
    return r;
}

class MeritScreen : public ::testing::Test {
protected:
    static constexpr int32_t kOwnId = 1;
    static constexpr int32_t kNpc = 0xcc8;

    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
    social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        own_.real_id = kOwnId;
        OwnPerson = &own_;
        SentCommandLines().clear();
        ForgetShown();
    }
    void TearDown() override {
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        OwnPerson = nullptr;
        ActiveWindowStack().Clear();
    }
    ApprenticeRewardWnd& Reward() { return game_->windows.Get<ApprenticeRewardWnd>(); }
    MeritWnd& Merit() { return game_->windows.Get<MeritWnd>(); }
    CompeteWnd& Compete() { return game_->windows.Get<CompeteWnd>(); }

    // What the reward record (169/16) brings to the two windows.
    void RewardRecord(int32_t minutes, int32_t upgrade, int32_t merit, int32_t stars) {
        // Stands in for the record by calling the two windows in turn. ShowReward also makes its
        // window visible, while SetValues leaves the merit window hidden until its button is
        // pressed.
        Reward().ShowReward(minutes, upgrade);
        Merit().SetValues(merit, stars);
    }
    void Candidate(int32_t id, int votes, const std::string& name, int second = 30) {
        const std::vector<uint8_t> r =
            ShortRecord(160, Payload().u8(1).i32(id).i32(kNpc).u16(second).u16(votes).text(name));
        ReadCompeteRecord(RecordReader::ForRecord(r.data(), r.size()), game_->stores.tribe, Compete());
    }
    void Statement(int32_t id, const std::string& text) {
        const std::vector<uint8_t> r = ShortRecord(160, Payload().u8(2).i32(id).i32(0).text(text));
        ReadCompeteRecord(RecordReader::ForRecord(r.data(), r.size()), game_->stores.tribe, Compete());
    }
    // Read from the displayed list, not from the candidate store, so a store that was sorted
    // without refilling the list would show up.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int i = 0; i < Compete().List().GetRowCount(); ++i) out.emplace_back(Compete().List().GetCellText(i, 0));
        return out;
    }
    static PackedPoint At(const GameWindowBase& w, int wx, int wy) { return MakePackedPoint(w.x + wx, w.y + wy); }
    static void Press(GameWindowBase& w, int wx, int wy) {
        w.OnLButtonDown(0, At(w, wx, wy));
        w.OnLButtonUp(0, At(w, wx, wy));
    }
    static void PressButton(GameWindowBase& w, const ImageButton& b) {
        Press(w, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
    }
    // A press on a shown row of the candidate list.
    void PressRow(int shownRow) {
        CompeteWnd& w = Compete();
        // The margin and row height are asked from the list itself; 54 is its top inside the
        // window and the 2 puts the press just inside the row. Rows count from the top one shown.
        Press(w, 16 + 20, 54 + w.List().GetMargin() + shownRow * w.List().GetRowHeight() + 2);
    }
    // The press gives the box the keyboard, but TypeText goes to the box directly and does not
    // rely on it. Tests that care about the focus therefore check InputFocusTarget themselves.
    void Type(EditBox& box, GameWindowBase& w, int boxX, int boxY, const char* text) {
        Press(w, boxX, boxY);
        box.TypeText(text);
    }
    std::vector<std::string> Sent() { return SentCommandLines(); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    Person own_;
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

}  // namespace

// ---------------------------------------------------------------- the reward record

TEST_F(MeritScreen, TheRewardRecordShowsTheWindowAndFillsBoth) {
    // Zero alone disables the claim; a negative number leaves it enabled. Zero comes twice, the
    // second time after enabled cases, so the button must also switch back.
    const struct {
        int32_t minutes;
        bool claimEnabled;
    } cases[] = {{120, true}, {0, false}, {-5, true}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        ClearRecentSoundEffects();
        RewardRecord(c.minutes, 3500, 40, 2);
        EXPECT_TRUE(Reward().IsVisible());
        EXPECT_TRUE(RecentSoundEffects().empty()) << "the reward window shows silently";
        EXPECT_EQ(Reward().minutes, c.minutes);
        EXPECT_EQ(Reward().upgradeContribution, 3500);
        EXPECT_EQ(Reward().ClaimEnabled(), c.claimEnabled);
        EXPECT_EQ(Merit().meritPoints, 40);
        EXPECT_EQ(Merit().starLevel, 2);
        EXPECT_FALSE(Merit().IsVisible()) << "the merit window opens from its button only";
    }
}

// ---------------------------------------------------------------- the claim

TEST_F(MeritScreen, TheClaimSendsTheMinutesAloneWithinTheUnclaimedOnes) {
    RewardRecord(120, 0, 0, 0);
    ApprenticeRewardWnd& w = Reward();
    // With 120 minutes unclaimed, 1 to 120 are accepted and 0 and 121 are refused. The
    // eleven-digit number does not fit 32 bits and has to be refused like any other excess. An
    // accepted claim sends the bare number, with no command word.
    const struct {
        const char* typed;
        const char* notice;
        std::vector<std::string> sent;
    } cases[] = {
        {"", "请输入领取时间!", {}},
        {"0", "请输入正确的数值!", {}},
        {"121", "请输入正确的数值!", {}},
        {"99999999999", "请输入正确的数值!", {}},
        {"120", "", {"120\r\n"}},
        {"1", "", {"1\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ForgetShown();
        SentCommandLines().clear();
        // The window stays open between cases and keeps its text: without this, typing 121 after 0
        // would give 0121.
        w.minutesBox.Clear();
        Type(w.minutesBox, w, 130, 92, c.typed);
        EXPECT_EQ(InputFocusTarget(), &w.minutesBox) << "a press in the box gives it the keyboard";
        PressButton(w, *w.claimButton);
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_TRUE(w.IsVisible()) << "a claim leaves the window open";
        EXPECT_EQ(w.minutes, 120) << "until the server tells the minutes left";
    }
    EXPECT_EQ(InputFocusTarget(), nullptr) << "a claim gives the keyboard back";
}

TEST_F(MeritScreen, TheDisabledClaimButtonSendsNothing) {
    RewardRecord(0, 0, 5, 0);
    ApprenticeRewardWnd& w = Reward();
    // Typed although 0 minutes are left: an enabled button would answer 5 with the notice for a
    // wrong value, so the missing notice shows that the press never reached the checks.
    Type(w.minutesBox, w, 130, 92, "5");
    PressButton(w, *w.claimButton);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ShownNotice(), "");
}

TEST_F(MeritScreen, RightPressesHideBothWindowsOffTheirButtons) {
    RewardRecord(10, 0, 5, 0);
    ApprenticeRewardWnd& w = Reward();
    PressButton(w, *w.meritButton);
    ASSERT_TRUE(Merit().IsVisible()) << "the second claim button opens the merit window";
    for (GameWindowBase* win : {static_cast<GameWindowBase*>(&w), static_cast<GameWindowBase*>(&Merit())}) {
        ImageButton* b = win == &w ? w.claimButton.get() : Merit().exchangeButton.get();
        win->OnRButtonDown(0, At(*win, b->rect.x + 4, b->rect.y + 4));
        EXPECT_TRUE(win->IsVisible()) << "a right press on a button keeps the window";
        win->OnRButtonDown(0, At(*win, 10, 170));
        EXPECT_FALSE(win->IsVisible());
    }
}

// ---------------------------------------------------------------- the merit exchange

TEST_F(MeritScreen, TheRateFollowsTheStarLevel) {
    // The rate is (stars + 1) * 5000: 2 stars give 15000, -3 give -10000. The largest star level
    // gives 2147483648 * 5000 = 10737418240000, so even the 1 has to be added in 64 bits. The
    // stars drawn are bounded separately, from 0 to kMaxStarsDrawn.
    const struct {
        int32_t stars;
        const char* rate;
        int drawn;
    } cases[] = {
        {0, "兑换比率: 1功德=5000经验", 0},
        {2, "兑换比率: 1功德=15000经验", 2},
        {6, "兑换比率: 1功德=35000经验", 6},
        {9, "兑换比率: 1功德=50000经验", 9},
        {-3, "兑换比率: 1功德=-10000经验", 0},
        {2147483647, "兑换比率: 1功德=10737418240000经验", MeritWnd::kMaxStarsDrawn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        RewardRecord(0, 0, 10, c.stars);
        EXPECT_EQ(Merit().RateText(), c.rate);
        EXPECT_EQ(Merit().StarsDrawn(), c.drawn);
    }
}

TEST_F(MeritScreen, TheExchangeSendsTheAmountAndClosesBoth) {
    // 40 points are held, so 41 is refused. Zero is accepted here, unlike in the claim, and a sent
    // exchange closes both windows.
    const struct {
        const char* typed;
        const char* notice;
        std::vector<std::string> sent;
        bool closes;
    } cases[] = {
        {"", "请输入兑换功德点!", {}, false},
        {"41", "请输入正确的数值!", {}, false},
        {"0", "", {"teacher 5 0\r\n"}, true},
        {"40", "", {"teacher 5 40\r\n"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ForgetShown();
        SentCommandLines().clear();
        // Repeated for each case, since an accepted exchange has closed the reward window and its
        // button is the way to the merit window.
        RewardRecord(30, 0, 40, 2);
        PressButton(Reward(), *Reward().meritButton);
        MeritWnd& m = Merit();
        ASSERT_TRUE(m.IsVisible());
        Type(m.meritBox, m, 190, 122, c.typed);
        EXPECT_EQ(InputFocusTarget(), &m.meritBox);
        PressButton(m, *m.exchangeButton);
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(m.IsVisible(), !c.closes);
        EXPECT_EQ(Reward().IsVisible(), !c.closes);
        if (c.closes) {
            EXPECT_STREQ(m.meritBox.GetText(), "") << "hiding empties the box";
        }
        // Also empties the box after a refused case, whose text would otherwise stand in front of
        // the next one's.
        m.Show(false);
    }
}

TEST_F(MeritScreen, TheMeritWindowDrawsOneStarPerLevel) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WFile::OpenDataFile("menu/share.dat");
    auto draw = [&](int32_t stars, WCanvas& canvas) {
        RewardRecord(0, 0, 40, stars);
        Merit().Show(true);
        Merit().Draw(&canvas);
    };
    WCanvas none(800, 600), two(800, 600);
    draw(0, none);
    draw(2, two);
    EXPECT_TRUE(two.SaveBMP(ShotPath("merit_stars.bmp").c_str(), true));
    const MeritWnd& m = Merit();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Stars start at 67, 85 in the window and stand 14 pixels apart; the probe lies 6 pixels
        // inside each. For the second star that is x 67 + 14 + 6 = 87.
        const int px = m.x + 67 + 14 * i + 6, py = m.y + 85 + 6;
        if (i < 2) {
            EXPECT_NE(two.GetPixel(px, py), none.GetPixel(px, py)) << "a star is drawn";
        } else {
            EXPECT_EQ(two.GetPixel(px, py), none.GetPixel(px, py)) << "no third star";
        }
    }
    RewardRecord(120, 3500, 40, 2);
    WCanvas reward(800, 600);
    Reward().Draw(&reward);
    EXPECT_TRUE(reward.SaveBMP(ShotPath("apprentice_reward.bmp").c_str(), true));
    // fonts is a local object, so the global pointer must be cleared before it goes. The data file
    // is then closed as often as it is counted open, which leaves none for the next test.
    g_AppFonts = nullptr;
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}

// ---------------------------------------------------------------- the election

TEST_F(MeritScreen, CandidatesStandByTheirVotesAtMostTwenty) {
    Candidate(11, 30, "甲");
    EXPECT_TRUE(Compete().IsVisible());
    EXPECT_EQ(Compete().Candidates().NpcId(), kNpc);
    Candidate(12, 50, "乙");
    Candidate(13, 30, "丙");
    // Equal votes keep the order of arrival: 11 and 13 both have 30, and 11 came first.
    EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));
    EXPECT_STREQ(Compete().List().GetCellText(0, 1), "30");
    EXPECT_STREQ(Compete().List().GetCellText(0, 2), "50");
    // A repeated candidate changes his numbers and moves, adding no row.
    Candidate(13, 60, "丙", 44);
    EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "乙", "甲"}));
    EXPECT_STREQ(Compete().List().GetCellText(0, 1), "44");
    EXPECT_EQ(Compete().Candidates().Count(), 3);
    // Three are listed already, so the first 17 of these fill the twenty places and the last three
    // find the list full.
    for (int i = 0; i < 20; ++i) Candidate(100 + i, i, "候" + std::to_string(i));
    EXPECT_EQ(Compete().Candidates().Count(), CompeteWnd::kMaxCandidates) << "the 21st and later are not shown";
    EXPECT_EQ(Compete().List().GetRowCount(), CompeteWnd::kMaxCandidates);
    EXPECT_EQ(Compete().Bar().GetRange(), 20 - Compete().List().GetVisibleRows() + 1);
    // A listed candidate still changes when the list is full.
    Candidate(11, 99, "甲");
    EXPECT_EQ(Names().front(), "甲");
    // Hiding empties the list; the next record starts it anew.
    Compete().Show(false);
    EXPECT_EQ(Compete().List().GetRowCount(), 0);
    Candidate(12, 5, "乙");
    EXPECT_EQ(Compete().Candidates().Count(), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"乙"});
}

TEST_F(MeritScreen, ARowAsksItsStatementAndOnlyTheOwnEntryOffersTheEdit) {
    Candidate(5101, 25, "李逍遥");
    Candidate(kOwnId, 12, "小龙");
    CompeteWnd& w = Compete();
    // The votes put 5101 in row 0 and the player in row 1. A press sends the NPC's id in
    // hexadecimal and then the row's candidate id. Going back to the own row at the end checks
    // that the two extra buttons return.
    const struct {
        int row;
        std::string sent;
        int buttons;
    } cases[] = {
        {1, "talk cc8# info.1.1\r\n", 5},
        {0, "talk cc8# info.1.5101\r\n", 3},
        {1, "talk cc8# info.1.1\r\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        SentCommandLines().clear();
        w.statementBox.SetText("旧的");
        PressRow(c.row);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        EXPECT_EQ(w.ActiveButtons(), c.buttons);
        EXPECT_STREQ(w.statementBox.GetText(), "") << "the statement waits for the answer";
    }
    // A press on an empty row asks nothing and keeps the selection.
    SentCommandLines().clear();
    // Two candidates are listed, so row 5 is empty. The selection left by the last case, the
    // player's own entry, has to survive.
    PressRow(5);
    EXPECT_TRUE(Sent().empty());
    ASSERT_NE(w.Selected(), nullptr);
    EXPECT_EQ(w.Selected()->id, kOwnId);
    // The edit button is pressed only while it is active.
    PressRow(0);
    PressButton(w, *w.ButtonOf(CompeteWnd::kEdit));
    // 5101 is selected, so the edit button is inactive and the press must not move the keyboard to
    // the box.
    EXPECT_NE(InputFocusTarget(), &w.statementBox);
}

TEST_F(MeritScreen, AStatementIsReadAfterItsIdAndFourUnusedBytes) {
    Candidate(5101, 25, "李逍遥");
    CompeteWnd& w = Compete();
    PressRow(0);
    // Offsets count from the type byte: type at 0, sub byte at 1, id at 2 to 5, the unused bytes
    // at 6 to 9.
    struct Case {
        const char* what;
        Payload record;
        const char* shown;
    };
    // The bytes at offsets 6..9 carry no text: whatever they hold, the text starts at 10.
    const Case cases[] = {
        {"zeros before the text", Payload().u8(2).i32(5101).i32(0).text("带领大家"), "带领大家"},
        {"the NPC id before the text", Payload().u8(2).i32(5101).i32(kNpc).text("剿灭黑风寨"), "剿灭黑风寨"},
        {"letters before the text", Payload().u8(2).i32(5101).text("ABCD").text("一定不负众望"), "一定不负众望"},
        {"nothing after the unused bytes", Payload().u8(2).i32(5101).i32(0x41414141), ""},
    };
    for (const Case& c : cases) {
        // With this in the box, the last case proves that a record with no text is taken and
        // empties the box, not that it is ignored.
        w.statementBox.SetText("旧的");
        const std::vector<uint8_t> r = ShortRecord(160, c.record);
        ReadCompeteRecord(RecordReader::ForRecord(r.data(), r.size()), game_->stores.tribe, w);
        EXPECT_STREQ(w.statementBox.GetText(), c.shown) << c.what;
    }
    // Cut inside the unused bytes: refused, the box keeps its text.
    w.statementBox.SetText("旧的");
    const std::vector<uint8_t> cut = ShortRecord(160, Payload().u8(2).i32(5101).u8(0).u8(0));
    ReadCompeteRecord(RecordReader::ForRecord(cut.data(), cut.size()), game_->stores.tribe, w);
    EXPECT_STREQ(w.statementBox.GetText(), "旧的");
}

TEST_F(MeritScreen, AStatementFillsTheBoxOnlyForTheSelectedCandidate) {
    Candidate(5101, 25, "李逍遥");
    Candidate(5102, 18, "林月如");
    CompeteWnd& w = Compete();
    // No row has been pressed yet, so this statement belongs to nobody on show and is dropped.
    Statement(5101, "没选中");
    EXPECT_STREQ(w.statementBox.GetText(), "");
    PressRow(1);
    Statement(5101, "别人的");
    EXPECT_STREQ(w.statementBox.GetText(), "");
    // The record carries a line break as ^N, which the box shows as a real one; StatementLine goes
    // the other way.
    Statement(5102, "部落的事^N就是我的事");
    EXPECT_STREQ(w.statementBox.GetText(), "部落的事\n就是我的事");
    // A re-sort keeps the selection on its candidate.
    Candidate(5102, 40, "林月如");
    // 40 votes lift 5102 from row 1 to row 0, past the 25 of 5101, so the selection has to follow
    // the id and not the row.
    ASSERT_NE(w.Selected(), nullptr);
    EXPECT_EQ(w.Selected()->id, 5102);
    // A statement record without its candidate id is refused.
    const std::vector<uint8_t> cut = ShortRecord(160, Payload().u8(2).u8(0xC6));
    ReadCompeteRecord(RecordReader::ForRecord(cut.data(), cut.size()), game_->stores.tribe, w);
    EXPECT_STREQ(w.statementBox.GetText(), "部落的事\n就是我的事");
}

TEST_F(MeritScreen, TheVoteNamesTheSelectedCandidate) {
    Candidate(5101, 25, "李逍遥");
    CompeteWnd& w = Compete();
    PressButton(w, *w.ButtonOf(CompeteWnd::kVote));
    EXPECT_TRUE(Sent().empty()) << "nothing selected: no vote";
    PressRow(0);
    // Pressing the row has sent its own request for the statement, which must not be counted with
    // the vote.
    SentCommandLines().clear();
    PressButton(w, *w.ButtonOf(CompeteWnd::kVote));
    EXPECT_EQ(Sent(), std::vector<std::string>{"talk cc8# vote.5101\r\n"});
    SentCommandLines().clear();
    PressButton(w, *w.ButtonOf(CompeteWnd::kHelp));
    EXPECT_TRUE(Sent().empty()) << "the help button does nothing";
    EXPECT_TRUE(w.IsVisible());
}

TEST_F(MeritScreen, TheOwnStatementGoesOutSanitisedWithinItsLine) {
    Candidate(kOwnId, 12, "小龙");
    CompeteWnd& w = Compete();
    PressRow(0);
    PressButton(w, *w.ButtonOf(CompeteWnd::kEdit));
    ASSERT_EQ(InputFocusTarget(), &w.statementBox);
    // These 19 bytes come out of the 199 a line may hold, leaving 180 for the statement.
    const std::string head = "talk cc8# info.2.1.";
    // 250 bytes of text with line breaks: the line holds 199 bytes, whole characters,
    // the breaks as "^N", nothing cut inside a break.
    std::string text;
    while (text.size() < 250) text += text.size() % 40 == 0 ? "\n" : "龙";
    // A break becomes ^N, while a carriage return and a control byte vanish. The last two cases
    // fill 179 of the 180 bytes: the ^N and the two-byte character each need 2, so they are left
    // out whole and the line ends after the letters.
    struct Case {
        std::string typed;
        std::string expected;  // the statement part of the line; empty: check the bounds only
    } cases[] = {
        {"你好\n大家\r好\x01", "你好^N大家好"},
        {text, ""},
        {std::string(199 - head.size() - 1, 'a') + "\n", std::string(199 - head.size() - 1, 'a')},
        {std::string(199 - head.size() - 1, 'a') + "龙", std::string(199 - head.size() - 1, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        SentCommandLines().clear();
        w.statementBox.SetText(c.typed.c_str());
        const std::string line = w.StatementLine();
        ASSERT_EQ(line.rfind(head, 0), 0u);
        EXPECT_LE(line.size(), CompeteWnd::kStatementLineBytes);
        EXPECT_EQ(line.find_first_of("\r\n\x01"), std::string::npos);
        // A byte from 0x80 up starts a two-byte character. If the line were cut in the middle of
        // one, the walk would step one past the end and i would not equal the size.
        size_t i = 0;
        while (i < line.size()) i += static_cast<uint8_t>(line[i]) >= 0x80 ? 2 : 1;
        EXPECT_EQ(i, line.size()) << "whole characters";
        EXPECT_NE(line.back(), '^');
        if (!c.expected.empty()) {
            EXPECT_EQ(line.substr(head.size()), c.expected);
        }
        PressButton(w, *w.ButtonOf(CompeteWnd::kConfirm));
        EXPECT_EQ(Sent(), std::vector<std::string>{line + "\r\n"});
        EXPECT_NE(InputFocusTarget(), &w.statementBox) << "the confirm ends the edit";
        // The confirm ended the edit, so it is opened again for the next case; after the last case
        // it is left open for the check that another candidate's entry closes it.
        PressButton(w, *w.ButtonOf(CompeteWnd::kEdit));
    }
    // Another candidate's entry takes the edit away.
    Candidate(5101, 25, "李逍遥");
    // 25 votes put 5101 above the player's 12, so row 0 is now the other candidate.
    PressRow(0);
    EXPECT_EQ(w.ActiveButtons(), CompeteWnd::kBaseButtons);
    EXPECT_NE(InputFocusTarget(), &w.statementBox);
}

TEST_F(MeritScreen, TheElectionDraws) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WFile::OpenDataFile("menu/share.dat");
    Candidate(5101, 25, "李逍遥", 45);
    Candidate(kOwnId, 12, "小龙", 30);
    // Selects the player's own entry, without which the statement that follows would be dropped.
    PressRow(1);
    Statement(kOwnId, "请大家多多支持！^N一定不负众望。");
    // plain is never drawn on, so the comparison tells that the window painted the point at 100,
    // 100, not what it painted.
    WCanvas plain(800, 600), canvas(800, 600);
    Compete().Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("compete.bmp").c_str(), true));
    const CompeteWnd& w = Compete();
    EXPECT_NE(canvas.GetPixel(w.x + 100, w.y + 100), plain.GetPixel(w.x + 100, w.y + 100));
    g_AppFonts = nullptr;
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}
