// The HUD with the real program in the demo world (login.script with hud.script's party):
// the life bar's tooltip under a resting pointer, a press on a party row selecting that
// member (standing in view), the others bar's hide button taking the chat panel away and
// bringing it back, and W sliding the button column out of the game area and back in.
// One run serves every check; what it drew is read from saved pictures (ShotPath, to be
// looked at too), what it sent from the server's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "platform/charset.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The login flow with the hero alone in the town on (24, 22) and the party's 小雪 (2005)
// standing two cells east of it; the rest of the demo as played.
std::string TownScript() {
    return LoginScriptWithScene(
        U8(u8"short 60 i16:100 i16:24 i16:22 \"text:新手村\" ; short 7 i16:24 i16:22 ; "
           u8"short 105 0 i32:3305 i16:26 i16:22 4 4 1 i32:10006 u16:0 60 0 100 0 0 0 i32:2005 \"text:小雪\" zero:12 "
           u8"zero:4 ; event scene placed"));
}

const std::string kHUDLogin = std::string(kDemoLoginInput) + "wait at 24,22;wait person 3305;";

}  // namespace

TEST(HudE2E, TooltipSelectionHiddenInterfaceAndButtonColumn) {
    ScriptedServer server(TownScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // Member 2005 is the fifth row: y 85 + 4 x 67, its portrait at (5, y + 5).
    constexpr int kRowY = 85 + 4 * 67;
    const std::vector<std::string> names = {"hud_start.bmp",   "hud_life_tip.bmp", "hud_selected.bmp",
                                            "hud_hidden.bmp",  "hud_reshown.bmp",  "hud_column_out.bmp",
                                            "hud_column_in.bmp"};
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(FreshShotPath(n));
    const std::string input = kHUDLogin + "60:move 400,200;100:shot " + paths[0] + ";105:move 90,31;140:shot " + paths[1] +
                              ";145:click 20," + std::to_string(kRowY + 20) + ";150:move 400,200;180:shot " + paths[2] +
                              ";185:click 12,578;190:move 400,200;220:shot " + paths[3] + ";225:click 12,578;" +
                              "230:move 400,200;260:shot " + paths[4] + ";265:key 13;275:chars w;320:shot " + paths[5] +
                              ";325:chars w;370:shot " + paths[6] + ";380:quit";
    // Every kept group (the buttons' pictures) is drawn, and what it drew is compared with
    // what putting it back would have shown: none differs through hovers, presses, blinks
    // and the column's slide.
    ProgramRun run("zvmain", {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_KEPT_GROUPS", "check"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const size_t kept = r.output.find("kept groups at exit: ");
    ASSERT_NE(kept, std::string::npos) << r.output;
    const unsigned long checked = std::stoul(r.output.substr(kept + 21));
    EXPECT_GT(checked, 1000u) << r.output.substr(kept);
    EXPECT_NE(r.output.find(", 0 differ", kept), std::string::npos) << r.output.substr(kept);

    std::vector<BmpPicture> shots(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) ASSERT_TRUE(shots[i].Load(paths[i])) << names[i];
    const BmpPicture &start = shots[0], &lifeTip = shots[1], &selected = shots[2], &hidden = shots[3],
                     &reshown = shots[4], &columnOut = shots[5], &columnIn = shots[6];

    // The life bar's tooltip stands right of the bar, at its height.
    EXPECT_GT(Differing(start, lifeTip, {130, 15, 330, 50}), 300) << "the life tooltip beside the bar";

    // The selected member's name and gauge fill the target panel at the top centre.
    constexpr Rect kTarget = {357, 0, 470, 30};
    EXPECT_GT(Differing(lifeTip, selected, kTarget), kTarget.Area() / 4) << "the target panel shows the member";

    // The chat panel (its input frame and the display above it) goes and comes back.
    constexpr Rect kChatFrame = {23, 563, 260, 590};
    EXPECT_GT(Differing(selected, hidden, kChatFrame), kChatFrame.Area() / 3) << "hide takes the chat panel away";
    EXPECT_LT(Differing(selected, reshown, kChatFrame), kChatFrame.Area() / 20) << "show brings it back";

    // W slides the right-hand column out of the game area and back to its place. The part
    // looked at stops above the team button and right of the mail button: once the demo's
    // team request and mail notice arrive, those two move and blink.
    constexpr Rect kColumn = {752, 240, 800, 415};
    EXPECT_GT(Differing(reshown, columnOut, kColumn), kColumn.Area() / 10) << "the column left the game area";
    EXPECT_LT(Differing(reshown, columnIn, kColumn), kColumn.Area() / 50) << "the column is back";
}

// Y opens the settings (280 x 362, centred on 800 x 550): its apply button (206, 330),
// with nothing to apply, shows the dialog's dark background through its light disabled
// face; once a row is ticked it is enabled and covers it, as the 默认 button beside it
// (160, 330) does. Both buttons draw one picture strip, the faces compared 3 pixels in.
TEST(HudE2E, TheSettingsApplyButtonShowsThroughWhileDisabled) {
    for (const std::string program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(LoginScriptWith({}));
        ASSERT_TRUE(demo.Ready());
        constexpr int kSetX = (800 - 280) / 2, kSetY = (550 - 362) / 2;
        const std::string disabledShot = FreshShotPath(program + "_settings_apply_disabled.bmp"),
                          enabledShot = FreshShotPath(program + "_settings_apply_enabled.bmp");
        DemoSteps step;
        step(2, "char 13");
        step(10, "key 89");
        step(4, "move 700,560");
        step(20, "shot " + disabledShot);
        step(2, "click " + std::to_string(kSetX + 31 + 10) + "," + std::to_string(kSetY + 122 + 6));
        step(4, "move 700,560");
        step(20, "shot " + enabledShot);
        step(2, "quit");
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
        BmpPicture disabled, enabled;
        ASSERT_TRUE(disabled.Load(disabledShot));
        ASSERT_TRUE(enabled.Load(enabledShot));
        auto red = [](const BmpPicture& p, int x, int y) { return static_cast<int>(p.At(kSetX + x, kSetY + y) >> 16); };
        const int background = red(disabled, 206 + 46 + 4, 333);
        const int face = red(disabled, 206 + 3, 333);
        EXPECT_LT(background, 60) << "the dialog's background beside the button";
        // The disabled face alone is light (red about 195); at 140 of 255 over the background
        // it comes out halfway.
        EXPECT_GT(face, background + 40);
        EXPECT_LT(face, 165);
        EXPECT_EQ(enabled.At(kSetX + 206 + 3, kSetY + 333), enabled.At(kSetX + 160 + 3, kSetY + 333))
            << "enabled, apply covers the background as 默认 does";
    }
}

// The demo's pet food (宠物口粮, bag slot 2, type 9) bound to the bar's key 8 and cooling
// down, then carried along the bar to key 9 (Shift and a press on it, a press on the next
// slot): key 9's slot shows its cooldown, and loses it when the server ends the cooldown.
// The first bag slot's potion never cools down here.
TEST(HudE2E, AnItemCarriedAlongTheBarKeepsItsCooldown) {
    for (const std::string program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(LoginScriptWith({"bag.script"}) +
                      U8(u8"\non \"say cool\": short 75 8 \"text:宠物口粮\" ; short 48 9 0 i32:60 ; event cool\n"
                         u8"on \"say warm\": short 48 9 0 i32:0 ; event warm\n"));
        ASSERT_TRUE(demo.Ready());
        const std::string coolingShot = FreshShotPath(program + "_bar_moved_cooling.bmp"),
                          warmShot = FreshShotPath(program + "_bar_moved_warm.bmp");
        // Slot k of the bar at x 377 + 37k, its picture from y 546.
        auto slot = [](int k) { return std::to_string(374 + 37 * k + 18) + ",570"; };
        DemoSteps step;
        step(20, "chars cool");
        step(5, "key 13");
        step(40, "move " + slot(7));
        step(2, "hold 16");
        step(2, "click " + slot(7));
        step(2, "letgo 16");
        step(2, "click " + slot(8));
        step(2, "move 400,120");
        step(20, "shot " + coolingShot);
        step(2, "key 13");
        step(5, "chars warm");
        step(5, "key 13");
        step(40, "shot " + warmShot);
        step(2, "quit");
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
        const std::vector<std::string> lines = demo.server.ClientLines();
        EXPECT_TRUE(SentLine(lines, "key 8 0"));
        EXPECT_TRUE(SentLine(lines, Utf8ToGbk(U8(u8"key 9 宠物口粮"))));
        EXPECT_TRUE(demo.server.WaitLine("E warm", 1000)) << demo.server.Log();
        BmpPicture cooling, warm;
        ASSERT_TRUE(cooling.Load(coolingShot));
        ASSERT_TRUE(warm.Load(warmShot));
        const Rect keyNine{377 + 37 * 8, 546, 377 + 37 * 9, 592};
        EXPECT_GT(Differing(cooling, warm, keyNine), 100) << "the cooldown shows over key 9's slot";
    }
}

// The demo's party (hud.script) holds the hero who entered, so that each of the two demo
// heroes sees the same six rows at the left, 67 pixels apart from y 85: the sixth row's
// frame has its gold top line at y 420, and no seventh row starts at y 487, over the others
// bar's buttons beside the chat display.
TEST(HudE2E, EachDemoHeroSeesSixPartyRowsAboveTheOthersBar) {
    for (const char* program : {"zvmain", "vorlek"}) {
        for (const char* slot : {"310,200", "520,200"}) {
            SCOPED_TRACE(std::string(program) + " slot at " + slot);
            DemoGame demo(LoginScriptWith({"hud.script"}));
            ASSERT_TRUE(demo.Ready());
            const std::string shot = FreshShotPath(std::string(program) + "_party_rows_" + (slot[0] == '3' ? "1" : "2") + ".bmp");
            const std::string input = std::string("5:key 13;wait login;3:click 448,266;4:key 27;5:chars demo;6:key 9;"
                                                  "7:chars demo123;8:key 13;wait selection;3:click ") +
                                      slot + ";10:key 13;wait game;wait shown OnLineMsgWnd;rclick 310,200;" +
                                      "60:move 400,200;90:shot " + shot + ";92:quit";
            ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
            const RunResult& r = run.Wait(90000);
            ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
            BmpPicture pic;
            ASSERT_TRUE(pic.Load(shot));
            constexpr uint32_t kRowGold = 0xD2B46E;
            const Rect sixthTop{40, 85 + 5 * 67, 100, 85 + 5 * 67 + 1}, seventhTop{40, 85 + 6 * 67, 100, 85 + 6 * 67 + 1};
            EXPECT_GT(CountNear(pic, sixthTop, kRowGold), 50) << "the sixth row";
            EXPECT_EQ(CountNear(pic, seventhTop, kRowGold), 0) << "no seventh row";
        }
    }
}
