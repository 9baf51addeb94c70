// The demo's mall keeper in both programs (login.script's mall rules): his dialogue opens the item
// mall on its first catalogue (the second tab's goods come when it is chosen; the third's,
// numbered 5, 9 and 12, fill its first three rows, which name them in the detail request
// and the buy line), the point-card market and the reward lottery, whose
// play button sends "openbox"; the prize's bag record, sent with the result, reaches the
// bag only once the highlight has stopped on the prize: the bag stands open through the draw,
// and every picture taken while the ring still runs, also after the result's chat line came
// with the record, shows the prize's cell as before. Pictures of the mall, the market, the
// lottery mid-roll and stopped and the bag before and after are saved (ShotPath). An own
// offer the server reports sold keeps its row's button until the page is laid out again.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The bag (I) at x 450, y 127: server slot 12 is the twelfth cell, the sixth of row two.
const Rect kSlot12 = {450 + 13 + 38 * 5, 127 + 72 + 38, 450 + 13 + 38 * 6, 127 + 72 + 76};
// The lottery centred on the 800 x 600 screen at its large size (200 x 260); its play button
// at (80, 85) within it.
constexpr int kLotteryX = 300, kLotteryY = 170;
// The mall centred at (35, 40): the tabs' buttons 60 wide a pixel apart from x 18 at y 78,
// catalogue row r's icon column 25..59 at y 116 + 48 r, the first buy button at (684, 372).
constexpr int kMallX = 35, kMallY = 40;
std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string MallTab(int tab) { return At(kMallX + 18 + 61 * (tab - 1) + 30, kMallY + 90); }
std::string MallRow(int row) { return At(kMallX + 40, kMallY + 130 + 48 * row); }
// A catalogue row as drawn: the icon, name, price and short text columns.
Rect MallRowArea(int row) { return {kMallX + 25, kMallY + 114 + 48 * row, kMallX + 460, kMallY + 160 + 48 * row}; }
// The ring's slots left of the bag (the bag covers the right-hand column from x 450).
constexpr int kOpenSlots[] = {0, 1, 5, 6, 7};
constexpr int kSlotX[] = {22, 80, 139, 139, 139, 80, 22, 22}, kSlotY[] = {38, 38, 38, 85, 131, 131, 131, 85};
// The chat display left of the lottery, where the result's line comes.
const Rect kChat = {35, 445, 290, 560};
// Pictures taken every few frames through the draw.
constexpr int kRollShots = 70, kRollShotFrames = 8;

// Whether the ring still runs: most open slots differ from the stopped ring, whose prizes
// but the winner are dimmed.
bool RingRuns(const BmpPicture& shot, const BmpPicture& stopped) {
    int differing = 0;
    for (int s : kOpenSlots) {
        const int x0 = kLotteryX + kSlotX[s] + 3, y0 = kLotteryY + kSlotY[s] + 3;
        differing += Differing(shot, stopped, {x0, y0, x0 + 24, y0 + 24}, 16) > 40 ? 1 : 0;
    }
    return differing >= 3;
}

