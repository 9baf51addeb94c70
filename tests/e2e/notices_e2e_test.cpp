// Both programs enter the demo world as 青青 (login.script with notices.script): the
// server's bulletin opens after login and keeps every key until Enter closes it, the
// others bar's "查看系统消息" button shows the system notices with their time stamps, and
// the tutorial tips land in the game folder's "menu/tutorial/info.dat". Pictures of each
// step are saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The login of the demo account, entering with the second character (青青).
const char kSecondCharacterLogin[] = "5:key 13;wait login;3:click 448,266;4:key 27;5:chars demo;6:key 9;"
                                     "7:chars demo123;8:key 13;wait selection;3:click 520,200;10:key 13;wait game;";

// The bulletin window of the sample game (430 x 345) stands centred.
constexpr int kBulletinX = (800 - 430) / 2, kBulletinY = (600 - 345) / 2;
const Rect kBulletin = {kBulletinX, kBulletinY, kBulletinX + 430, kBulletinY + 345};
// The system message window (440 x 350), centred across the view and down 550 pixels.
constexpr int kSystemX = (800 - 440) / 2, kSystemY = (550 - 350) / 2;
const Rect kSystemText = {kSystemX + 28, kSystemY + 70, kSystemX + 398, kSystemY + 314};
// The bulletin's scroll bar (406, 56, 10 by 271 in the window): a point on its thumb, one
// below the window to drag it to, and the top of its track, which the thumb covers
// until it moves; the text frame.
const std::string kThumb = std::to_string(kBulletinX + 411) + "," + std::to_string(kBulletinY + 150);
const std::string kBelowBar = std::to_string(kBulletinX + 411) + "," + std::to_string(kBulletinY + 340);
const Rect kThumbTop = {kBulletinX + 409, kBulletinY + 57, kBulletinX + 413, kBulletinY + 60};
const Rect kBulletinText = {kBulletinX + 32, kBulletinY + 65, kBulletinX + 394, kBulletinY + 305};
// The first row of the bag's cells, where the bag stands when it opens.
constexpr Rect kBagCells{463, 199, 691, 237};

std::string NoticesReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(NoticesE2E, TheBulletinAfterLoginTheSystemNoticesAndTheTips) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        ScriptedServer server(LoginScriptWith({"notices.script"}));
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string p(program);
        const std::string shown = ShotPath(p + "_bulletin.bmp"), kept = ShotPath(p + "_bulletin_keeps_keys.bmp");
        const std::string closed = ShotPath(p + "_bulletin_closed.bmp"), system = ShotPath(p + "_system_messages.bmp");
        const std::string bag = ShotPath(p + "_bag_after_bulletin.bmp"), scrolled = ShotPath(p + "_bulletin_scrolled.bmp");
        // Once the bulletin stands, Enter typed alone (no key for the bulletin to take) runs
        // the empty chat line, which hands the keys to the game. I (its key and its letter)
        // and Esc do nothing while the bulletin is shown; its thumb dragged to the bottom
        // scrolls its text; Enter closes it; the others bar's button at (5, 94) of its place
        // (0, 462) opens the system messages, and I now opens the bag in front of them.
        const std::string input = std::string(kSecondCharacterLogin) + "wait shown OnLineMsgWnd;2:char 13;80:shot " + shown +
                                  ";82:key 73;84:key 27;90:shot " + kept + ";92:press " + kThumb + ";94:drag " + kBelowBar +
                                  ";96:release " + kBelowBar + ";100:shot " + scrolled + ";102:key 13;110:shot " + closed +
                                  ";112:click 13,563;130:shot " + system + ";132:key 73;150:shot " + bag + ";160:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        EXPECT_TRUE(server.WaitLine("E tutorial tips", 0));

        BmpPicture withBulletin, keysKept, withoutBulletin, systemShown, bagShown, scrolledDown;
        ASSERT_TRUE(scrolledDown.Load(scrolled));
        ASSERT_TRUE(withBulletin.Load(shown));
        ASSERT_TRUE(keysKept.Load(kept));
        ASSERT_TRUE(withoutBulletin.Load(closed));
        ASSERT_TRUE(systemShown.Load(system));
        ASSERT_TRUE(bagShown.Load(bag));
        const int area = kBulletin.Area();
        EXPECT_GT(Differing(withBulletin, withoutBulletin, kBulletin), area / 2) << "the bulletin stands and goes";
        EXPECT_LT(Differing(withBulletin, keysKept, kBulletin, 8), area / 20) << "I and Esc leave it standing";
        EXPECT_LT(Differing(withBulletin, keysKept, kBagCells, 8), kBagCells.Area() / 10) << "the bag stays shut behind the bulletin";
        EXPECT_GT(Differing(systemShown, bagShown, kBagCells, 8), kBagCells.Area() / 4) << "I opens the bag afterwards";
        // The thumb stands out from its track: light on dark at its top, and it leaves the
        // top of the track when dragged down, the text moving up with it.
        EXPECT_GT(Differing(keysKept, scrolledDown, kThumbTop, 40), kThumbTop.Area() / 2) << "the thumb moves";
        EXPECT_GT(Differing(keysKept, scrolledDown, kBulletinText, 8), kBulletinText.Area() / 20) << "the text scrolls";
        const int text = kSystemText.Area();
        EXPECT_GT(Differing(withoutBulletin, systemShown, kSystemText), text / 4) << "the system messages open";

        // The two tips of the server, in the game folder.
        EXPECT_EQ(NoticesReadFile(game.Path("menu/tutorial/info.dat")),
                  "7$背包$按I打开背包，右键点击物品即可使用。$\n8$任务$按Q打开任务，点击地名即可自动寻路。$\n");
    }
}
