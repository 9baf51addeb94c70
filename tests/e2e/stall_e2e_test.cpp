// Both programs open the own stall with K against the demo flow (stall.script and login.script's
// stall rules): the stall shows beside the bag, the pill 小还丹 of bag cell 0 is priced at
// 100 through the price box and 上架, which sends "store + 1389# 100 " and locks it; the
// server reports it priced, then sold to 阿明 (a trade record for the trade log and 100 of
// income). The stall's income line and the trade log's stall tab change with the sale, and
// the stall with the item on sale is saved (ShotPath). The pets tab is shot last.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The stall at (100, 127); its controls in screen coordinates. The trade log (440 x 350)
// stands centred at (180, 100) with its close button at (561, 117).
constexpr int kStallX = 100, kStallY = 127;
std::string StallPoint(int lx, int ly) { return std::to_string(kStallX + lx) + "," + std::to_string(kStallY + ly); }
const Rect kIncome{kStallX + 80, kStallY + 294, kStallX + 80 + 95, kStallY + 312};
const Rect kCellZero{kStallX + 13, kStallY + 74, kStallX + 13 + 36, kStallY + 74 + 36};
const Rect kLogView{200, 175, 600, 420};
const Rect kPetList{kStallX + 30, kStallY + 90, kStallX + 220, kStallY + 210};

class StallE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(StallE2E, ThePricedPillIsSoldAndTheIncomeAndTradeLogShowIt) {
    const std::string program = GetParam();
    const std::string opened = FreshShotPath(program + "_stall_open.bmp"), sold = FreshShotPath(program + "_stall_sold.bmp"),
                      logEmpty = FreshShotPath(program + "_stall_log_empty.bmp"),
                      logSold = FreshShotPath(program + "_stall_log_sold.bmp"),
                      pets = FreshShotPath(program + "_stall_pets.bmp");
    DemoGame demo(LoginScriptWith({"bag.script", "stall.script"}));
    ASSERT_TRUE(demo.Ready());
    // K opens the stall; the trade log is opened once (empty) and closed; the pill is
    // priced; after the sale the stall and then the trade log are shot.
    const std::string input = std::string(kDemoLoginInput) + "55:key 13;60:chars k;wait shown StallWnd;" +
                              "wait ready;30:click " + StallPoint(195, 326) + ";wait shown SysMsgWnd;30:shot " + logEmpty +
                              ";32:click 569,125;40:click " + StallPoint(31, 92) + ";45:move 700,560;50:shot " + opened +
                              ";55:click " + StallPoint(120, 282) + ";60:chars 100;65:click " + StallPoint(193, 261) +
                              ";70:move 700,560;200:shot " + sold + ";205:click " + StallPoint(195, 326) +
                              ";wait shown SysMsgWnd;30:shot " + logSold + ";32:click 569,125;40:click " + StallPoint(193, 54) +
                   ";45:move 700,560;50:shot " + pets + ";52:quit";
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_NOTICES", "1"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "store"));
    EXPECT_TRUE(SentLine(lines, "store \\+ 1389# 100 "));
    EXPECT_TRUE(demo.server.WaitLine("E stall sold 1389 100", 1000)) << demo.server.Log();

    BmpPicture shownOpen, shownSold, shownLogEmpty, shownLogSold, shownPets;
    ASSERT_TRUE(shownOpen.Load(opened));
    ASSERT_TRUE(shownSold.Load(sold));
    ASSERT_TRUE(shownLogEmpty.Load(logEmpty));
    ASSERT_TRUE(shownLogSold.Load(logSold));
    ASSERT_TRUE(shownPets.Load(pets));
    // The income line reads 100 instead of 0; the pill's cell is drawn faded on sale; the
    // stall tab of the trade log holds the sale's record.
    EXPECT_GT(Differing(shownOpen, shownSold, kIncome, 40), 15);
    EXPECT_GT(Differing(shownOpen, shownSold, kCellZero, 40), 30);
    EXPECT_GT(Differing(shownLogEmpty, shownLogSold, kLogView, 40), 40);
    // The pets tab draws its own panel: the item grid's cells are gone from behind the pet list.
    EXPECT_GT(Differing(shownOpen, shownPets, kPetList, 40), 150);
}

INSTANTIATE_TEST_SUITE_P(Programs, StallE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
