// Both programs at the demo town's master keeper (login.script's master rules,
// master.script's placing): his "师傅名录" brings the master list in shared-attack order,
// a click on 张师傅's row and "详细信息" show his details, whose "拜师" asks him to teach
// the hero; his answer reaches the chat display. "新手名录" brings the new players' list.
// Pictures of the master list with the details and of the new players' list are saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the master keeper's script, in the town's scene of the hero
// alone on (24, 22) with the keeper where the run command places him (22, 23).
std::string MasterLoginScript() {
    std::string script = LoginScriptWith({"master.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

std::string MasterAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The keeper on screen (up left of the hero); the dialogue options; the master list
// centred (430 x 340), its rows from y 76, 16 apart; its details window centred (300 x 220)
// with "拜师" at (77, 187).
constexpr int kMasterOptionX = 380, kMasterFirstOptionY = 255 + 150 + 6 + 11, kMasterOptionStep = 17;
constexpr int kMasterListX = (800 - 430) / 2, kMasterListY = (600 - 340) / 2;
constexpr int kInfoX = (800 - 300) / 2, kInfoY = (600 - 220) / 2;

class MasterE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(MasterE2E, TheHeroAsksAListedMasterToTeachHim) {
    const std::string program = GetParam();
    const std::string plainShot = FreshShotPath(program + "_master_list_plain.bmp"),
                      listShot = FreshShotPath(program + "_master_list.bmp"),
                      rookieShot = FreshShotPath(program + "_rookie_list.bmp");
    DemoGame demo(MasterLoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.Wait("person 3270");
    step(10, "click 334,230");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + MasterAt(kMasterOptionX, kMasterFirstOptionY));  // 师傅名录
    step.Wait("shown MasterListWnd");
    step.frame = 0;
    step(20, "click " + MasterAt(kMasterListX + 60, kMasterListY + 76 + 16 * 3 + 8));  // 张师傅, the fourth row
    step(10, "move 700,560");
    step(30, "shot " + plainShot);
    step(10, "click " + MasterAt(kMasterListX + 118 + 30, kMasterListY + 308 + 11));   // 详细信息
    step.Wait("shown PartnerInfoWnd");
    step.frame = 0;
    step(10, "move 700,560");
    step(30, "shot " + listShot);
    step(2, "click " + MasterAt(kInfoX + 77 + 32, kInfoY + 187 + 11));  // 拜师
    step(60, "key 27");
    step(5, "key 27");
    step(10, "click 334,230");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + MasterAt(kMasterOptionX, kMasterFirstOptionY + kMasterOptionStep));  // 新手名录
    step.Wait("shown RookieListWnd");
    step.frame = 0;
    step(20, "click " + MasterAt(kMasterListX + 60, kMasterListY + 76 + 8));  // 小虎
    step(10, "move 700,560");
    step(30, "shot " + rookieShot);
    step(2, "click " + MasterAt(kMasterListX + 289 + 30, kMasterListY + 312 + 11));  // 收 徒
    step(60, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_CHAT", "1"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look cc6#"));
    EXPECT_TRUE(SentLine(lines, "mentor masters"));
    EXPECT_TRUE(SentLine(lines, "teacher 1 5301"));
    EXPECT_TRUE(SentLine(lines, "mentor rookies"));
    EXPECT_TRUE(SentLine(lines, "teacher 2 5311"));
    for (const char* event : {"E master list", "E apprenticed 5301", "E rookie list", "E apprentice asked 5311"})
        EXPECT_TRUE(demo.server.WaitLine(event, 1000)) << event << "\n" << demo.server.Log();
    EXPECT_NE(r.output.find(U8(u8"chat: 张师傅：好，我收你为徒！以后跟着我好好学。")), std::string::npos) << r.output;

    BmpPicture plain, list, rookies;
    ASSERT_TRUE(plain.Load(plainShot));
    ASSERT_TRUE(list.Load(listShot));
    ASSERT_TRUE(rookies.Load(rookieShot));
    // The stars of the first row (赵师傅, four) in their gold, none in a fifth place; the
    // new players' list has none.
    auto starsAt = [](const BmpPicture& p, int x, int y, int from, int to) {
        return CountNear(p, Rect{x + 12 * from, y, x + 12 * to, y + 12}, 0xFFD640);  // 12-pixel stars
    };
    EXPECT_GT(starsAt(plain, kMasterListX + 204, kMasterListY + 76, 0, 4), 4 * 20);
    EXPECT_EQ(starsAt(plain, kMasterListX + 204, kMasterListY + 76, 4, 5), 0);
    EXPECT_EQ(starsAt(rookies, kMasterListX + 204, kMasterListY + 76, 0, 5), 0);
    // The details: 张师傅's three stars.
    EXPECT_GT(starsAt(list, kInfoX + 218, kInfoY + 170, 0, 3), 3 * 20);
    EXPECT_EQ(starsAt(list, kInfoX + 218, kInfoY + 170, 3, 5), 0);
    // The details window stands over the list.
    EXPECT_GT(Differing(list, rookies, Rect{kInfoX, kInfoY, kInfoX + 300, kInfoY + 220}, 24), 5000);
}

INSTANTIATE_TEST_SUITE_P(Programs, MasterE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
