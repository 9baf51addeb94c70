// The tribe elder's further services in the real program: the tribe window's funds tab
// takes a donation, its notes tab an edited notice (sent back by the server and shown),
// the skills and war tabs fill from their first visits, a press just above the first war
// row chooses it for the challenge and the chosen rows stand on the highlight from the
// window's left edge; the join list shows a tribe's card; the tribe table sorts by power
// and applies to the chosen tribe; the status window shows the tribe's figures. On the run
// command's own flow a typed donation and a skill lesson reach the server. Each view is
// saved (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::string TribeTabsLoginScript() {
    std::string script = LoginScriptWith({"orgnpc.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

std::string TribeTabsAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The elder's figure and his dialogue's options (22 rows apart); the tribe window at
// (257, 40); the join list at (520, 200); the table centred (430 x 345); the status window
// at (500, 110).
constexpr int kTribeTabsElderX = 526, kTribeTabsElderY = 134;
std::string TribeTabsOption(int i) { return TribeTabsAt(380, 255 + 150 + 6 + 22 * i + 11); }
constexpr int kTribeTabsOrgX = 257, kTribeTabsOrgY = 40;
constexpr int kTribeTabsListX = 520, kTribeTabsListY = 200;
constexpr int kTableX = (800 - 430) / 2, kTableY = (600 - 345) / 2;
constexpr int kStateX = 500, kStateY = 110;
std::string Org(int rx, int ry) { return TribeTabsAt(kTribeTabsOrgX + rx, kTribeTabsOrgY + ry); }

class TribeTabsE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(TribeTabsE2E, DonationNoticeTableApplicationAndStatus) {
    const std::string program = GetParam();
    const std::string funds = ShotPath(program + "_tribe_funds.bmp"), skills = ShotPath(program + "_tribe_skills.bmp"),
                      notes = ShotPath(program + "_tribe_notes.bmp"), war = ShotPath(program + "_tribe_war.bmp"),
                      join = ShotPath(program + "_tribe_joinlist.bmp"), table = ShotPath(program + "_tribe_table.bmp"),
                      state = ShotPath(program + "_tribe_state.bmp");
    for (const std::string& s : {funds, skills, notes, war, join, table, state}) std::filesystem::remove(s);
    DemoGame demo(TribeTabsLoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps steps;
    auto elder = [&steps](int option, const char* window) {
        steps(10, "click " + TribeTabsAt(kTribeTabsElderX, kTribeTabsElderY));
        steps(0, "wait shown TalkWnd");
        steps(30, "click " + TribeTabsOption(option));
        steps(0, std::string("wait shown ") + window);
        steps(0, "wait ready");
    };
    steps(0, "wait person 3215");
    elder(0, "OrgWnd");
    steps(20, "click " + Org(85, 55));  // 金库
    steps(0, "wait ready");
    steps(20, "click " + Org(40, 325));
    steps(5, "chars 300");
    steps(5, "click " + Org(212 + 16, 322 + 8));  // 捐款
    steps(0, "wait ready");
    steps(30, "shot " + funds);
    steps(5, "click " + Org(130, 55));  // 技能
    steps(0, "wait ready");
    steps(20, "click " + Org(40, 99 + 6));
    steps(30, "shot " + skills);
    steps(5, "click " + Org(180, 55));  // 公告
    steps(0, "wait ready");
    steps(20, "click " + Org(170 + 16, 318 + 8));  // 编辑
    steps(5, "key 35");                               // End
    steps(5, "chars sunday");
    steps(5, "click " + Org(217 + 16, 318 + 8));  // 确定
    steps(0, "wait ready");
    steps(30, "shot " + notes);
    steps(5, "click " + Org(225, 55));  // 战争
    steps(0, "wait ready");
    steps(20, "click " + Org(40, 95));  // above y 104: still the first row
    steps(30, "shot " + war);
    steps(5, "click " + Org(202 + 16, 321 + 8));  // 战书
    steps(0, "wait ready");
    steps(5, "click " + Org(210 + 8, 17 + 8));  // close
    elder(1, "LookOrgWnd");
    steps(10, "click " + TribeTabsAt(kTribeTabsListX + 40, kTribeTabsListY + 71 + 14 + 6));
    steps(10, "move " + TribeTabsAt(kTribeTabsListX + 42, kTribeTabsListY + 71 + 14 + 7));
    steps(60, "shot " + join);
    steps(5, "click " + TribeTabsAt(kTribeTabsListX + 196 + 16, kTribeTabsListY + 314 + 8));  // 申请
    steps(0, "wait ready");
    elder(3, "CheckOrgStateWnd");
    steps(10, "click " + TribeTabsAt(kTableX + 324 + 16, kTableY + 48 + 8));  // 势力
    steps(10, "click " + TribeTabsAt(kTableX + 60, kTableY + 75 + 18 + 6));
    steps(20, "shot " + table);
    steps(5, "click " + TribeTabsAt(kTableX + 355 + 30, kTableY + 315 + 8));  // 申请入帮
    steps(0, "wait ready");
    steps(10, "rclick " + TribeTabsAt(kTableX + 200, kTableY + 300));
    elder(4, "OrgStateWnd");
    steps(30, "shot " + state);
    steps(5, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", steps.input}, {"ZV_QUIT_AFTER_FRAMES", "30000"}});
    const RunResult& r = run.Wait(180000);
    const std::string log = demo.server.Log();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "talk c8f# savings"));
    // The demo hero's purse is empty: the box takes at most 1.
    EXPECT_TRUE(SentLine(lines, "talk c8f# savings\\.1"));
    EXPECT_TRUE(SentLine(lines, "desc skl 560010"));
    EXPECT_TRUE(SentLine(lines, "talk c8f# note\\.1\\..*sunday"));
    EXPECT_TRUE(SentLine(lines, "talk c8f# war\\.2001#")) << "the war row chosen above its text";
    EXPECT_TRUE(SentLine(lines, "talk c8f# joinlist"));
    EXPECT_TRUE(SentLine(lines, "talk c8f# join\\..+"));
    EXPECT_TRUE(SentLine(lines, "talk c8f# tribes"));
    EXPECT_TRUE(SentLine(lines, "talk [0-9a-f]+# join"));
    EXPECT_TRUE(SentLine(lines, "talk c8f# state"));
    EXPECT_TRUE(demo.server.WaitLine("E donated 1", 1000)) << log;
    for (const std::string& s : {funds, skills, notes, war, join, table, state}) {
        BmpPicture pic;
        EXPECT_TRUE(pic.Load(s)) << s;
    }
    // The chosen war row stands on the highlight (0xEC48 in 16 bits), 225 pixels from the
    // window's left edge; so does the chosen skill, left of its row's picture.
    BmpPicture warPic, skillPic;
    ASSERT_TRUE(warPic.Load(war));
    ASSERT_TRUE(skillPic.Load(skills));
    const int warTop = kTribeTabsOrgY + 100, skillTop = kTribeTabsOrgY + 99;
    EXPECT_GT(CountColour(warPic, Rect{kTribeTabsOrgX, warTop + 4, kTribeTabsOrgX + 16, warTop + 12}, 0xE88840), 100);
    EXPECT_GT(CountColour(warPic, Rect{kTribeTabsOrgX + 212, warTop + 4, kTribeTabsOrgX + 225, warTop + 12}, 0xE88840), 40);
    EXPECT_EQ(CountColour(warPic, Rect{kTribeTabsOrgX + 225, warTop + 4, kTribeTabsOrgX + 240, warTop + 12}, 0xE88840), 0);
    EXPECT_GT(CountColour(skillPic, Rect{kTribeTabsOrgX, skillTop + 4, kTribeTabsOrgX + 16, skillTop + 12}, 0xE88840), 100);
}

// The run command's own flow (the real login.script, whose hero has 12,345 coins and
// potential to spend): a typed donation goes out whole and the selected skill is learnt.
TEST_P(TribeTabsE2E, TheFullDemoFlowDonatesTheTypedAmountAndLearnsASkill) {
    const std::string program = GetParam();
    const std::string shot = ShotPath(program + "_tribe_full_skills.bmp");
    std::filesystem::remove(shot);
    DemoGame demo(ReadSourceFile("/tools/server/login.script"));
    ASSERT_TRUE(demo.Ready());
    DemoSteps steps;
    steps(0, "wait person 3215");
    steps(2, "click " + TribeTabsAt(kTribeTabsElderX, kTribeTabsElderY));
    steps(0, "wait shown TalkWnd");
    steps(30, "click " + TribeTabsOption(0));
    steps(0, "wait shown OrgWnd");
    steps(0, "wait ready");
    steps(20, "click " + Org(85, 55));  // 金库
    steps(0, "wait ready");
    steps(20, "click " + Org(40, 325));
    steps(5, "chars 300");
    steps(5, "click " + Org(212 + 16, 322 + 8));  // 捐款
    steps(0, "wait ready");
    steps(10, "click " + Org(130, 55));  // 技能
    steps(0, "wait ready");
    steps(20, "click " + Org(40, 99 + 6));  // 医术
    steps(0, "wait ready");
    steps(30, "shot " + shot);
    steps(5, "click " + Org(198 + 16, 313 + 8));  // 学习
    steps(0, "wait ready");
    steps(20, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", steps.input}, {"ZV_QUIT_AFTER_FRAMES", "30000"}});
    const RunResult& r = run.Wait(180000);
    const std::string log = demo.server.Log();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "talk c8f# savings\\.300"));
    EXPECT_TRUE(SentLine(lines, "desc skl 560010"));
    EXPECT_TRUE(SentLine(lines, "learn c8f# ! 560010"));
    EXPECT_TRUE(demo.server.WaitLine("E donated 300", 1000)) << log;
    EXPECT_TRUE(demo.server.WaitLine("E tribe skill described 560010", 1000)) << log;
    EXPECT_TRUE(demo.server.WaitLine("E learned 560010", 1000)) << log;
    BmpPicture pic;
    EXPECT_TRUE(pic.Load(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Programs, TribeTabsE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
