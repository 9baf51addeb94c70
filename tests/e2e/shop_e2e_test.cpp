// Both programs shop in the demo town (login.script's shop rules): the merchant's "买些杂货"
// opens the grocery beside the bag; a good chosen, raised to two and bought with OK sends
// "buy c87# 3 2", the server's bag record puts the 回城符 into the bag's eleventh cell, and
// the stack carried from there onto the shop is sold back through the count dialog with
// "sell c87# 1771# 2". The mouse resting on a good shows the description the server sent
// for it; closed, the shop takes the bag along. The pet dealer's dialogue opens his
// numbered shop, whose pets tab lists his two pets; the pet menu's "查看宠物资质" asks the
// dealer ("store ? 0 25") and the answer shows the aptitude window. Pictures of both tabs,
// the bag and the aptitudes are saved (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag and the hero's money, in the town's scene of
// the hero alone on (24, 22) with the merchant two cells right and one up and the pet
// dealer four cells right and one up.
std::string ShopLoginScript() {
    std::string script = LoginScriptWith({"bag.script", "person.script"});
    const std::string entry = std::string(" ; ") + kTownScene +
                              U8(u8" ; short 105 128 i32:3207 i16:26 i16:21 8 128 1 i32:2001 0 0 i32:0 \"text:商人|||| 杂货\" zero:43"
                                 u8" ; short 105 128 i32:3208 i16:28 i16:21 2 128 1 i32:2001 0 0 i32:0 \"text:宠物商人|||| 宠物\" zero:39");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The dialogue's first option; the shop at (30, 102), the bag at (450, 127).
constexpr int kShopOptionX = 380, kShopFirstOptionY = 255 + 150 + 6 + 11;
constexpr int kShopX = 30, kShopY = 102, kShopBagX = 450, kShopBagY = 127;
// The centre of goods cell c, of bag cell c (first page) and of the pets tab's first row.
std::string GoodsCell(int c) {
    return std::to_string(kShopX + 13 + 38 * (c % 6) + 18) + "," + std::to_string(kShopY + 74 + 38 * (c / 6) + 18);
}
Rect ShopBagCell(int c) {
    const int x = kShopBagX + 13 + 38 * (c % 6), y = kShopBagY + 72 + 38 * (c / 6);
    return {x, y, x + 38, y + 38};
}

class ShopE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(ShopE2E, TheGrocerSellsAndBuysBackAndThePetDealerListsHisPets) {
    const std::string program = GetParam();
    const std::string pets = ShotPath(program + "_shop_pets_tab.bmp"), goods = ShotPath(program + "_shop_goods_tab.bmp"),
                      bought = ShotPath(program + "_shop_bought.bmp"), sold = ShotPath(program + "_shop_sold.bmp"),
                      quality = ShotPath(program + "_shop_pet_quality.bmp");
    for (const std::string& s : {pets, goods, bought, sold, quality}) std::filesystem::remove(s);
    ScriptedServer server(ShopLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string option = std::to_string(kShopOptionX) + "," + std::to_string(kShopFirstOptionY);
    const auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    const Rect sold10 = ShopBagCell(10);
    // The grocery: two of the third good (plus once), then the stack of two carried back
    // onto the shop and sold through the count dialog (centred, its OK at (24, 81)); the
    // cancel button closes shop and bag. Then the pet dealer's pets tab: the first pet
    // picked, its menu's "查看宠物资质" (beside the row) shows the aptitude window.
    const std::string petRow = at(kShopX + 29 + 20, kShopY + 84 + 8);
    const std::string input =
        std::string(kDemoLoginInput) + "wait person 3208;10:click 526,300;wait shown TalkWnd;30:click " + option +
        ";wait shown ShopWnd;10:move " + GoodsCell(2) + ";150:shot " + goods + ";152:click " + GoodsCell(2) +
        ";156:click " + at(kShopX + 147, kShopY + 259) + ";160:click " + at(kShopX + 64, kShopY + 326) + ";220:shot " +
        bought + ";222:click " + at((sold10.x0 + sold10.x1) / 2, (sold10.y0 + sold10.y1) / 2) + ";230:click " +
        at(kShopX + 150, kShopY + 180) + ";wait shown InputCountWnd;10:click " + at(290 + 24 + 20, 244 + 81 + 8) +
        ";80:shot " + sold + ";82:click " + at(kShopX + 133 + 30, kShopY + 315 + 10) +
        ";100:click 622,300;wait shown TalkWnd;30:click " + option + ";wait shown ShopWnd;30:click " +
        at(kShopX + 163 + 30, kShopY + 44 + 10) + ";50:click " + petRow + ";70:shot " + pets + ";72:rclick " + petRow +
        ";80:click " + at(kShopX + 29 + 20 + 30, kShopY + 84 + 16 + 8) + ";wait shown PetQualityWnd;20:shot " + quality +
        ";22:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "merchant buy"));
    EXPECT_TRUE(SentLine(lines, "desc c87# 3"));
    EXPECT_TRUE(SentLine(lines, "buy c87# 3 2"));
    EXPECT_TRUE(SentLine(lines, "sell c87# 1771# 2"));
    EXPECT_TRUE(SentLine(lines, "buy close"));
    EXPECT_TRUE(SentLine(lines, "look c88#"));
    EXPECT_TRUE(SentLine(lines, "petshop open"));
    // The dealer is the target the dialogue's click chose; its player number is 0.
    EXPECT_TRUE(SentLine(lines, "store \\? 0 25"));
    EXPECT_TRUE(server.WaitLine(U8(u8"E bought 回城符"), 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E sold 1771 2", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E pet quality", 1000)) << server.Log();

    // The bag's eleventh cell: empty before the purchase, the scroll's parchment after it,
    // empty again once the two are sold.
    const uint32_t parchment = 0xC8B473;
    BmpPicture before, after, gone, petsTab, aptitudes;
    ASSERT_TRUE(before.Load(goods));
    ASSERT_TRUE(after.Load(bought));
    ASSERT_TRUE(gone.Load(sold));
    EXPECT_LT(CountNear(before, ShopBagCell(10), parchment), 10);
    EXPECT_GT(CountNear(after, ShopBagCell(10), parchment), 40);
    EXPECT_LT(CountNear(gone, ShopBagCell(10), parchment), 10);
    // The goods tab shows the grocery's five goods: the scroll in the third cell too.
    EXPECT_GT(CountNear(before, {kShopX + 89, kShopY + 74, kShopX + 126, kShopY + 111}, parchment), 40);
    // The pets tab lists the two pets where the goods grid stood.
    ASSERT_TRUE(petsTab.Load(pets));
    EXPECT_GT(Differing(petsTab, before, {kShopX + 29, kShopY + 84, kShopX + 223, kShopY + 100}), 100);
    // The aptitude window stands over the pets tab.
    ASSERT_TRUE(aptitudes.Load(quality));
    EXPECT_GT(Differing(aptitudes, petsTab, {100, 100, 300, 300}), 1000);
}

INSTANTIATE_TEST_SUITE_P(Programs, ShopE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
