// Both programs at the refiner 精炼师 (recipe.script places him, login.script answers him),
// moved two cells north of the hero: his first option opens the dismantling window on him,
// where the sword carried from the bag is dismantled; his second opens the refining window
// with the bag, where the cloth vest and the town scroll ask the success rate (the server
// answers 60 %) and are refined; his third opens the spar window, where two pills are
// compounded. The server gets each line with the bag's item ids, and each window is saved
// filled, its texts drawn (ShotPath).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag and the crafting NPCs, in the town's scene of
// the hero alone on (24, 22), the refiner two cells north.
std::string RefinerLoginScript() {
    std::string script = LoginScriptWith({"bag.script", "recipe.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    const std::string placed = "i32:3232 i16:25 i16:18", north = "i32:3232 i16:24 i16:20";
    for (size_t at = script.find(placed); at != std::string::npos; at = script.find(placed, at))
        script.replace(at, placed.size(), north);
    return script;
}

std::string RefinerAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The refiner on screen and his dialogue's options; the bag at (450, 127); bag position p in
// cell p - 1 of its first page.
const std::string kRefiner = "430,332";
constexpr int kRefinerOptionX = 380, kRefinerFirstOptionY = 255 + 150 + 6 + 11, kRefinerOptionStep = 17;
std::string RefinerOption(int i) { return RefinerAt(kRefinerOptionX, kRefinerFirstOptionY + kRefinerOptionStep * i); }
std::string BagPosition(int p) {
    const int c = p - 1;
    return RefinerAt(450 + 13 + 38 * (c % 6) + 19, 127 + 72 + 38 * (c / 6) + 19);
}
// The dismantling window at the right edge, the two others centred.
constexpr int kSplitX = 800 - 195, kSplitY = (600 - 160) / 2 - 12;
constexpr int kRefineX = (800 - 128) / 2, kRefineY = (600 - 165) / 2;
constexpr int kSparX = (800 - 120) / 2, kSparY = (600 - 140) / 2;

class RefinerE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(RefinerE2E, TheRefinerDismantlesRefinesAndCompounds) {
    const std::string program = GetParam();
    const std::string splitShot = FreshShotPath(program + "_refiner_dismantle.bmp"),
                      refineShot = FreshShotPath(program + "_refiner_refine.bmp"),
                      sparShot = FreshShotPath(program + "_refiner_spar.bmp");
    DemoGame demo(RefinerLoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.Wait("person 3232");
    step(55, "key 13");
    step(60, "chars i");
    step.Wait("shown ItemWnd");
    step.frame = 0;
    step(20, "click " + kRefiner);
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + RefinerOption(0));  // 分解装备
    step.Wait("shown DecompoundWnd");
    step.frame = 0;
    step(20, "click " + BagPosition(4));                        // 铁剑
    step(20, "click " + RefinerAt(kSplitX + 150, kSplitY + 60));       // into the slot
    step(20, "move 300,450");
    step(40, "shot " + splitShot);
    step(2, "click " + RefinerAt(kSplitX + 37 + 30, kSplitY + 125 + 10));  // 确定
    step(30, "wait ready");
    step.frame = 0;
    step(20, "rclick " + RefinerAt(kSplitX + 185, kSplitY + 100));  // done: the window goes
    step(20, "click " + kRefiner);
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + RefinerOption(1));  // 精炼装备
    step.Wait("shown EquipRefineWnd");
    step.frame = 0;
    step(20, "click " + BagPosition(6));                           // 布衣
    step(20, "click " + RefinerAt(kRefineX + 14 + 16, kRefineY + 60));    // 装备
    step(20, "click " + BagPosition(8));                           // 回城符
    step(20, "click " + RefinerAt(kRefineX + 74 + 16, kRefineY + 60));    // 晶石
    step(20, "click " + RefinerAt(kRefineX + 60, kRefineY + 100));        // asks the rate
    step(20, "move 300,450");
    step(40, "shot " + refineShot);
    step(2, "click " + RefinerAt(kRefineX + 61 + 30, kRefineY + 136 + 10));  // 合成
    step(30, "rclick " + RefinerAt(kRefineX + 60, kRefineY + 100));
    step(20, "click " + kRefiner);
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + RefinerOption(2));  // 晶石合成
    step.Wait("shown SparCompoundWnd");
    step.frame = 0;
    step(20, "click " + BagPosition(1));                         // 小还丹
    step(20, "click " + RefinerAt(kSparX + 14 + 16, kSparY + 60));
    step(20, "click " + BagPosition(5));                         // 小还丹
    step(20, "click " + RefinerAt(kSparX + 74 + 16, kSparY + 60));
    step(20, "click " + RefinerAt(kSparX + 60, kSparY + 30));            // both filled: 100 %
    step(20, "move 300,450");
    step(40, "shot " + sparShot);
    step(2, "click " + RefinerAt(kSparX + 38 + 20, kSparY + 102 + 10));  // the compound button
    step(60, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    for (const char* line : {"look ca0#", "refine split", "pf4 ca0# 6502 138c#", "refine mix", "mix3 \\? XX# 138e# 1390#",
                             "mix3 XX# 138e# 1390#", "refine spar", "mix2 XX# 1389# 138d#"})
        EXPECT_TRUE(SentLine(lines, line)) << line;

    BmpPicture split, refine, spar;
    ASSERT_TRUE(split.Load(splitShot));
    ASSERT_TRUE(refine.Load(refineShot));
    ASSERT_TRUE(spar.Load(sparShot));
    // Each window's white texts: the dismantling title, the refining labels and rate.
    EXPECT_GT(CountNear(split, Rect{kSplitX + 60, kSplitY + 62, kSplitX + 140, kSplitY + 84}, 0xFFFFFF), 20);
    EXPECT_GT(CountNear(refine, Rect{kRefineX + 20, kRefineY + 110, kRefineX + 120, kRefineY + 132}, 0xFFFFFF), 20);
    EXPECT_GT(CountNear(spar, Rect{kSparX + 55, kSparY + 78, kSparX + 95, kSparY + 96}, 0x000000), 10);
}

INSTANTIATE_TEST_SUITE_P(Programs, RefinerE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
