// Both programs talk to the demo's NPCs (login.script's dialogue rules): a click on the
// merchant sends "look c87#" and his four-option dialogue opens under his portrait; its
// second option sends "merchant news", which the server logs and answers with a long body
// in the long form, shown with its scroll bar, and his third opens his point counter (a shop
// priced in points); a click on the quest messenger brings twelve options in two columns.
// Pictures of the four are saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the town's scene of the hero alone on (24, 22), the merchant
// two cells right and one down, the quest messenger two cells left and one down (no crowd
// to take a click meant for them).
std::string TalkLoginScript() {
    std::string script = LoginScriptWith({});
    const std::string entry = std::string(" ; ") + kTownScene +
                              U8(u8" ; short 105 128 i32:3207 i16:26 i16:21 8 128 1 i32:2001 0 0 i32:0 \"text:商人|||| 杂货\" zero:43"
                                 u8" ; short 105 128 i32:3190 i16:22 i16:21 2 128 1 i32:2301 0 0 i32:0 \"text:任务使者|||| 向导\" zero:37");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The dialogue stands at (180, 255): its panel is 150 high, the options' rows 22 each
// after a 6-pixel strip; option i's row centre.
constexpr int kTalkX = 180, kTalkY = 255;
int TalkOptionY(int i) { return kTalkY + 150 + 6 + 22 * i + 11; }

class TalkE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(TalkE2E, TheMerchantsDialogueSendsItsOptionAndTheMessengerShowsTwelve) {
    const std::string program = GetParam();
    const std::string four = ShotPath(program + "_talk_four_options.bmp"),
                      longBody = ShotPath(program + "_talk_long_body.bmp"),
                      twelve = ShotPath(program + "_talk_twelve_options.bmp"),
                      points = ShotPath(program + "_talk_point_counter.bmp");
    for (const std::string& s : {four, longBody, twelve, points}) std::filesystem::remove(s);
    ScriptedServer server(TalkLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The merchant's feet at (526, 334), the messenger's at (334, 334): the clicks take
    // their chests.
    const std::string input = std::string(kDemoLoginInput) + "wait person 3190;10:click 526,300;wait shown TalkWnd;30:shot " +
                              four + ";32:click 380," + std::to_string(TalkOptionY(1)) + ";wait shown TalkWnd;30:shot " +
                              longBody + ";32:click 380," + std::to_string(TalkOptionY(0)) +
                              ";40:click 526,300;wait shown TalkWnd;20:click 380," + std::to_string(TalkOptionY(2)) +
                              ";wait shown ShopWnd;20:shot " + points +
                              ";50:click 334,300;wait shown TalkWnd;30:shot " + twelve + ";32:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look c87#"));
    EXPECT_TRUE(SentLine(lines, "merchant news"));
    EXPECT_TRUE(SentLine(lines, "merchant thanks"));
    EXPECT_TRUE(SentLine(lines, "look c76#"));
    EXPECT_TRUE(server.WaitLine("E option merchant news", 1000)) << server.Log();
    // The third option opens the point counter: the shop window with the goods priced in points.
    EXPECT_TRUE(SentLine(lines, "merchant points"));
    EXPECT_TRUE(std::filesystem::exists(points)) << server.Log();

    BmpPicture pic;
    // Four options: four rows of the option strip's colour, the portrait's face above
    // the panel's top edge.
    ASSERT_TRUE(pic.Load(four));
    const uint32_t row = 0x302A24;
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(CountColour(pic, {kTalkX + 10, TalkOptionY(i) - 10, kTalkX + 420, TalkOptionY(i) + 10}, row), 500) << i;
    EXPECT_LT(CountColour(pic, {kTalkX + 10, TalkOptionY(5) - 10, kTalkX + 420, TalkOptionY(5) + 10}, row), 100);
    EXPECT_GT(CountColour(pic, {kTalkX + 40, kTalkY + 35 - 110, kTalkX + 130, kTalkY + 35}, 0xE6BE96), 300);
    // The long body: the scroll bar's thumb picture at (417, 47) of the panel.
    BmpPicture withBar;
    ASSERT_TRUE(withBar.Load(longBody));
    EXPECT_GT(Differing(pic, withBar, {kTalkX + 415, kTalkY + 45, kTalkX + 429, kTalkY + 150}), 50);
    // Twelve options: eight rows in two columns of 160 pixels each.
    ASSERT_TRUE(pic.Load(twelve));
    EXPECT_GT(CountColour(pic, {kTalkX + 10, TalkOptionY(7) - 10, kTalkX + 420, TalkOptionY(7) + 10}, row), 500);
}

// The messenger's gem search starts a team loot throw: the throw window shows the gem's
// text wrapped in two lines, and hovering its icon asks the server for the description.
TEST_P(TalkE2E, TheGemSearchOpensTheThrowWindowWhichAsksItsItemsDescription) {
    const std::string program = GetParam();
    const std::string dice = ShotPath(program + "_dice_text.bmp");
    std::filesystem::remove(dice);
    ScriptedServer server(TalkLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The throw window (180 x 90) stands centred on the screen at (310, 255): its icon area
    // at (319..352, 262..297).
    const std::string input = std::string(kDemoLoginInput) + "wait person 3190;10:click 334,300;wait shown TalkWnd;30:click 300," +
                              std::to_string(TalkOptionY(7)) + ";wait shown DiceWnd;10:move 335,280;20:move 336,281;30:shot " +
                              dice + ";32:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    EXPECT_TRUE(SentLine(server.ClientLines(), "quest ask 8"));
    EXPECT_TRUE(server.WaitLine("E dice desc", 1000)) << server.Log();
    BmpPicture pic;
    ASSERT_TRUE(pic.Load(dice));
    // White text of the wrapped item name at (56, 14) of the window.
    EXPECT_GT(CountColour(pic, {310 + 56, 255 + 14, 310 + 170, 255 + 44}, 0xFFFFFF), 20);
}

INSTANTIATE_TEST_SUITE_P(Programs, TalkE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
