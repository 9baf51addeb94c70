// The team loot windows: the leader's distribution (rows from the party roster, the chosen
// row, "team give") and the throw window (its 78-step countdown, "team bet").
#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/tablerequests.h"
#include "ui/gamewindow.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"

namespace {

// The sent lines write item ids as bare hexadecimal digits, so 0x5021 is expected as "5021#",
// while member ids such as 2002 stay decimal.
constexpr int32_t kLootSword = 0x5021, kLootGem = 0x5020;

// Each test gets a fresh WinGame published through g_WinGame, a three-member roster and a clock it
// moves by hand. Tests drive the windows through their mouse handlers or click methods and judge
// them by visibility and by the command lines collected in SentCommandLines().
class LootWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        requests_.emplace(*game_);
        ReleaseItemIcons();
        const std::pair<int32_t, const char*> members[] = {{2001, "阿强"}, {2002, "青云"}, {2003, "白露"}};
        for (int s = 0; s < 3; ++s) {
            game_->roster.memberId[s] = members[s].first;
            std::strcpy(game_->roster.name[s], members[s].second);
        }
        // The line list is global, so it is emptied last; otherwise the first Sent() of a test
        // could return lines from before its own actions.
        SentCommandLines().clear();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        game_.reset();
        g_WinGame = nullptr;
        // The drag state is a global that outlives the game, so a press in one test could
        // otherwise carry over into the next.
        g_WindowDrag = WindowDragState();
    }
    // Takes the lines and empties the list, so each expectation covers only what was sent since
    // the previous call.
    std::vector<std::string> Sent() {
        std::vector<std::string> out = SentCommandLines();
        SentCommandLines().clear();
        return out;
    }
    // Fills and shows the game's distribution window. Repeated calls in one test reach the same
    // window, so a reference from an earlier call stays valid and shows the new item.
    DistributeWnd& Share(const std::vector<int32_t>& ids, int32_t item = kLootSword) {
        LootShare share;
        share.memberIds = ids;
        share.itemId = item;
        share.pictureId = 204;
        std::strcpy(share.itemName, "铁剑");
        DistributeWnd& w = game_->windows.Get<DistributeWnd>();
        w.AddItem(share, game_->roster);
        w.Show(true);
        return w;
    }
    // Shows the throw window with a countdown of the given seconds, counted from the clock's
    // present time, since no time passes between Show and SetItem.
    DiceWnd& Dice(int32_t seconds) {
        DiceItem item;
        item.itemId = kLootGem;
        item.pictureId = 209;
        item.countdownSeconds = seconds;
        std::strcpy(item.text, "宝石");
        DiceWnd& w = game_->windows.Get<DiceWnd>();
        w.Show(true);
        w.SetItem(item);
        return w;
    }
    // Mouse handlers are given points that include the window's own position, so offsets inside a
    // window are shifted by its x and y.
    static PackedPoint At(const GameWindowBase& w, int lx, int ly) { return MakePackedPoint(w.x + lx, w.y + ly); }
    static PackedPoint Centre(const GameWindowBase& w, const ImageButton& b) {
        return At(w, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
    }

    // Milliseconds; time moves only through Advance, which lets the countdown tests expect exact
    // steps.
    TestClock clock_{100000};
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;
};

TEST_F(LootWindows, TheLeaderGivesTheItemToTheChosenMemberOnly) {
    // 9999 is not in the roster and gets no row. The other two keep the order of the share's ids,
    // not of the roster, so 2003 comes first.
    DistributeWnd& share = Share({2003, 9999, 2002});
    ASSERT_EQ(share.MemberCount(), 2);
    EXPECT_STREQ(share.List().GetCellText(0, 0), "白露");
    EXPECT_STREQ(share.List().GetCellText(1, 0), "青云");

    // No choice: the press sends nothing and the window stays.
    share.OnLButtonDown(0, Centre(share, *share.OkButton()));
    share.OnLButtonUp(0, Centre(share, *share.OkButton()));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(share.IsVisible());

    // A press on the second row of the list chooses 青云.
    share.OnLButtonDown(0, At(share, DistributeWnd::kListX + 20, DistributeWnd::kListY + share.List().RowToY(1) + 3));
    EXPECT_EQ(share.chosenRow, 1);
    // The press alone sends the line and hides the window; no release follows.
    share.OnLButtonDown(0, Centre(share, *share.OkButton()));
    EXPECT_EQ(Sent(), std::vector<std::string>{"team give 2002 5021#\r\n"});
    EXPECT_FALSE(share.IsVisible());

    // A new item forgets the choice: the next press cannot hand it to the last one's member.
    share.OnMemberSelected(0, 0);
    Share({2002, 2003}, 0x5022);
    EXPECT_EQ(share.chosenRow, -1);
    share.OnOkClick();
    EXPECT_TRUE(Sent().empty());
    share.OnMemberSelected(1, 1);  // not a left pick
    share.OnMemberSelected(0, 5);  // no such row
    EXPECT_EQ(share.chosenRow, -1);
    share.OnMemberSelected(0, 1);
    share.OnOkClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"team give 2003 5022#\r\n"});
}

