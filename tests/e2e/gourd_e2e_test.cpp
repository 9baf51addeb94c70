// Both programs at the demo town's gourd keeper (login.script's gourd rules, gourd.script's
// keeper): his first option brings the own gourd, given out and carried by 青青, and the
// gourd window comes up; a right click on the carrier's name opens the carrier menu, whose
// "列入黑名单" sends the black-list line; the call-back button sends its "hulu" line; the list
// button asks for the claim list, which comes up with the server's seven gourds; the
// second of them (the owner numbered 256) is selected and claimed. Pictures of the gourd
// and of the claim list are saved (ShotPath).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the keeper's script, in the town's scene of the hero alone on
// (24, 22) with the keeper two cells north.
std::string LoginScript() {
    std::string script = LoginScriptWith({"gourd.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    const std::string placed = "i32:3274 i16:26 i16:24", north = "i32:3274 i16:24 i16:20";
    for (size_t at = script.find(placed); at != std::string::npos; at = script.find(placed, at))
        script.replace(at, placed.size(), north);
    return script;
}

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The keeper's dialogue's first option; the gourd window and the claim list, centred.
constexpr int kOptionX = 380, kFirstOptionY = 255 + 150 + 6 + 11;
constexpr int kGourdX = (800 - 260) / 2, kGourdY = (600 - 170) / 2;
constexpr int kListX = (800 - 400) / 2, kListY = (600 - 250) / 2;
// The carrier's name and the menu that opens where it was pressed (17-pixel rows).
constexpr int kNameX = kGourdX + 30, kNameY = kGourdY + 86;
constexpr int kBlacklistRow = 4;

class GourdE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(GourdE2E, TheKeeperOpensTheGourdAndItsListAndAGourdIsClaimed) {
    const std::string program = GetParam();
    const std::string beforeShot = FreshShotPath(program + "_gourd_before.bmp"),
                      gourdShot = FreshShotPath(program + "_gourd.bmp"),
                      menuShot = FreshShotPath(program + "_gourd_carrier_menu.bmp"),
                      listShot = FreshShotPath(program + "_gourd_list.bmp");
    DemoGame demo(LoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.input += "wait person 3274;";
    step(10, "move 600,480");
    step(20, "shot " + beforeShot);
    step(10, "click 430,332");
    step.input += "wait shown TalkWnd;";
    step.frame = 0;
    step(30, "click " + At(kOptionX, kFirstOptionY));  // 查看济世葫芦
    step.input += "wait shown GourdWnd;";
    step.frame = 0;
    step(20, "move 600,480");
    step(30, "shot " + gourdShot);
    step(5, "rclick " + At(kNameX, kNameY));
    step(10, "move " + At(kNameX + 8, kNameY + 17 * kBlacklistRow + 8));
    step(20, "shot " + menuShot);
    step(10, "click " + At(kNameX + 8, kNameY + 17 * kBlacklistRow + 8));
    step(20, "click " + At(kGourdX + 177 + 28, kGourdY + 52 + 10));  // call back
    step(40, "click " + At(kGourdX + 117 + 28, kGourdY + 75 + 10));  // the claim list
    step.input += "wait shown GourdListWnd;";
    step.frame = 0;
    step(40, "click " + At(kListX + 30, kListY + 47 + 25 + 10));  // the second gourd
    step(20, "move 600,480");
    step(30, "shot " + listShot);
    step(5, "click " + At(kListX + 203 + 32, kListY + 118 + 10));  // 领取
    step(60, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look cca#"));
    EXPECT_TRUE(SentLine(lines, "gourd open"));
    EXPECT_TRUE(SentLine(lines, "black \\+ 1002 .+")) << "the carrier menu's black list with the carrier's name";
    EXPECT_TRUE(SentLine(lines, "hulu 3"));
    EXPECT_TRUE(SentLine(lines, "hulu 4 256"));
    int lists = 0;
    for (const std::string& line : lines) lists += line == "hulu 8";
    EXPECT_EQ(lists, 2) << "the list button, then the claim";
    for (const char* event : {"E gourd opened", "E hulu call back", "E hulu list", "E hulu claim 256"})
        EXPECT_TRUE(demo.server.WaitLine(event, 1000)) << event << "\n" << demo.server.Log();

    BmpPicture before, gourd, menu, list;
    ASSERT_TRUE(before.Load(beforeShot));
    ASSERT_TRUE(menu.Load(menuShot));
    ASSERT_TRUE(gourd.Load(gourdShot));
    ASSERT_TRUE(list.Load(listShot));
    EXPECT_GT(Differing(before, gourd, Rect{kGourdX, kGourdY, kGourdX + 260, kGourdY + 170}, 24), 260 * 170 / 2)
        << "the gourd window stands centred";
    // The carrier menu's six rows open below the carrier's name.
    EXPECT_GT(Differing(gourd, menu, Rect{kNameX + 4, kNameY + 4, kNameX + 90, kNameY + 6 * 17}, 24), 2000);
    // The claim list's selection bar lies on its second row.
    EXPECT_GT(CountColour(list, Rect{kListX + 19, kListY + 53 + 25, kListX + 174, kListY + 53 + 25 + 20}, 0x284696),
              1000);
}

INSTANTIATE_TEST_SUITE_P(Programs, GourdE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
