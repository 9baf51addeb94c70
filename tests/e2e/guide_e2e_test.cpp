// The herbalist of the demo town (guide.script and login.script's herbalist rules): his
// dialogue's "帮忙采药" brings the quantity prompt, answered with 3 ("herb count 3"); the
// name prompt, answered with a name; then the tip and the task offer, whose take button
// sends "task take 8"; then the gathering bar; then key 7's teleport skill, whose prompt
// takes a player number that goes out in the cast line. The server checks both lines by its rules
// (a count outside 1..20 or another command brings nothing). The prompt, the offer and the
// bar on its way are saved (ShotPath).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the herbalist on (23, 26), in the town's scene of the hero
// alone on (24, 22).
std::string GuideLoginScript() {
    std::string script = LoginScriptWith({});
    const std::string entry = std::string(" ; ") + kTownScene + " ; " + JoinedServerScript("guide.script");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The herbalist's feet; the dialogue's first option; the offer centred with its take
// button at (76, 320); the bar at ((800 - 140) / 2, 480).
constexpr int kHerbalistX = 382, kHerbalistY = 134;
constexpr int kGuideOptionX = 380, kGuideFirstOptionY = 255 + 150 + 6 + 11;
constexpr int kTaskX = 300, kTaskY = 125;
constexpr int kBarX = 330, kBarY = 480;

class GuideE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(GuideE2E, TheHerbalistsPromptsAndOfferAreAnswered) {
    const std::string program = GetParam();
    const std::string promptShot = ShotPath(program + "_herb_prompt.bmp"), offerShot = ShotPath(program + "_herb_offer.bmp"),
                      barShot = ShotPath(program + "_herb_bar.bmp"),
                      teleportShot = ShotPath(program + "_teleport_prompt.bmp");
    for (const std::string& s : {promptShot, offerShot, barShot, teleportShot}) std::filesystem::remove(s);
    ScriptedServer server(GuideLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    const std::string input =
        std::string(kDemoLoginInput) + "wait person 3213;55:key 13;60:click " + at(kHerbalistX, kHerbalistY) +
        ";wait shown TalkWnd;30:click " + at(kGuideOptionX, kGuideFirstOptionY) +
        // The quantity prompt starts at "1": Backspace, 3, and its line shows 15 × 3 ＝ 45.
        ";wait shown AnswerWnd;10:key 8;14:chars 3;20:move 600,80;30:shot " + promptShot +
        ";32:key 13;60:wait shown AnswerWnd;10:chars xiaocao;14:key 13" +
        ";wait shown TakeTaskWnd;20:move 600,80;30:shot " + offerShot + ";32:click " + at(kTaskX + 76 + 24, kTaskY + 320 + 10) +
        ";wait shown ProgressWnd;90:shot " + barShot +
        // Key 7 holds his teleport skill: its prompt asks for a player number, sent in the cast.
        ";100:key 55;wait shown AnswerWnd;10:chars 1002;20:move 600,80;30:shot " + teleportShot + ";32:key 13;60:quit";
    ProgramRun run(program, {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_NOTICES", "1"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "herb ask"));
    EXPECT_TRUE(SentLine(lines, "herb count 3"));
    EXPECT_TRUE(SentLine(lines, "herb name xiaocao"));
    EXPECT_TRUE(SentLine(lines, "task take 8"));
    EXPECT_TRUE(server.WaitLine("E herb count 3", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E task taken", 1000)) << server.Log();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return std::regex_match(l, std::regex("pf6 \\d+ 4091\\.1002")); }))
        << server.Log();
    EXPECT_TRUE(server.WaitLine("E moved to player 1002", 1000)) << server.Log();

    BmpPicture prompt, offer, bar, teleport;
    ASSERT_TRUE(prompt.Load(promptShot));
    ASSERT_TRUE(teleport.Load(teleportShot));
    ASSERT_TRUE(offer.Load(offerShot));
    ASSERT_TRUE(bar.Load(barShot));
    // The prompt's white line over its panel; the offer's take button; the bar's amber
    // columns filled part of the way and not to the end.
    EXPECT_GT(CountNear(prompt, {300 + 28, 144 + 28, 300 + 190, 144 + 60}, 0xFFFFFF), 30);
    EXPECT_GT(Differing(offer, prompt, {kTaskX + 76, kTaskY + 320, kTaskX + 124, kTaskY + 340}, 8), 300);
    const int filledStart = CountNear(bar, {kBarX + 15, kBarY + 8, kBarX + 35, kBarY + 20}, 0xC08A28);
    const int filledEnd = CountNear(bar, {kBarX + 110, kBarY + 8, kBarX + 123, kBarY + 20}, 0xC08A28);
    EXPECT_GT(filledStart, 20) << "the bar fills from its left end";
    EXPECT_LT(filledEnd, 10) << "and is not full yet";
    // The teleport prompt's white text over its panel, the number typed in its box.
    EXPECT_GT(CountNear(teleport, {300 + 28, 144 + 28, 300 + 190, 144 + 60}, 0xFFFFFF), 30);
    EXPECT_GT(CountNear(teleport, {300 + 28, 144 + 104, 300 + 161, 144 + 122}, 0xFFFFFF), 10);
}

// The word "prompt" said in the chat line starts login.script's row of prompts, each answer
// bringing the next: a number box that takes no letter and holds at most 99; a remembered
// number offered marked (Enter takes it); another whose Up key brings the first back and,
// pressed again, walks past the empty entries onto the empty slot after the newest, shown
// as 0; a name cut at six letters; a password drawn as stars; and a line of words that
// takes a sentence, cut at forty characters. The name and the password are the same six
// letters: the boxes differ only by the mask. The herbalist's test covers the quantity and
// the name modes.
TEST_P(GuideE2E, TheChatWordsPromptsAskInEveryMode) {
    const std::string program = GetParam();
    const std::string nameShot = FreshShotPath(program + "_prompt_name.bmp"),
                      secretShot = FreshShotPath(program + "_prompt_secret.bmp"),
                      plainShot = FreshShotPath(program + "_prompt_plain.bmp");
    DemoGame demo(GuideLoginScript());
    ASSERT_TRUE(demo.Ready());
    // Each answer's Enter hides the prompt at once; the wait after it is for the next one.
    const std::string next = "20:key 13;40:wait shown AnswerWnd;";
    const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;10:chars prompt;15:key 13;wait shown AnswerWnd;" +
                              "10:chars a150;" + next + next + "10:key 38;12:key 38;" + next + "10:chars abc1234;15:move 600,80;" +
                              "18:shot " + nameShot + ";" + next + "10:chars abc123;15:move 600,80;18:shot " + secretShot +
                              ";" + next + "15:move 600,80;18:shot " + plainShot + ";20:chars hello village chief, see you at the well at eight;25:key 13;60:quit";
    ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "say prompt"));
    EXPECT_TRUE(SentLine(lines, "prompt age 99")) << "no letter, and 150 held to the largest value";
    EXPECT_TRUE(SentLine(lines, "prompt lucky 7")) << "the offered value";
    EXPECT_TRUE(SentLine(lines, "prompt again 0")) << "Up twice: past the value remembered before to the empty slot";
    EXPECT_TRUE(SentLine(lines, "prompt name abc123")) << "six letters at most";
    EXPECT_TRUE(SentLine(lines, "prompt secret abc123"));
    EXPECT_TRUE(SentLine(lines, "prompt words hello village chief, see you at the well")) << demo.server.Log();
    EXPECT_TRUE(demo.server.WaitLine("E prompt words hello village chief, see you at the well", 1000))
        << demo.server.Log();

    BmpPicture name, secret, plain;
    ASSERT_TRUE(name.Load(nameShot));
    ASSERT_TRUE(secret.Load(secretShot));
    ASSERT_TRUE(plain.Load(plainShot));
    // The prompt stands centred over the upper 450 rows at (300, 144): its box at (28, 104).
    const Rect box{300 + 28, 144 + 104, 300 + 161, 144 + 122};
    EXPECT_GT(CountNear(name, box, 0xFFFFFF), 10) << "the name typed in the box";
    EXPECT_GT(CountNear(secret, box, 0xFFFFFF), 10) << "the stars in the box";
    EXPECT_GT(Differing(name, secret, box, 40), 30) << "the same letters drawn masked";
    // The last prompt's text over its panel.
    EXPECT_GT(CountNear(plain, {300 + 28, 144 + 28, 300 + 190, 144 + 60}, 0xFFFFFF), 30);
}

INSTANTIATE_TEST_SUITE_P(Programs, GuideE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
