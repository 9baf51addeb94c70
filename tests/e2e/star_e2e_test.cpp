// Both programs at the demo town's 月老 (login.script's master star rules, star.script's
// placement): his first option opens the declaration editor, where a typed title and text
// go out as the two teacher lines; his second the star window at level 2, whose "晋升"
// asks the promotion; his third the separation list of the hero's master and seven
// apprentices, where the second row chosen and "驱逐" expel that apprentice: the list
// comes again without him, its first row (the hero's master) chosen, and "叛师" leaves that
// master. Pictures of the declaration editor, the star window and the separation list
// before and after the expulsion are saved (ShotPath).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with 月老's placement, in the town's scene of the hero alone on
// (24, 22) with 月老 six cells right and three down.
std::string StarLoginScript() {
    std::string script = LoginScriptWith({"star.script", "unchain.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

std::string StarAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// 月老 on screen; his dialogue's options; the declaration editor and the star window
// centred, the separation list against the right edge.
constexpr int kNpcX = 718, kNpcY = 358;
constexpr int kStarOptionX = 380, kStarFirstOptionY = 255 + 150 + 6 + 11, kStarOptionStep = 17;
constexpr int kDeclX = (800 - 296) / 2, kDeclY = (600 - 220) / 2;
constexpr int kStarX = (800 - 296) / 2, kStarY = (600 - 204) / 2;
constexpr int kStarListX = 800 - 296, kStarListY = (600 - 230) / 2 - 12;

class StarE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(StarE2E, TheMatchmakerOpensTheMastersOwnWindows) {
    const std::string program = GetParam();
    const std::string declarationShot = FreshShotPath(program + "_declaration.bmp"),
                      starShot = FreshShotPath(program + "_star_window.bmp"),
                      listShot = FreshShotPath(program + "_separation_list.bmp"),
                      expelledShot = FreshShotPath(program + "_separation_list_expelled.bmp");
    DemoGame demo(StarLoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps step;
    step.Wait("person 3271");
    step(10, "click " + StarAt(kNpcX, kNpcY));
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + StarAt(kStarOptionX, kStarFirstOptionY));  // 发布宣言
    step.Wait("shown DeclarationWnd");
    step.frame = 0;
    step(20, "click " + StarAt(kDeclX + 90, kDeclY + 52));  // the title box
    step(5, "chars Masters");
    step(5, "click " + StarAt(kDeclX + 60, kDeclY + 100));  // the text box
    step(5, "chars Come and learn");
    step(10, "shot " + declarationShot);
    step(5, "click " + StarAt(kDeclX + 77 + 32, kDeclY + 187 + 11));  // 发布
    step(20, "click " + StarAt(kDeclX + 169 + 32, kDeclY + 187 + 11));  // 关闭
    step(20, "click " + StarAt(kNpcX, kNpcY));
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + StarAt(kStarOptionX, kStarFirstOptionY + kStarOptionStep));  // 申请升星
    step.Wait("shown StarPromoteWnd");
    step.frame = 0;
    step(20, "move 700,560");
    step(40, "shot " + starShot);
    step(2, "click " + StarAt(kStarX + 129 + 32, kStarY + 157 + 11));  // 晋升
    step(20, "click " + StarAt(kNpcX, kNpcY));
    step.Wait("shown TalkWnd");
    step.frame = 0;
    step(30, "click " + StarAt(kStarOptionX, kStarFirstOptionY + 2 * kStarOptionStep));  // 解除关系
    step.Wait("shown UnchainRelationWnd");
    step.frame = 0;
    step(20, "click " + StarAt(kStarListX + 60, kStarListY + 100 + 16 + 8));  // the second row: 阿青
    step(5, "move 300,560");
    step(40, "shot " + listShot);
    step(2, "click " + StarAt(kStarListX + 220 + 32, kStarListY + 95 + 11));  // 驱逐
    step(5, "move 300,560");
    step(60, "shot " + expelledShot);
    step(2, "click " + StarAt(kStarListX + 220 + 32, kStarListY + 53 + 11));  // 叛师, on the chosen first row
    step(30, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look cc7#"));
    EXPECT_TRUE(SentLine(lines, "yuelao declare"));
    EXPECT_TRUE(SentLine(lines, "teacher 1\\.Masters"));
    EXPECT_TRUE(SentLine(lines, "teacher 2\\.Come and learn"));
    EXPECT_TRUE(SentLine(lines, "yuelao star"));
    EXPECT_TRUE(SentLine(lines, "teacher 1"));
    EXPECT_TRUE(SentLine(lines, "yuelao unchain"));
    EXPECT_TRUE(SentLine(lines, "teacher 3 5101"));
    EXPECT_TRUE(SentLine(lines, "teacher 4 5301"));
    for (const char* event : {"E declaration opened", "E declaration published", "E star opened",
                              "E star promotion asked", "E unchain opened", "E expelled 5101",
                              "E left master 5301"})
        EXPECT_TRUE(demo.server.WaitLine(event, 1000)) << event << "\n" << demo.server.Log();

    BmpPicture declaration, star, list, expelled;
    ASSERT_TRUE(declaration.Load(declarationShot));
    ASSERT_TRUE(star.Load(starShot));
    ASSERT_TRUE(list.Load(listShot));
    ASSERT_TRUE(expelled.Load(expelledShot));
    // The typed title and text stand in their boxes: white letters on the dark fields.
    EXPECT_GT(CountNear(declaration, Rect{kDeclX + 82, kDeclY + 46, kDeclX + 215, kDeclY + 62}, 0xFFFFFF), 20);
    EXPECT_GT(CountNear(declaration, Rect{kDeclX + 28, kDeclY + 74, kDeclX + 268, kDeclY + 92}, 0xFFFFFF), 40);
    // The star window stands where the list later does not, and the other way round.
    EXPECT_GT(Differing(star, list, Rect{kStarX + 10, kStarY + 60, kStarX + 120, kStarY + 190}, 24), 2000);
    EXPECT_GT(Differing(star, list, Rect{kStarListX + 27, kStarListY + 100, kStarListX + 187, kStarListY + 196}, 24), 1000);
    // Two stars of the current level and three of the next in the star picture: the
    // stars' gold.
    EXPECT_GT(CountNear(star, Rect{kStarX + 22, kStarY + 80, kStarX + 22 + 12 * 2, kStarY + 92}, 0xFFD640), 20);
    EXPECT_GT(CountNear(star, Rect{kStarX + 183, kStarY + 80, kStarX + 183 + 12 * 3, kStarY + 92}, 0xFFD640), 30);
    // The chosen row's orange bar in the list.
    EXPECT_GT(CountNear(list, Rect{kStarListX + 150, kStarListY + 116, kStarListX + 187, kStarListY + 132}, 0xFFA500), 100);
    // After the expulsion the list came again: the first row chosen, and the names one row
    // up (石头, third before, is second now).
    EXPECT_GT(CountNear(expelled, Rect{kStarListX + 150, kStarListY + 100, kStarListX + 187, kStarListY + 116}, 0xFFA500), 100);
    auto whiteLetters = [](const BmpPicture& p, int rowY) {
        std::vector<int> at;
        for (int y = 0; y < 16; ++y)
            for (int x = kStarListX + 28; x < kStarListX + 150; ++x)
                if (CountNear(p, Rect{x, rowY + y, x + 1, rowY + y + 1}, 0xFFFFFF) > 0) at.push_back(y * 800 + x);
        return at;
    };
    const auto shiTouBefore = whiteLetters(list, kStarListY + 100 + 32);
    EXPECT_GT(shiTouBefore.size(), 20u);
    EXPECT_EQ(whiteLetters(expelled, kStarListY + 100 + 16), shiTouBefore);
    EXPECT_NE(whiteLetters(list, kStarListY + 100 + 16), shiTouBefore) << "阿青 stood there before";
}

INSTANTIATE_TEST_SUITE_P(Programs, StarE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