class MallE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(MallE2E, TheMallKeeperOpensTheMallTheMarketAndALotteryWhosePrizeReachesTheBagAtTheStop) {
    const std::string program = GetParam();
    const std::string mall = ShotPath(program + "_mall.bmp"), mallTab2 = ShotPath(program + "_mall_tab2.bmp"),
                      mallTab3 = ShotPath(program + "_mall_tab3.bmp"), market = ShotPath(program + "_consign_market.bmp"),
                      rolling = ShotPath(program + "_lottery_rolling.bmp"),
                      stopped = ShotPath(program + "_lottery_stopped.bmp"),
                      bagBefore = ShotPath(program + "_lottery_bag_before.bmp"),
                      bagAfter = ShotPath(program + "_lottery_bag_after.bmp");
    for (const std::string& s : {mall, mallTab2, mallTab3, market, rolling, stopped, bagBefore, bagAfter}) std::filesystem::remove(s);
    DemoGame demo(LoginScriptWithMallKeeper({"bag.script"}));
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.Wait("person 3220");
    step(10, "key 13");
    step(2, "chars i");
    step(20, "shot " + bagBefore);
    step(2, "chars i");
    step(10, "click 526,300");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + DialogueOption(0));
    step.Wait("shown ItemMallWnd");
    step.frame = 0;
    step(20, "click " + MallRow(0));  // the first good of the catalogue
    step(40, "shot " + mall);
    step(2, "click " + MallTab(2));
    step(30, "click " + MallRow(0));  // its first good
    step(40, "shot " + mallTab2);
    // The third tab's goods are numbered 5, 9 and 12: a press on the sixth row finds none,
    // the first row asks for the first good and the buy button buys it.
    step(2, "click " + MallTab(3));
    step.Wait("record 69");
    step(20, "shot " + mallTab3);
    step(2, "click " + MallRow(5));
    step(10, "click " + MallRow(0));
    step(30, "click " + At(kMallX + 684 + 10, kMallY + 372 + 8));
    step(2, "key 27");
    step(10, "click 526,300");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + DialogueOption(1));
    step.Wait("shown ConsignWnd");
    step.frame = 0;
    step(40, "shot " + market);
    step(2, "key 27");
    step(10, "click 526,300");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + DialogueOption(4));
    step.Wait("shown LotteryWnd");
    step.frame = 0;
    step(20, "chars i");
    step(20, "click " + std::to_string(kLotteryX + 80 + 18) + "," + std::to_string(kLotteryY + 85 + 18));
    std::vector<std::string> series;
    for (int i = 0; i < kRollShots; ++i) {
        series.push_back(ShotPath(program + "_lottery_roll_" + std::to_string(i) + ".bmp"));
        std::filesystem::remove(series.back());
        step(kRollShotFrames, "shot " + series.back());
        if (i == 6) step(1, "shot " + rolling);
    }
    step(300, "shot " + stopped);
    step(20, "shot " + bagAfter);
    step(2, "quit");
    ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look c94#"));
    EXPECT_TRUE(SentLine(lines, "mall open"));
    EXPECT_TRUE(SentLine(lines, "buyitem desc 1 0"));
    // The second tab's goods came with it: its first good is asked for by its own number.
    EXPECT_TRUE(SentLine(lines, "buyitem 2"));
    EXPECT_TRUE(SentLine(lines, "buyitem desc 2 0"));
    EXPECT_TRUE(SentLine(lines, "buyitem 3"));
    EXPECT_TRUE(SentLine(lines, "buyitem desc 3 0"));
    EXPECT_TRUE(SentLine(lines, "buyitem 3 0 1"));
    EXPECT_FALSE(SentLine(lines, "buyitem desc 3 [1-9][0-9]*")) << "only the first row was chosen";
    EXPECT_TRUE(demo.server.WaitLine("E mall desc 3 0", 1000)) << demo.server.Log();
    EXPECT_TRUE(SentLine(lines, "consign market"));
    EXPECT_TRUE(SentLine(lines, "lottery open"));
    EXPECT_TRUE(SentLine(lines, "openbox"));
    EXPECT_TRUE(demo.server.WaitLine("E lottery result", 1000)) << demo.server.Log();

    // The third tab draws its three goods in the first rows; its sixth and seventh rows stay
    // as empty as the second tab's, whose three goods fill the same rows.
    BmpPicture tab2, tab3;
    ASSERT_TRUE(tab2.Load(mallTab2));
    ASSERT_TRUE(tab3.Load(mallTab3));
    for (int row : {5, 6}) EXPECT_LE(Differing(tab2, tab3, MallRowArea(row), 24), 10) << "row " << row;
    EXPECT_GT(Differing(tab2, tab3, MallRowArea(1), 24), 60) << "the second row shows the third tab's second good";

    BmpPicture before, midRoll, stop, after;
    ASSERT_TRUE(before.Load(bagBefore));
    ASSERT_TRUE(midRoll.Load(rolling));
    ASSERT_TRUE(stop.Load(stopped));
    ASSERT_TRUE(after.Load(bagAfter));
    // The prize's cell was empty before the draw and holds its picture after the stop.
    EXPECT_GT(Differing(before, after, kSlot12, 24), 60);
    // Through the draw: while the ring runs the cell stays as it was, also once the result
    // (its chat line) and the record have come.
    BmpPicture first;
    ASSERT_TRUE(first.Load(series.front()));
    int running = 0, resultSeen = 0, heldSeen = 0;
    for (const std::string& path : series) {
        BmpPicture shot;
        ASSERT_TRUE(shot.Load(path)) << path;
        const bool runs = RingRuns(shot, stop), result = Differing(first, shot, kChat, 24) > 30;
        running += runs ? 1 : 0;
        resultSeen += result ? 1 : 0;
        if (runs) {
            EXPECT_LE(Differing(before, shot, kSlot12, 24), 60) << path << ": the prize reached the bag mid-roll";
        }
        heldSeen += runs && result ? 1 : 0;
    }
    EXPECT_GT(running, 0) << "no picture of the running ring";
    EXPECT_GT(resultSeen, 0) << "the pictures end before the result";
    // A highlight standing on the prize when the result comes stops at once; otherwise the
    // record waited in front of the camera.
    std::cout << program << ": " << heldSeen << " pictures show the result come and the prize held\n";
    for (const std::string& path : series) std::filesystem::remove(path);
    // The stopped ring dims the seven prizes that were not drawn.
    EXPECT_GT(Differing(midRoll, stop, {kLotteryX, kLotteryY, kLotteryX + 200, kLotteryY + 180}, 16), 200);
}

