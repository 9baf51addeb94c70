// The pictures the README shows, taken from zvmain playing the run command's demo
// (tools/server/login.script) as a newcomer does: the login window with the account typed,
// the town from the hero's arrival cell with the merchant's dialogue open, and the
// merchant's grocery beside the bag with the demo's money and a good's description.
// tools/readmeshots.py runs this test with ZV_SCREENSHOT_DIR and turns each readme_NAME.bmp
// into docs/pictures/NAME.png; tools/readmeshots_test.py checks that every picture the README
// links is one named here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/demotown.h"
#include "e2e/programrun.h"
#include "platform/charset.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The grocery at (30, 102) beside the bag at (450, 127): the centre of the third good; the
// bag's money row.
constexpr int kPictureShopX = 30, kPictureShopY = 102, kPictureBagX = 450, kPictureBagY = 127;
constexpr Rect kPictureBagMoney = {kPictureBagX + 23, kPictureBagY + 316, kPictureBagX + 211, kPictureBagY + 332};

TEST(ReadmePictures, LoginTownDialogueAndShopAsThePlayerSeesThem) {
    const std::string login = FreshShotPath("readme_login.bmp"), town = FreshShotPath("readme_town.bmp"),
                      shop = FreshShotPath("readme_shop.bmp");
    const std::map<std::string, TownNpcsCell> npcs = DemoTownNpcs();
    const auto merchant = npcs.find(Utf8ToGbk(U8(u8"商人")));
    ASSERT_NE(merchant, npcs.end());
    const ScreenPoint merchantAt = NpcClickFromArrival(merchant->second.x, merchant->second.y);
    ASSERT_TRUE(merchantAt.OnScreen());
    DemoGame demo(ReadSourceFile("/tools/server/login.script"));
    ASSERT_TRUE(demo.Ready());
    const std::string good = std::to_string(kPictureShopX + 13 + 38 * 2 + 18) + "," + std::to_string(kPictureShopY + 74 + 18);
    // The demo login with a picture before the password is sent; then, once the town's people
    // stand, the merchant's dialogue from the arrival cell and its first option, the grocery,
    // with the mouse resting on a good.
    const std::string input = "5:key 13;wait login;3:click 448,266;4:key 27;5:chars demo;6:key 9;7:chars demo123;20:shot " +
                              login +
                              ";22:key 13;wait selection;3:click 310,200;10:key 13;wait game;wait shown OnLineMsgWnd;"
                              "rclick 310,200;wait at 24,22;" +
                              WaitForTownNpcs(npcs) + "60:click " + merchantAt.Text() +
                              ";wait shown TalkWnd;10:move 430,560;40:shot " + town + ";42:click " + DialogueOption(0) +
                              ";wait shown ShopWnd;wait ready;10:move " + good + ";150:shot " + shop + ";152:quit";
    ProgramRun run("zvmain", {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "LOGIN 1\\.01\\.\\d+ demo [0-9A-F]{32} 1"));
    EXPECT_TRUE(SentLine(lines, "look c87#"));
    EXPECT_TRUE(SentLine(lines, "merchant buy"));
    EXPECT_TRUE(SentLine(lines, "desc c87# 3"));

    BmpPicture loginPic, townPic, shopPic;
    ASSERT_TRUE(loginPic.Load(login));
    ASSERT_TRUE(townPic.Load(town));
    ASSERT_TRUE(shopPic.Load(shop));
    // The merchant's dialogue: his four option rows (离开 the last) in the town picture.
    const uint32_t optionRow = 0x302A24;
    for (int i = 0; i < 4; ++i) {
        const int y = 255 + 150 + 6 + 22 * i + 11;
        EXPECT_GT(CountColour(townPic, {190, y - 10, 600, y + 10}, optionRow), 500) << i;
    }
    // The grocery's third good is the scroll's parchment; the town picture has no grocery,
    // and the bag beside it shows its money row.
    const uint32_t parchment = 0xC8B473;
    const Rect third = {kPictureShopX + 89, kPictureShopY + 74, kPictureShopX + 126, kPictureShopY + 111};
    EXPECT_GT(CountNear(shopPic, third, parchment), 40);
    EXPECT_GT(Differing(shopPic, townPic, {kPictureShopX, kPictureShopY, kPictureShopX + 260, kPictureShopY + 300}), 10000);
    EXPECT_GT(Differing(shopPic, townPic, kPictureBagMoney), 500);
    // The login window differs from the game screen across its middle.
    EXPECT_GT(Differing(loginPic, townPic, {250, 200, 550, 400}), 30000);
}

}  // namespace
