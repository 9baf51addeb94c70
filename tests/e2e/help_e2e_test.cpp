// Help in the real programs: H opens the window, clicks on the topic tree open a folder and
// a page, and the page's place link walks the hero to its cell (the server checks the
// walk lines); a town NPC's link walks the hero beside him, where a click on his body talks
// to him. The window with its expanded tree and the page with its links is saved
// (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The help window stands centred: (210, 100), 380 x 400. Its tree starts at (231, 156)
// with rows of the plain font's height + 2 (15); the page at (363, 179).
constexpr int kHelpRow = 15;
constexpr int kHelpTreeX = 245, kHelpTreeY = 156 + 7;

std::string HelpRow(int row) { return std::to_string(kHelpTreeX) + "," + std::to_string(kHelpTreeY + (row - 1) * kHelpRow); }

}  // namespace

TEST(HelpE2E, TopicsOpenAPageWhosePlaceLinkWalksTheHero) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        ScriptedServer server(LoginScriptWithScene());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string closed = FreshShotPath(std::string(program) + "_help_closed.bmp");
        const std::string page = FreshShotPath(std::string(program) + "_help_page.bmp");
        // Enter gives the keys to the game; H opens help; the root, the first folder
        // (新手入门) and its second page (寻路与地点) are clicked; the page's fourth line
        // links the cell beside the village chief (100, 28, 26) near the hero, its first line the west
        // gate (100, 12, 25) across the town: the hero walks to one, then to the other.
        const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;20:key 13;30:chars h;40:shot " + closed +
                                  ";50:click " + HelpRow(1) + ";60:click " + HelpRow(2) + ";70:click " + HelpRow(4) +
                                  ";75:move 600,500;90:shot " + page +
                                  ";100:click 372,231;105:move 600,500;wait at 28,26;"
                                  "10:click 372,186;15:move 600,500;wait at 12,25;20:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        // The hero walked from its cell to the linked ones, with walks the server agreed to.
        EXPECT_TRUE(SentLine(server.ClientLines(), "go2 24,22 .*"));
        const std::string log = server.Log();
        EXPECT_NE(log.find("-> 28,26\n"), std::string::npos) << log;
        EXPECT_TRUE(SentLine(server.ClientLines(), "go2 28,26 .*"));
        EXPECT_NE(log.find("-> 12,25\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;

        BmpPicture before, shown;
        ASSERT_TRUE(before.Load(closed));
        ASSERT_TRUE(shown.Load(page));
        // The tree shows the open folder's rows, the page its text and the yellow link.
        constexpr Rect kTree = {231, 156, 337, 260};
        constexpr Rect kPage = {363, 179, 564, 260};
        EXPECT_GT(Differing(before, shown, kTree), 300) << "the expanded tree";
        EXPECT_GT(Differing(before, shown, kPage), 300) << "the page";
        EXPECT_GT(CountNear(shown, {363, 179, 400, 196}, 0xFFFF00), 10) << "the place link";
    }
}

// Both programs in the town with its crowd and 路人26's sign (two cells left of the
// merchant and two below): 城镇人物's merchant link walks the hero beside him (26, 19). The
// sign shows whole while the mouse rests on it, and a click on the merchant's body, below
// and right of the sign, opens his dialogue instead of walking the hero.
TEST(HelpE2E, ALinkWalksBesideTheMerchantWhoseBodyAClickThenTalksTo) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        ScriptedServer server(LoginScriptWith({"scene.script", "rows.script"}));
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string p(program);
        const std::string away = FreshShotPath(p + "_help_sign_away.bmp");
        const std::string onSign = FreshShotPath(p + "_help_sign_whole.bmp");
        // Enter gives the keys to the game, H opens help: the root, 城镇与野外 (row 6) and
        // 城镇人物 (row 8); the page's fifth line links 商人 (100, 26, 19). At 26, 19 help's
        // close button (332, 16) shuts it. 路人26 (23, 16) then stands at (286, 398) with
        // his sign over his head; the merchant at (430, 334), his body 82 pixels high.
        const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;20:key 13;30:key 72;40:click " +
                                  HelpRow(1) + ";50:click " + HelpRow(6) + ";60:click " + HelpRow(8) +
                                  ";70:move 600,500;80:click 372,246;85:move 600,500;wait at 26,19;20:click 549,123;"
                                  "30:move 700,580;50:shot " + away + ";52:move 286,262;70:shot " + onSign +
                                  ";72:move 430,320;80:click 430,320;120:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        const std::string log = server.Log();
        ASSERT_NE(log.find("-> 26,19\n"), std::string::npos) << log;
        // The click asked for the merchant's dialogue and walked nowhere.
        const std::vector<std::string> lines = server.ClientLines();
        const auto look = std::find(lines.begin(), lines.end(), "look c87#");
        EXPECT_NE(look, lines.end()) << log;
        EXPECT_TRUE(std::none_of(look, lines.end(), [](const std::string& l) { return l.rfind("go", 0) == 0; })) << log;

        // The sign's band over 路人26: its white text runs longer while the mouse rests on it.
        BmpPicture short_, whole;
        ASSERT_TRUE(short_.Load(away));
        ASSERT_TRUE(whole.Load(onSign));
        constexpr Rect kSignBand = {180, 232, 392, 290};
        const int shortText = CountNear(short_, kSignBand, 0xFFFFFF), wholeText = CountNear(whole, kSignBand, 0xFFFFFF);
        EXPECT_GT(wholeText, shortText + shortText / 3) << shortText << " white pixels before, " << wholeText << " on the sign";
    }
}
