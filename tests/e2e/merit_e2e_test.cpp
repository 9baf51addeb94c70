// The demo town's election officer and master's envoy (login.script's merit rules,
// merit.script's NPCs). The officer's option opens the election: a row asks its
// candidate's statement, the vote goes out and comes back with one vote more, and on the
// hero's own entry the statement is edited and sent. The envoy's option opens the reward
// window: a claim of minutes goes out alone on its line, the second claim button opens the
// merit window, and an exchange closes both. Pictures of the election and the reward and
// merit windows are saved (ShotPath).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the merit NPCs, in the town's scene of the hero alone on
// (24, 22) with the NPC of the test two cells north.
std::string MeritLoginScript(const std::string& npc) {
    std::string script = LoginScriptWith({"merit.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    const std::string placed = npc == "3272" ? "i32:3272 i16:22 i16:27" : "i32:3273 i16:19 i16:27";
    const std::string north = "i32:" + npc + " i16:24 i16:20";
    for (size_t at = script.find(placed); at != std::string::npos; at = script.find(placed, at))
        script.replace(at, placed.size(), north);
    return script;
}

std::string MeritAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The NPC on screen and his dialogue's first option; the election at (0, 0) with rows of
// 16 pixels from y 54; the reward window at (280, 180), the merit window at (300, 200).
constexpr int kMeritOptionX = 380, kMeritFirstOptionY = 255 + 150 + 6 + 11;
int MeritRowY(int row) { return 54 + 16 * row + 8; }
constexpr int kRewardX = 280, kRewardY = 180, kMeritX = 300, kMeritY = 200;

class MeritE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(MeritE2E, TheElectionAsksVotesAndTakesTheOwnStatement) {
    const std::string program = GetParam();
    const std::string shot = FreshShotPath(program + "_election.bmp");
    DemoGame demo(MeritLoginScript("3272"));
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.Wait("person 3272");
    step(10, "click 430,332");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + MeritAt(kMeritOptionX, kMeritFirstOptionY));  // 参加选举
    step.Wait("shown CompeteWnd");
    step.frame = 0;
    step(30, "click " + MeritAt(60, MeritRowY(0)));   // 李逍遥: his statement
    step(30, "click " + MeritAt(95 + 22, 312 + 11));  // the vote
    step(30, "click " + MeritAt(60, MeritRowY(2)));   // the hero's own entry
    step(30, "click " + MeritAt(129 + 21, 197 + 10));  // edit
    step(5, "chars vote4me");
    step(5, "key 13");
    step(5, "chars thanks");
    step(5, "click " + MeritAt(176 + 21, 197 + 10));  // confirm
    step(40, "move 600,480");
    step(20, "shot " + shot);
    step(2, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look cc8#"));
    EXPECT_TRUE(SentLine(lines, "compete open"));
    EXPECT_TRUE(SentLine(lines, "talk cc8# info\\.1\\.5101"));
    EXPECT_TRUE(SentLine(lines, "talk cc8# vote\\.5101"));
    EXPECT_TRUE(SentLine(lines, "talk cc8# info\\.1\\.1"));
    EXPECT_TRUE(SentLine(lines, "talk cc8# info\\.2\\.1\\..*vote4me\\^Nthanks"));
    for (const char* event : {"E election opened", "E statement asked 5101", "E voted 5101", "E statement asked 1",
                              "E statement saved 1"})
        EXPECT_TRUE(demo.server.WaitLine(event, 1000)) << event << "\n" << demo.server.Log();

    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot));
    // The list's parchment shows below the five rows; the statement's green text stands in
    // its dark box.
    const uint32_t parchment = picture.At(100, MeritRowY(6));
    EXPECT_GT((parchment >> 16) & 0xFF, 180u);
    int green = 0;
    for (int y = 224; y < 300; ++y)
        for (int x = 20; x < 210; ++x) {
            const uint32_t c = picture.At(x, y);
            green += ((c >> 8) & 0xFF) > 120 && ((c >> 16) & 0xFF) < 100;
        }
    EXPECT_GT(green, 30) << "the statement is drawn";
}

INSTANTIATE_TEST_SUITE_P(Programs, MeritE2E, ::testing::Values("zvmain", "vorlek"));

