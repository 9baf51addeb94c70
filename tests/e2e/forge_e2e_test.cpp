// zvmain and vorlek forge at the smith of the demo town (forge.script and login.script's
// smith rules): the bag opened (I), a click on the smith opens his dialogue, whose first
// option brings the 精铁剑 recipe (185/1) into the forging window with the advanced stone
// already counted; OK sends "vita 1 7001 401 1 0", the server takes the materials and
// puts the sword in bag cell 19, which the bag then shows. The forging window and the bag
// before and after are saved (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's whole login flow, every played script as the run command plays it (the
// repairer's and the lottery's bag cells among them), in the town's scene of the hero
// alone on (24, 22).
std::string ForgeLoginScript() { return LoginScriptWithScene(); }

// The last person the flow places: every earlier script's bag cells are written by then.
constexpr char kFlowPlaced[] = "wait person 3220;";

// The smith's figure; the dialogue's first option; the forging window centred (250 x 330)
// with its OK button and close button; bag cell 19 of the bag at (450, 127).
constexpr int kSmithX = 238, kSmithY = 262;
constexpr int kForgeOptionX = 380, kForgeFirstOptionY = 255 + 150 + 6 + 11;
constexpr int kForgeX = 275, kForgeY = 135;
constexpr Rect kCell19{463, 313, 501, 351};

std::string ForgeAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

class ForgeE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(ForgeE2E, TheSmithForgesASwordThatLandsInTheBag) {
    const std::string program = GetParam();
    const std::string before = FreshShotPath(program + "_forge_before.bmp");
    const std::string window = FreshShotPath(program + "_forge_window.bmp");
    const std::string after = FreshShotPath(program + "_forge_after.bmp");
    DemoGame demo(ForgeLoginScript());
    ASSERT_TRUE(demo.Ready());
    const std::string input = std::string(kDemoLoginInput) + kFlowPlaced + "wait person 3260;55:key 13;60:chars i;80:move 300,560;" +
                              "82:shot " + before + ";84:click " + ForgeAt(kSmithX, kSmithY) + ";wait shown TalkWnd;30:click " +
                              ForgeAt(kForgeOptionX, kForgeFirstOptionY) + ";wait shown LifeMakeWnd;wait ready;20:move 300,560;" +
                              "40:shot " + window + ";42:click " + ForgeAt(kForgeX + 170 + 30, kForgeY + 272 + 10) +
                              ";wait ready;40:click " + ForgeAt(kForgeX + 176 + 9, kForgeY + 17 + 9) + ";60:move 300,560;" +
                              "90:shot " + after + ";92:quit";
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "look cbc#"));
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "smith forge"));
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "vita 1 7001 401 1 0"));
    EXPECT_TRUE(demo.server.WaitLine("E forged 1", 5000));
    BmpPicture a, b, w;
    ASSERT_TRUE(a.Load(before) && b.Load(after) && w.Load(window));
    EXPECT_GT(Differing(a, b, kCell19, 24), 100) << "the sword shows in bag cell 19";
    EXPECT_GT(Differing(a, w, Rect{kForgeX, kForgeY, kForgeX + 250, kForgeY + 330}, 24), 5000)
        << "the forging window stands centred";
}

INSTANTIATE_TEST_SUITE_P(Programs, ForgeE2E, ::testing::Values("zvmain", "vorlek"));

// The smith's compounding and order windows in zvmain and vorlek: the 铁剑 (bag cell 4) and the
// 3级宝石 (bag cell 18) carried into the cross set the gem at 76 %, sent as "vita 138c#
// 141c#" (the cross then closed); the press that lets the gem go also drags the cross 40
// pixels right, where its compound button is then pressed. The order window on forging
// opens its level list with the arrow at (202, 123), picks 20级 from it and submits "vita 20
// 1 0 BLADE". Both windows are saved (ShotPath), the cross also empty, before the items go in.
class ForgeE2EWindows : public ::testing::TestWithParam<const char*> {};

TEST_P(ForgeE2EWindows, CompoundingSetsAGemAndAnOrderIsSubmitted) {
    const std::string program = GetParam();
    const std::string compound = FreshShotPath(program + "_metcomp.bmp");
    const std::string order = FreshShotPath(program + "_lifecs.bmp");
    const std::string empty = FreshShotPath(program + "_metcomp_empty.bmp");
    DemoGame demo(ForgeLoginScript());
    ASSERT_TRUE(demo.Ready());
    auto option = [](int i) { return ForgeAt(kForgeOptionX, 255 + 150 + 6 + 22 * i + 11); };
    // The cross at (270, 215), at (310, 215) once dragged: slot 0 at (51, 49), slot 4 at
    // (51, 121); the order window at (280, 200) with its level arrow, the list it opens at
    // (131, 123) in rows of 17, and the submit button.
    const std::string input =
        std::string(kDemoLoginInput) + kFlowPlaced + "wait person 3260;55:key 13;60:click " + ForgeAt(kSmithX, kSmithY) +
        ";wait shown TalkWnd;30:click " + option(1) + ";wait shown MetCompWnd;10:chars i;30:move 300,560;36:shot " + empty +
        ";40:click " + ForgeAt(577 + 19, 199 + 19) +
        ";50:click " + ForgeAt(270 + 51 + 17, 215 + 49 + 17) + ";60:click " + ForgeAt(653 + 19, 275 + 19) + ";70:press " +
        ForgeAt(270 + 51 + 17, 215 + 121 + 17) + ";72:drag " + ForgeAt(270 + 40 + 51 + 17, 215 + 121 + 17) + ";74:release " +
        ForgeAt(270 + 40 + 51 + 17, 215 + 121 + 17) + ";80:move 300,560;100:shot " + compound + ";102:click " +
        ForgeAt(310 + 139 + 30, 215 + 128 + 10) + ";wait ready;20:click " + ForgeAt(310 + 196 + 9, 215 + 16 + 9) +
        ";30:chars i;40:click " + ForgeAt(kSmithX, kSmithY) +
        ";wait shown TalkWnd;30:click " + option(2) + ";wait shown LifeCsWnd;20:click " + ForgeAt(280 + 202 + 8, 200 + 123 + 8) +
        ";40:move 420,380;60:shot " + order + ";62:click " + ForgeAt(280 + 131 + 12, 200 + 123 + 17 * 2 + 8) + ";70:click " +
        ForgeAt(280 + 39 + 30, 200 + 169 + 10) + ";wait ready;80:quit";
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "smith compound"));
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "vita 138c# 141c#"));
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "smith order 1"));
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "vita 20 1 0 BLADE"));
    BmpPicture c, o, e;
    ASSERT_TRUE(c.Load(compound));
    ASSERT_TRUE(o.Load(order));
    ASSERT_TRUE(e.Load(empty));
    // The sword stands in the dragged cross's first slot and the gem in its fifth, the window
    // empty before where it stood.
    EXPECT_GT(Differing(e, c, Rect{310 + 51, 215 + 49, 310 + 51 + 34, 215 + 49 + 34}, 24), 40) << "the thin sword";
    EXPECT_GT(Differing(e, c, Rect{310 + 51, 215 + 121, 310 + 51 + 34, 215 + 121 + 34}, 24), 100) << "the gem";
}

INSTANTIATE_TEST_SUITE_P(Programs, ForgeE2EWindows, ::testing::Values("zvmain", "vorlek"));

}  // namespace
