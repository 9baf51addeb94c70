// Both programs open the recipe book from the skill window (recipe.script's smith and
// login.script's recipe rules): T, the 辅助 tab and the 铁匠 row show the book at the
// profession; the category's expander and a product's row show its recipe. 铁剑's two
// materials are held (木材 50/5, 宝石 2/1: black counts, no mask), 战甲's 铁矿 is not (its
// counts red); a resting mouse on a material asks its description. Both pictures are saved
// (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag and the smith's recipes, in the town's scene
// of the hero alone on (24, 22).
std::string RecipeLoginScript() {
    std::string script = LoginScriptWith({"bag.script", "recipe.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

std::string RecipeAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The skill window at (162, 100): its 辅助 tab and first row. The book at (480, 127): its
// tree's rows 12 pixels high from (500, 157), a category's expander 36 pixels in, a
// product's name 72 in; the material sheet's counts.
constexpr int kRecipeBookX = 480, kRecipeBookY = 127, kRecipeTreeX = 500, kRecipeTreeY = 157;
std::string Row(int row, int in) { return RecipeAt(kRecipeTreeX + in, kRecipeTreeY + 12 * row + 6); }
const Rect kMaterials{kRecipeBookX + 50, kRecipeBookY + 196, kRecipeBookX + 224, kRecipeBookY + 306};

class RecipeE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(RecipeE2E, TheSkillWindowOpensTheRecipeBookAtTheSmith) {
    const std::string program = GetParam();
    const std::string sword = ShotPath(program + "_recipe_sword.bmp"), armour = ShotPath(program + "_recipe_armour.bmp");
    for (const std::string& s : {sword, armour}) std::filesystem::remove(s);
    DemoGame demo(RecipeLoginScript());
    ASSERT_TRUE(demo.Ready());
    DemoSteps steps;
    steps.Wait("person 3232");
    steps(55, "key 13");
    steps(60, "chars t");
    steps.Wait("shown SkillWnd");
    steps.frame = 0;
    steps(20, "click " + RecipeAt(162 + 95, 100 + 57));  // 辅助 tab
    steps(30, "click " + RecipeAt(162 + 60, 100 + 85));  // 铁匠
    steps.Wait("shown CompoundWnd");
    steps.frame = 0;
    steps(20, "click " + Row(1, 36));  // 兵器 opens
    steps(30, "click " + Row(2, 80));  // 铁剑
    steps(30, "move 300,450");
    steps(50, "shot " + sword);
    steps(52, "click " + Row(4, 36));  // 铠甲 opens
    steps(82, "click " + Row(5, 80));  // 战甲
    steps(112, "move " + RecipeAt(kRecipeBookX + 30, kRecipeBookY + 210));  // its first material, 铁矿
    steps(170, "move 300,450");
    steps(200, "shot " + armour);
    steps(202, "quit");
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", steps.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    EXPECT_TRUE(SentLine(demo.server.ClientLines(), "desc product 13"));

    BmpPicture held, lacking;
    ASSERT_TRUE(held.Load(sword));
    ASSERT_TRUE(lacking.Load(armour));
    // Held materials are counted in black; 战甲's missing 铁矿 and 铜锭 in red.
    EXPECT_LT(CountNear(held, kMaterials, 0xFF0000), 5);
    EXPECT_GT(CountNear(held, kMaterials, 0x000000), 30);
    EXPECT_GT(CountNear(lacking, kMaterials, 0xFF0000), 30);
}

INSTANTIATE_TEST_SUITE_P(Programs, RecipeE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