// The hero's own offers (我的寄售, consignown.script): the expired offer 9002 in row 1 is
// taken back with its cancel-offer button, and the server answers that it had been sold
// (consignsold.script). The row's status text says so while the row keeps its cancel-offer
// button, a press on which sends nothing; once a page button lays the page out again, the
// row's take-out button collects the money: "consign get 9002", once.
TEST_P(MallE2E, ASoldOwnOfferKeepsItsButtonUntilThePageIsLaidOutAgain) {
    const std::string program = GetParam();
    const std::string before = FreshShotPath(program + "_consign_own.bmp"), sold = FreshShotPath(program + "_consign_own_sold.bmp");
    DemoGame demo(LoginScriptWithMallKeeper({"bag.script"}) + "\non \"consign cancel 9002\": " +
                  JoinedServerScript("consignsold.script") + "\n");
    ASSERT_TRUE(demo.Ready());
    // The own-offers panel (410 x 455) centred on 800 x 600; row r's button at (259, 107 + 45 r),
    // 50 x 30; its status text at (133, 110 + 44 r); page up at (16, 423).
    const Rect window = CentredWindow("menu/DianCard.dat", "menu/DianCard/tradequeryback.tcb", 600);
    ASSERT_GT(window.Area(), 0);
    const int wx = window.x0, wy = window.y0;
    auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    const std::string row1 = at(wx + 259 + 25, wy + 107 + 45 + 15), pageUp = at(wx + 16 + 30, wy + 423 + 11);
    const std::string background = at(wx + 330, wy + 60);
    DemoSteps step;
    step.Wait("person 3220");
    step(10, "click 526,300");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + DialogueOption(3));
    step.Wait("shown ConsignWnd");
    step.frame = 0;
    step(20, "move " + background);
    step(10, "shot " + before);
    step(2, "click " + row1);
    step.Wait("record 146");
    step.frame = 0;
    step(2, "move " + background);
    step(10, "shot " + sold);
    step(2, "click " + row1);
    step(20, "click " + pageUp);
    step(10, "click " + row1);
    step(30, "quit");
    ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    EXPECT_TRUE(demo.server.WaitLine("E consign own sold 9002", 0)) << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    std::vector<std::string> consign;
    for (const std::string& line : lines)
        if (line.rfind("consign ", 0) == 0) consign.push_back(line);
    EXPECT_EQ(consign, (std::vector<std::string>{"consign mine", "consign cancel 9002", "consign get 9002"}))
        << demo.server.Log();

    BmpPicture own, afterSale;
    ASSERT_TRUE(own.Load(before));
    ASSERT_TRUE(afterSale.Load(sold));
    // The status text of row 1 changed ("已过期" to "已出售"); its button did not.
    const Rect status{wx + 133, wy + 110 + 44, wx + 133 + 40, wy + 110 + 44 + 14};
    const Rect button{wx + 259, wy + 107 + 45, wx + 259 + 50, wy + 107 + 45 + 30};
    EXPECT_GT(Differing(own, afterSale, status, 30), 10) << "the status text";
    EXPECT_EQ(Differing(own, afterSale, button, 30), 0) << "the row's button";
}

INSTANTIATE_TEST_SUITE_P(Programs, MallE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
