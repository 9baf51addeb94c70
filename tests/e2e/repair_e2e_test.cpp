// Both programs at the demo town's repairer (login.script's repair rules, repair.script's
// items): his dialogue opens the repair layout with the hero's figure and the worn items;
// a click on the worn necklace asks its repair, the server's cost comes in the message
// box, and its OK sends the same request again, which the server takes as the yes; the
// worn sword in the weapon slot is repaired the same way; each repair takes the cost asked
// in 金 from the mall currency (元宝 and 金), none of the silver. His identify option opens the
// identify layout, where the worn-out vest is identified. The steal skill's records of the
// trader 阿福 open the steal window, where a click on a filled cell casts on it. Pictures
// of the repair layout, the identify layout and the steal window are saved (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag and the repairer's script, in the town's
// scene of the hero alone on (24, 22) with the repairer two cells north, and 50元宝 of mall
// currency.
std::string RepairLoginScript() {
    std::string script = LoginScriptWith({"bag.script", "person.script", "repair.script"});
    const std::string entry = std::string(" ; short 69 7 i32:5000 ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    // The repairer stands two cells north of the hero.
    const std::string placed = "i32:3230 i16:28 i16:19", north = "i32:3230 i16:24 i16:20";
    for (size_t at = script.find(placed); at != std::string::npos; at = script.find(placed, at))
        script.replace(at, placed.size(), north);
    // The steal skill's answer also for the word "steal" said in the chat line.
    const std::string cast = "match \"pf6? (-?\\d+ )?3632 .*\": ";
    const size_t at = script.find(cast);
    if (at != std::string::npos) {
        const size_t end = script.find('\n', at);
        const std::string answer = script.substr(at + cast.size(), end - at - cast.size());
        script.insert(at, "match \"say .*steal.*\": " + answer + "\n");
    }
    return script;
}

std::string RepairAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The repairer on screen, his dialogue's options; the repair window at (20, 40) and the
// identify layout at (20, 40) too; the message box's OK.
constexpr int kRepairOptionX = 380, kRepairFirstOptionY = 255 + 150 + 6 + 11, kRepairOptionStep = 17;
constexpr int kWndX = 20, kWndY = 40;
constexpr int kStealX = (800 - 250) / 2, kStealY = (550 - 390) / 2;
const std::string kOkAt = RepairAt((800 - 222) / 2 + 36 + 32, (600 - 162) / 2 + 128 + 11);
// The repair layout's purse row: the mall currency ("元宝" and "金"), then the silver ("银").
constexpr Rect kMallFigures = {kWndX + 10, kWndY + 452, kWndX + 130, kWndY + 468};
constexpr Rect kSilverFigures = {kWndX + 132, kWndY + 452, kWndX + 226, kWndY + 468};

class RepairE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(RepairE2E, TheRepairerAsksTheCostAndRepairsOnTheYes) {
    const std::string program = GetParam();
    const std::string repairShot = FreshShotPath(program + "_repair_layout.bmp"),
                      identifyShot = FreshShotPath(program + "_identify_layout.bmp"),
                      stealShot = FreshShotPath(program + "_steal_window.bmp"),
                      paidShot = FreshShotPath(program + "_repair_paid.bmp");
    DemoGame demo(RepairLoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.Wait("person 3230");
    step(10, "click 430,332");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + RepairAt(kRepairOptionX, kRepairFirstOptionY));  // 修理装备
    step.Wait("shown RepairWnd");
    step.frame = 0;
    step(20, "move " + RepairAt(kWndX + 20 + 18, kWndY + 93 + 18));  // resting on the necklace asks its text
    step(40, "move 600,480");                                    // off the items: the figure shows
    step(60, "shot " + repairShot);
    step(2, "click " + RepairAt(kWndX + 20 + 18, kWndY + 93 + 18));  // the necklace: its cost
    step.Wait("shown MessageWnd");
    step.frame = 0;
    step(20, "click " + kOkAt);
    step(60, "move " + RepairAt(kWndX + 20 + 18, kWndY + 171 + 18));
    step(120, "click " + RepairAt(kWndX + 20 + 18, kWndY + 171 + 18));  // the sword in the weapon slot
    step.Wait("shown MessageWnd");
    step.frame = 0;
    step(20, "click " + kOkAt);
    step(60, "shot " + paidShot);
    step(2, "click 430,332");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + RepairAt(kRepairOptionX, kRepairFirstOptionY + kRepairOptionStep));  // 鉴定物品
    step(60, "click " + RepairAt(kWndX + 13 + 38 * 4 + 19, kWndY + 72 + 38 + 19));  // the vest, cell 10
    step(60, "shot " + identifyShot);
    step(2, "key 27");
    step(10, "click 200,577");
    step(5, "chars steal");
    step(5, "key 13");
    step.Wait("shown StealWnd");
    step.frame = 0;
    step(30, "click " + RepairAt(kStealX + 18 + 36 + 18, kStealY + 224 + 76 + 19));  // cell 14: the 木材
    step(10, "move " + RepairAt(kStealX + 18 + 36 + 18, kStealY + 224 + 76 + 19));
    step(60, "shot " + stealShot);
    step(2, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_CHAT", "1"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look c9e#"));
    EXPECT_TRUE(SentLine(lines, "repairer repair"));
    EXPECT_TRUE(SentLine(lines, "desc 2"));
    int asks = 0;
    for (const std::string& line : lines) asks += line == "repair > c9e# 13a7#";
    EXPECT_EQ(asks, 2) << "the request, then the same line as the yes";
    int swordAsks = 0;
    for (const std::string& line : lines) swordAsks += line == "repair > c9e# 1393#";
    EXPECT_EQ(swordAsks, 2) << "the worn sword sits in the weapon slot and is repairable";
    EXPECT_TRUE(SentLine(lines, "repairer identify"));
    EXPECT_TRUE(SentLine(lines, "repair < c9e# 13a9#"));
    EXPECT_TRUE(SentLine(lines, "pf 3632 5900 14"));
    for (const char* event : {"E steal shown", "E stole 14", "E repair opened", "E repair cost 13a7#", "E repaired 13a7#",
                              "E repaired 1393#", "E identify opened", "E identified 13a9#"})
        EXPECT_TRUE(demo.server.WaitLine(event, 1000)) << event << "\n" << demo.server.Log();

    // Each yes took the 120 金 the message box asked, and he says so.
    size_t paid = 0;
    for (size_t at = r.output.find(U8(u8"收你120金")); at != std::string::npos; at = r.output.find(U8(u8"收你120金"), at + 1))
        ++paid;
    EXPECT_EQ(paid, 2u) << r.output;

    BmpPicture repair, identify, steal, after;
    ASSERT_TRUE(after.Load(paidShot));
    ASSERT_TRUE(repair.Load(repairShot));
    ASSERT_TRUE(identify.Load(identifyShot));
    ASSERT_TRUE(steal.Load(stealShot));
    EXPECT_GT(Differing(identify, steal, Rect{kStealX, kStealY, kStealX + 250, kStealY + 390}, 24), 5000);
    // The mall currency's figures changed (5000 to 4760: 50元宝 0金, then 47元宝 60金); the
    // silver's did not.
    EXPECT_GT(Differing(repair, after, kMallFigures, 24), 20);
    EXPECT_EQ(Differing(repair, after, kSilverFigures, 24), 0);
    // The two layouts differ where the repair layout has its equipment slots and figure.
    EXPECT_GT(Differing(repair, identify, Rect{kWndX + 20, kWndY + 54, kWndX + 180, kWndY + 250}, 24), 500);
}

INSTANTIATE_TEST_SUITE_P(Programs, RepairE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