// Dark window pixels in a rectangle of a picture (the world behind is grass and stone).
int DarkPixels(const BmpPicture& picture, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t c = picture.At(x, y);
            n += ((c >> 16) & 0xFF) < 70 && ((c >> 8) & 0xFF) < 70 && (c & 0xFF) < 70;
        }
    return n;
}

class MeritRewardE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(MeritRewardE2E, TheEnvoyOpensTheRewardsAndTheMeritExchange) {
    const std::string program = GetParam();
    const std::string shot = FreshShotPath(program + "_reward.bmp");
    const std::string claimed = FreshShotPath(program + "_reward_claimed.bmp");
    const std::string exchanged = FreshShotPath(program + "_reward_exchanged.bmp");
    DemoGame demo(MeritLoginScript("3273"));
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.Wait("person 3273");
    step(10, "click 430,332");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + MeritAt(kMeritOptionX, kMeritFirstOptionY));  // 领取徒弟贡献
    step.Wait("shown ApprenticeRewardWnd");
    step.frame = 0;
    step(20, "click " + MeritAt(kRewardX + 130, kRewardY + 92));  // the minutes box
    step(5, "chars 120");
    step(5, "click " + MeritAt(kRewardX + 220 + 32, kRewardY + 78 + 11));  // claim
    step(5, "move 700,560");
    step(30, "shot " + claimed);
    step(20, "click " + MeritAt(kRewardX + 220 + 32, kRewardY + 123 + 11));  // the merit window
    step.Wait("shown MeritWnd");
    step.frame = 0;
    step(20, "click " + MeritAt(kMeritX + 190, kMeritY + 122));  // the merit box
    step(5, "chars 40");
    step(5, "move 700,560");
    step(30, "shot " + shot);
    step(5, "click " + MeritAt(kMeritX + 100 + 32, kMeritY + 150 + 11));  // exchange
    step(5, "move 700,560");
    step(30, "shot " + exchanged);
    step(5, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look cc9#"));
    EXPECT_TRUE(SentLine(lines, "master reward"));
    EXPECT_TRUE(SentLine(lines, "120"));
    EXPECT_TRUE(SentLine(lines, "teacher 5 40"));
    for (const char* event : {"E reward opened", "E claimed 120", "E merit exchanged 40"})
        EXPECT_TRUE(demo.server.WaitLine(event, 1000)) << event << "\n" << demo.server.Log();
    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot));
    // Two of the merit window's stars (star level 2), none where a third would stand.
    auto yellow = [&](int x0) {
        int n = 0;
        for (int y = kMeritY + 85; y < kMeritY + 97; ++y)
            for (int x = x0; x < x0 + 12; ++x) {
                const uint32_t c = picture.At(x, y);
                n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 160 && (c & 0xFF) < 120;
            }
        return n;
    };
    EXPECT_GT(yellow(kMeritX + 67), 10);
    EXPECT_GT(yellow(kMeritX + 81), 10);
    EXPECT_EQ(yellow(kMeritX + 95), 0);
    // The claim leaves the reward window open (its top band, above the merit window's);
    // the exchange closes both.
    BmpPicture afterClaim, afterExchange;
    ASSERT_TRUE(afterClaim.Load(claimed));
    ASSERT_TRUE(afterExchange.Load(exchanged));
    constexpr int kBandArea = 180 * 14, kMeritArea = 240 * 90;
    EXPECT_GT(DarkPixels(afterClaim, kRewardX + 10, kRewardY + 4, 180, 14), kBandArea / 2) << "reward window after the claim";
    EXPECT_GT(DarkPixels(picture, kRewardX + 10, kRewardY + 4, 180, 14), kBandArea / 2) << "reward window under the merit window";
    EXPECT_GT(DarkPixels(picture, kMeritX + 20, kMeritY + 45, 240, 90), kMeritArea / 2) << "merit window";
    EXPECT_LT(DarkPixels(afterExchange, kRewardX + 10, kRewardY + 4, 180, 14), kBandArea / 10) << "reward window after the exchange";
    EXPECT_LT(DarkPixels(afterExchange, kMeritX + 20, kMeritY + 45, 240, 90), kMeritArea / 10) << "merit window after the exchange";
}

INSTANTIATE_TEST_SUITE_P(Programs, MeritRewardE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
