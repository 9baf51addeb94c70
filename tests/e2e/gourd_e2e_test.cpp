// Both programs at the demo town's gourd keeper (login.script's gourd rules, gourd.script's
// keeper): his first option brings the own gourd, given out and carried by 青青, and the
// gourd window comes up; a right click on the carrier's name opens the carrier menu, whose
// "列入黑名单" sends the black-list line. Then the gourd is expanded, called back, the claim
// list opened and its second gourd (the owner numbered 256) claimed, the gourd emptied and
// given out to the equal band; the picture after each step shows the gourd as the server
// keeps it. Pictures of every step, the claim list and the level bands are saved (ShotPath).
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
std::string GourdLoginScript() {
    std::string script = LoginScriptWith({"gourd.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    const std::string placed = "i32:3274 i16:29 i16:25", north = "i32:3274 i16:24 i16:20";
    for (size_t at = script.find(placed); at != std::string::npos; at = script.find(placed, at))
        script.replace(at, placed.size(), north);
    return script;
}

std::string GourdAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The keeper's dialogue's first option; the gourd window and the claim list, centred.
constexpr int kGourdOptionX = 380, kGourdFirstOptionY = 255 + 150 + 6 + 11;
constexpr int kGourdX = (800 - 260) / 2, kGourdY = (600 - 170) / 2;
constexpr int kGourdListX = (800 - 400) / 2, kGourdListY = (600 - 250) / 2;
// The carrier's name and the menu that opens where it was pressed (17-pixel rows).
constexpr int kNameX = kGourdX + 30, kNameY = kGourdY + 86;
constexpr int kBlacklistRow = 4;

class GourdE2E : public ::testing::TestWithParam<const char*> {};

// The gourd window's parts (window-local): the status plate, the carrier's name plate, the
// two numbers' plates and the three buttons that follow the gourd's state.
Rect Part(int x0, int y0, int w, int h) { return Rect{kGourdX + x0, kGourdY + y0, kGourdX + x0 + w, kGourdY + y0 + h}; }
const Rect kStatus = Part(20, 28, 90, 20), kName = Part(16, 78, 93, 19), kStored = Part(84, 103, 100, 20),
           kRoom = Part(84, 134, 100, 20), kStateButtons = Part(117, 29, 116, 43);
constexpr int kLevelX = (800 - 210) / 2, kLevelY = (600 - 110) / 2;

bool Same(const BmpPicture& a, const BmpPicture& b, Rect r) { return Differing(a, b, r, 24) == 0; }
bool Changed(const BmpPicture& a, const BmpPicture& b, Rect r) { return Differing(a, b, r, 24) > 20; }

TEST_P(GourdE2E, TheKeeperKeepsTheGourdThroughEachCommandAndAClaimedGourdLeavesTheList) {
    const std::string program = GetParam();
    const std::string beforeShot = FreshShotPath(program + "_gourd_before.bmp"),
                      gourdShot = FreshShotPath(program + "_gourd.bmp"),
                      menuShot = FreshShotPath(program + "_gourd_carrier_menu.bmp"),
                      expandedShot = FreshShotPath(program + "_gourd_expanded.bmp"),
                      calledShot = FreshShotPath(program + "_gourd_called_back.bmp"),
                      listShot = FreshShotPath(program + "_gourd_list.bmp"),
                      claimedShot = FreshShotPath(program + "_gourd_list_claimed.bmp"),
                      afterListShot = FreshShotPath(program + "_gourd_after_list.bmp"),
                      takenShot = FreshShotPath(program + "_gourd_taken.bmp"),
                      levelShot = FreshShotPath(program + "_gourd_level.bmp"),
                      givenShot = FreshShotPath(program + "_gourd_given_out.bmp");
    DemoGame demo(GourdLoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    auto button = [](int bx, int by) { return GourdAt(kGourdX + bx + 28, kGourdY + by + 10); };
    // A button pressed, the server's answer drawn, the mouse away from the tooltips.
    auto press = [&](const std::string& where, const std::string& shot) {
        step(20, "click " + where);
        step(40, "move 600,480");
        step(30, "shot " + shot);
    };
    step.Wait("person 3274");
    step(10, "move 600,480");
    step(20, "shot " + beforeShot);
    step(10, "click 430,332");
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + GourdAt(kGourdOptionX, kGourdFirstOptionY));  // 查看济世葫芦
    step.Wait("shown GourdWnd");
    step.frame = 0;
    step(20, "move 600,480");
    step(30, "shot " + gourdShot);
    step(5, "rclick " + GourdAt(kNameX, kNameY));
    step(10, "move " + GourdAt(kNameX + 8, kNameY + 17 * kBlacklistRow + 8));
    step(20, "shot " + menuShot);
    step(10, "click " + GourdAt(kNameX + 8, kNameY + 17 * kBlacklistRow + 8));
    press(button(117, 29), expandedShot);  // 扩充 while carried
    press(button(177, 52), calledShot);    // 回收
    step(20, "click " + button(117, 75));  // the claim list
    step.Wait("shown GourdListWnd");
    step.frame = 0;
    step(40, "click " + GourdAt(kGourdListX + 30, kGourdListY + 47 + 25 + 10));  // the second gourd
    step(20, "move 600,480");
    step(30, "shot " + listShot);
    step(5, "click " + GourdAt(kGourdListX + 203 + 32, kGourdListY + 118 + 10));  // 领取
    step(60, "move 600,480");
    step(20, "shot " + claimedShot);
    step(5, "rclick " + GourdAt(kGourdListX + 300, kGourdListY + 220));  // the list goes
    step(20, "move 600,480");
    step(30, "shot " + afterListShot);
    press(button(117, 52), takenShot);  // 提取经验
    step(20, "click " + button(177, 29));  // 放出
    step.Wait("shown GourdLevelWnd");
    step.frame = 0;
    step(20, "move 600,480");
    step(30, "shot " + levelShot);
    press(GourdAt(kLevelX + 122 + 28, kLevelY + 50 + 12), givenShot);  // 同等级
    step(10, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(120000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look cca#"));
    EXPECT_TRUE(SentLine(lines, "gourd open"));
    EXPECT_TRUE(SentLine(lines, "black \\+ 1002 .+")) << "the carrier menu's black list with the carrier's name";
    for (const char* line : {"hulu 5", "hulu 3", "hulu 4 256", "hulu 6", "hulu 1"})
        EXPECT_TRUE(SentLine(lines, line)) << line;
    int lists = 0;
    for (const std::string& line : lines) lists += line == "hulu 8";
    EXPECT_EQ(lists, 2) << "the list button, then the claim";
    for (const char* event : {"E gourd opened", "E hulu expand", "E hulu call back", "E hulu list",
                              "E hulu claim 256", "E hulu take", "E hulu give out 1"})
        EXPECT_TRUE(demo.server.WaitLine(event, 1000)) << event << "\n" << demo.server.Log();

    BmpPicture before, gourd, menu, expanded, called, list, claimed, afterList, taken, level, given;
    for (auto [picture, path] : {std::pair{&before, beforeShot}, {&gourd, gourdShot}, {&menu, menuShot},
                                 {&expanded, expandedShot}, {&called, calledShot}, {&list, listShot},
                                 {&claimed, claimedShot}, {&afterList, afterListShot}, {&taken, takenShot},
                                 {&level, levelShot}, {&given, givenShot}})
        ASSERT_TRUE(picture->Load(path)) << path;
    EXPECT_GT(Differing(before, gourd, Rect{kGourdX, kGourdY, kGourdX + 260, kGourdY + 170}, 24), 260 * 170 / 2)
        << "the gourd window stands centred";
    // The carrier menu's six rows open below the carrier's name.
    EXPECT_GT(Differing(gourd, menu, Rect{kNameX + 4, kNameY + 4, kNameX + 90, kNameY + 6 * 17}, 24), 2000);
    // Expanded while carried: still carried by 青青, more room.
    EXPECT_TRUE(Same(gourd, expanded, kStatus));
    EXPECT_TRUE(Same(gourd, expanded, kName));
    EXPECT_TRUE(Same(gourd, expanded, kStateButtons));
    EXPECT_TRUE(Same(gourd, expanded, kStored));
    EXPECT_TRUE(Changed(gourd, expanded, kRoom));
    // Called back: at home, nobody's name, the buttons turned; the room stays expanded.
    EXPECT_TRUE(Changed(expanded, called, kStatus));
    EXPECT_TRUE(Changed(expanded, called, kName));
    EXPECT_TRUE(Changed(expanded, called, kStateButtons));
    EXPECT_TRUE(Same(expanded, called, kRoom));
    // The claim list's selection bar lies on its second row; after the claim 石头 is gone
    // and the second row names the next gourd with its own numbers.
    EXPECT_GT(CountColour(list, Rect{kGourdListX + 19, kGourdListY + 53 + 25, kGourdListX + 174, kGourdListY + 53 + 25 + 20}, 0x284696),
              1000);
    EXPECT_TRUE(Changed(list, claimed, Rect{kGourdListX + 200, kGourdListY + 48, kGourdListX + 388, kGourdListY + 110}));
    EXPECT_TRUE(Changed(list, claimed, Rect{kGourdListX + 19, kGourdListY + 47 + 25, kGourdListX + 174, kGourdListY + 47 + 50}));
    // Neither the list nor the claim changed the own gourd.
    EXPECT_TRUE(Same(called, afterList, Rect{kGourdX, kGourdY, kGourdX + 260, kGourdY + 170}));
    // Emptied at home: both numbers change, the status stays.
    EXPECT_TRUE(Changed(afterList, taken, kStored));
    EXPECT_TRUE(Changed(afterList, taken, kRoom));
    EXPECT_TRUE(Same(afterList, taken, kStatus));
    // The level bands' window comes up centred, over the gourd's panel of the same colour.
    EXPECT_GT(Differing(taken, level, Rect{kLevelX, kLevelY, kLevelX + 210, kLevelY + 110}, 24), 210 * 110 / 3);
    // Given out: waiting for a carrier, the buttons as when it was carried, the numbers kept.
    EXPECT_TRUE(Changed(taken, given, kStatus));
    EXPECT_TRUE(Changed(gourd, given, kStatus));
    EXPECT_TRUE(Same(gourd, given, kStateButtons));
    EXPECT_TRUE(Same(taken, given, kName));
    EXPECT_TRUE(Same(taken, given, kStored));
    EXPECT_TRUE(Same(taken, given, kRoom));
}

INSTANTIATE_TEST_SUITE_P(Programs, GourdE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
