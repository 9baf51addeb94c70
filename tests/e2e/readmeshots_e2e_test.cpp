// The pictures the README shows, taken from zvmain playing the demo as a newcomer does:
// the login window with the account typed, the town with the hero, passers-by and the
// merchant's dialogue, and the merchant's grocery beside the bag with a good's description.
// tools/readmeshots.py runs this test with ZV_SCREENSHOT_DIR and turns each readme_NAME.bmp
// into docs/pictures/NAME.png; tools/readmeshots_test.py checks that every picture the README
// links is one named here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag and the character sheet, in the town's scene
// of the hero on (24, 22) with the merchant on (27, 25), whose chest stands on screen at
// (574, 171) above where his dialogue opens, the guard, the village chief (each in the
// named figure the demo town gives him), a few monsters and passers-by standing clear of
// him.
std::string ReadmeLoginScript() {
    std::string script = LoginScriptWith({"bag.script", "person.script"});
    const std::string entry =
        std::string(" ; ") + kTownScene +
        U8(u8" ; short 105 128 i32:3207 i16:27 i16:25 8 128 1 i32:4104 0 0 i32:0 \"text:商人|||| 杂货\" zero:43"
           u8" ; short 105 128 i32:3206 i16:24 i16:18 1 128 1 i32:4103 0 0 i32:0 \"text:卫兵|||| 守卫\" zero:41"
           u8" ; short 105 128 i32:3004 i16:30 i16:25 5 128 1 i32:4101 0 0 i32:0 \"text:村长|||| 老人\" zero:41"
           u8" ; short 105 128 i32:3200 i16:28 i16:18 3 130 1 i32:1202 0 0 i32:0 \"text:蓝史莱姆|||| 怪物\" zero:39"
           u8" ; short 105 128 i32:3201 i16:20 i16:19 5 130 1 i32:1203 0 0 i32:0 \"text:灰狼|||| 怪物\" zero:43"
           u8" ; short 105 0 i32:3000 i16:20 i16:26 1 0 2 i32:11003 u16:36864 60 0 100 0 0 0 i32:5000 \"text:路人0\" zero:11 \"text:勇士\" zero:1"
           u8" ; short 105 0 i32:3005 i16:19 i16:21 6 20 1 i32:10005 u16:30499 60 0 100 0 0 0 i32:5005 \"text:路人5\" zero:11 zero:4"
           u8" ; short 105 0 i32:3016 i16:29 i16:25 1 2 2 i32:10005 u16:44725 60 0 100 0 0 0 i32:5016 \"text:路人16\" zero:10 \"text:勇士\" zero:1"
           u8" ; short 105 0 i32:3036 i16:22 i16:17 5 1 2 i32:10006 u16:37994 60 0 100 0 0 0 i32:5036 \"text:路人36\" zero:10 \"text:勇士\" zero:1");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The grocery at (30, 102): the centre of its third good.
constexpr int kPictureShopX = 30, kPictureShopY = 102;

TEST(ReadmePictures, LoginTownDialogueAndShopAsThePlayerSeesThem) {
    const std::string login = FreshShotPath("readme_login.bmp"), town = FreshShotPath("readme_town.bmp"),
                      shop = FreshShotPath("readme_shop.bmp");
    DemoGame demo(ReadmeLoginScript());
    ASSERT_TRUE(demo.Ready());
    const std::string good = std::to_string(kPictureShopX + 13 + 38 * 2 + 18) + "," + std::to_string(kPictureShopY + 74 + 18);
    // The login of kDemoLoginInput with a picture before the password is sent; then the
    // merchant's dialogue and its first option, the grocery, with the mouse resting on a good.
    const std::string input = "5:key 13;wait login;3:click 448,266;4:key 27;5:chars demo;6:key 9;7:chars demo123;20:shot " +
                              login +
                              ";22:key 13;wait selection;3:click 310,200;10:key 13;wait game;wait shown OnLineMsgWnd;"
                              "rclick 310,200;wait person 3036;60:click 574,171;wait shown TalkWnd;40:shot " +
                              town + ";42:click " + DialogueOption(0) + ";wait shown ShopWnd;10:move " + good + ";150:shot " +
                              shop + ";152:quit";
    ProgramRun run("zvmain", {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look c87#"));
    EXPECT_TRUE(SentLine(lines, "merchant buy"));
    EXPECT_TRUE(SentLine(lines, "desc c87# 3"));

    BmpPicture loginPic, townPic, shopPic;
    ASSERT_TRUE(loginPic.Load(login));
    ASSERT_TRUE(townPic.Load(town));
    ASSERT_TRUE(shopPic.Load(shop));
    // The dialogue under the merchant's portrait: four option rows in the town picture.
    const uint32_t optionRow = 0x302A24;
    for (int i = 0; i < 4; ++i) {
        const int y = 255 + 150 + 6 + 22 * i + 11;
        EXPECT_GT(CountColour(townPic, {190, y - 10, 600, y + 10}, optionRow), 500) << i;
    }
    // The grocery's third good is the scroll's parchment; the town picture has no grocery.
    const uint32_t parchment = 0xC8B473;
    const Rect third = {kPictureShopX + 89, kPictureShopY + 74, kPictureShopX + 126, kPictureShopY + 111};
    EXPECT_GT(CountNear(shopPic, third, parchment), 40);
    EXPECT_GT(Differing(shopPic, townPic, {kPictureShopX, kPictureShopY, kPictureShopX + 260, kPictureShopY + 300}), 10000);
    // The login window differs from the game screen across its middle.
    EXPECT_GT(Differing(loginPic, townPic, {250, 200, 550, 400}), 30000);
}

}  // namespace