// The rows show the roster's names as the roster holds them: in the traditional display
// they arrived converted, and a second conversion would garble them.
TEST_F(LootWindows, TheRowsShowTheRosterNamesAsDisplayed) {
    GbkBig5Table table;
    // The global only points at the local table, so it is set back to null at the end of the test,
    // before the table is gone.
    g_GbkBig5Table = &table;
    for (const bool traditional : {false, true}) {
        SCOPED_TRACE(traditional ? "traditional" : "simplified");
        SetTraditionalDisplay(traditional);
        char shown[TeamRoster::kNameBytes] = {};
        // The copy is bounded by the size of a roster name, so the strcpy into the roster below
        // fits.
        CopyGbkText(shown, sizeof shown, ToDisplayText("青云"));
        if (traditional) {
            EXPECT_STRNE(shown, "青云") << "the table converts the name";
        }
        std::strcpy(game_->roster.name[1], shown);
        DistributeWnd& share = Share({2002});
        ASSERT_EQ(share.MemberCount(), 1);
        EXPECT_STREQ(share.List().GetCellText(0, 0), shown);
        SetTraditionalDisplay(false);
    }
    g_GbkBig5Table = nullptr;
}

TEST_F(LootWindows, ARightPressOffTheButtonHidesTheDistribution) {
    DistributeWnd& share = Share({2002});
    share.OnRButtonDown(0, Centre(share, *share.OkButton()));
    EXPECT_TRUE(share.IsVisible());
    // The point (60, 10) lies inside the window but off the button; the same right press on the
    // button left the window open.
    share.OnRButtonDown(0, At(share, 60, 10));
    EXPECT_FALSE(share.IsVisible());
}

TEST_F(LootWindows, TheThrowWindowCountsDownAndHidesWithoutAThrow) {
    DiceWnd& dice = Dice(10);
    EXPECT_EQ(dice.StepCountdown(clock_.Now()), 0);
    clock_.Advance(5000);
    // The step is elapsed time times 78 over the whole length, rounded down: 5000 * 78 / 10000 =
    // 39. At 9999 ms it is 77.99, so 77, and only the full 10000 ms reaches 78 and hides the
    // window.
    EXPECT_EQ(dice.StepCountdown(clock_.Now()), 39);
    EXPECT_TRUE(dice.IsVisible());
    clock_.Advance(4999);
    EXPECT_EQ(dice.StepCountdown(clock_.Now()), 77);
    EXPECT_TRUE(dice.IsVisible());
    clock_.Advance(1);
    EXPECT_EQ(dice.StepCountdown(clock_.Now()), DiceWnd::kSteps);
    EXPECT_FALSE(dice.IsVisible()) << "ten seconds after showing";
    EXPECT_TRUE(Sent().empty());

    // Shown again, the countdown starts over.
    dice.Show(true);
    EXPECT_EQ(dice.StepCountdown(clock_.Now()), 0);
    EXPECT_TRUE(dice.IsVisible());
}

TEST_F(LootWindows, ABetGoesAtOnceAndHidesTheThrowWindow) {
    DiceWnd& dice = Dice(10);
    clock_.Advance(3000);
    dice.OnLButtonDown(0, Centre(dice, *dice.BetButton()));
    EXPECT_EQ(Sent(), std::vector<std::string>{"team bet 5020#\r\n"});
    EXPECT_FALSE(dice.IsVisible());
}

TEST_F(LootWindows, ACountdownOfNoSecondsNeverFillsNorHides) {
    // Neither zero nor a negative length gives a countdown to divide by: after an hour the step is
    // still 0 and the window is open.
    for (int32_t seconds : {0, -5}) {
        SCOPED_TRACE(seconds);
        DiceWnd& dice = Dice(seconds);
        clock_.Advance(3600 * 1000);
        EXPECT_EQ(dice.StepCountdown(clock_.Now()), 0);
        EXPECT_TRUE(dice.IsVisible());
    }
}

TEST_F(LootWindows, TheIconAsksForTheDescriptionOnceInTenSeconds) {
    DiceWnd& dice = Dice(30);
    DistributeWnd& share = Share({2002});
    // The second round repeats both moves with no time passed and adds no line, so each item is
    // asked for once. One window's request does not hold back the other's.
    for (int round = 0; round < 2; ++round) {
        dice.OnMouseMove(0, At(dice, 20, 20));
        share.OnMouseMove(0, At(share, 20, 20));
    }
    EXPECT_EQ(Sent(), (std::vector<std::string>{"desc ? 5020#\r\n", "desc ? 5021#\r\n"}));
    // 11 seconds is past the ten-second limit, so the same hover asks again.
    clock_.Advance(11000);
    dice.OnMouseMove(0, At(dice, 20, 20));
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc ? 5020#\r\n"});
    dice.OnMouseMove(0, At(dice, 100, 20));  // off the icon
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
