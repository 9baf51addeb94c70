// The real program opens the equipment view, the hair change window and the learning
// window from the demo flow (tools/server/charwindows.script places the player 侠客 and
// the sword master beside the hero): a click on 侠客 sends "look 5101" and the server's
// message 86 fills the view (in both programs); a click on the own hero brings message 162 sub-type 11; a
// click on the sword master (one cell right and two up) brings the teacher's message 115 and a click on a family asks
// its learning text. Pictures of each are saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The login flow with the played scripts' lines joined into its rule, without their pauses
// (a rule's commands hold the connection until they end): of the scene only its map change
// and the hero's placement (the first two commands of its first line), so that no wandering
// creature of its crowd takes a click meant for a person of the windows.
std::string CharWindowsLoginScript() {
    std::string script = LoginScriptWith({"bag.script", "skills.script", "charwindows.script"});
    std::istringstream scene(ReadSourceFile("/tools/server/scene.script"));
    std::string line;
    while (std::getline(scene, line) && (line.empty() || line[0] == '#')) {
    }
    const std::string entry = " ; " + line.substr(0, line.find(" ; ", line.find(" ; ") + 3));
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// One run of a program on a script: into the world, then the given input (frames count
// from the game's start, or from the input's last wait); the lines the client sent.
std::vector<std::string> RunInWorld(const std::string& program, const std::string& script, const std::string& actions) {
    ScriptedServer server(script);
    GameCopy game;
    EXPECT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string input = std::string(kDemoLoginInput) +
                              actions;
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    return server.ClientLines();
}

std::vector<std::string> RunInWorld(const std::string& actions) {
    return RunInWorld("zvmain", CharWindowsLoginScript(), actions);
}

// The view keeps the player's name and words without drawing them. Resting on the weapon's
// cell shows its description in a box below the cell; on the helmet's, whose description
// the server left empty here, nothing shows.
TEST(CharWindowsE2E, APlayerClickShowsTheEquipmentView) {
    for (const std::string program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string shot = FreshShotPath(program + "_look_window.bmp"),
                          weaponTip = FreshShotPath(program + "_look_weapon_tip.bmp"),
                          helmetTip = FreshShotPath(program + "_look_helmet_tip.bmp");
        std::string script = CharWindowsLoginScript();
        const std::string helmetText = "\"text:" + U8(u8"皮革做的帽子。") + "\"";
        const size_t helmet = script.find(helmetText, script.find("match \"look 5101\""));
        ASSERT_NE(helmet, std::string::npos);
        script.replace(helmet, helmetText.size(), "\"text:\"");
        // 侠客 stands three cells left and one down of the hero: his feet at (286, 334); the
        // click takes his chest. He comes with the server's played file, the window with its
        // answer to the click. The window stands at the left edge, vertically centred
        // ((550 - 260) / 2 = 145): the weapon in its cell at (20, 93), the helmet at (215, 93).
        const auto lines = RunInWorld(program, script,
                                      "wait person 3101;10:click 286,290;wait shown LookWnd;30:move 600,80;50:shot " +
                                          shot + ";52:move 40,258;80:shot " + weaponTip + ";82:move 235,258;110:shot " +
                                          helmetTip + ";112:quit");
        EXPECT_TRUE(SentLine(lines, "look 5101"));
        BmpPicture picture, weapon, helmetShown;
        ASSERT_TRUE(picture.Load(shot));
        ASSERT_TRUE(weapon.Load(weaponTip));
        ASSERT_TRUE(helmetShown.Load(helmetTip));
        // The title bar of its background (70, 50, 30) lies under the title.
        int bar = 0;
        for (int y = 145 + 16; y < 145 + 38; ++y)
            for (int x = 8; x < 272; ++x) {
                const uint32_t c = picture.At(x, y);
                const int r = static_cast<int>(c >> 16), g = static_cast<int>(c >> 8 & 0xFF), b = static_cast<int>(c & 0xFF);
                bar += r >= 60 && r <= 78 && g >= 42 && g <= 58 && b >= 22 && b <= 36 ? 1 : 0;
            }
        EXPECT_GT(bar, 3000);
        // No name in yellow under the title.
        int name = 0;
        for (int y = 145 + 44; y < 145 + 58; ++y)
            for (int x = 0; x < 280; ++x) {
                const uint32_t c = picture.At(x, y);
                name += (c >> 16) >= 0xF0 && (c >> 8 & 0xFF) >= 0xF0 && (c & 0xFF) >= 0x80 && (c & 0xFF) <= 0x9C ? 1 : 0;
            }
        EXPECT_EQ(name, 0);
        // The boxes hang 60 pixels below the cells' corners (y 298): the weapon's description
        // shows, the helmet's place stays as it was.
        constexpr Rect kWeaponTip = {0, 292, 160, 322}, kHelmetTip = {190, 292, 276, 322};
        EXPECT_GT(Differing(picture, weapon, kWeaponTip), 100) << "the weapon's description";
        EXPECT_EQ(Differing(picture, helmetShown, kHelmetTip), 0) << "nothing for the helmet";
    }
}

TEST(CharWindowsE2E, TheOwnHeroOpensTheHairChangeAndTheMasterTeaches) {
    const std::string hair = ShotPath("hairchange_window.bmp"), learn = ShotPath("learn_window.bmp");
    std::filesystem::remove(hair);
    std::filesystem::remove(learn);
    // The hero's feet at (430, 302), the master's at (526, 334). The windows open with the server's
    // answers; the learning window's first family is clicked once it is shown.
    auto lines = RunInWorld("wait person 3100;10:click 430,262;wait shown HairChangeWnd;50:shot " + hair + ";52:quit");
    EXPECT_TRUE(SentLine(lines, "look 1"));
    lines = RunInWorld("wait person 3100;10:click 478,198;wait shown LearnWnd;100:click 70,107;150:shot " + learn +
                       ";160:quit");
    EXPECT_TRUE(SentLine(lines, "look c1c#"));
    EXPECT_TRUE(SentLine(lines, "desc skill 5100"));
    EXPECT_TRUE(std::filesystem::exists(hair));
    EXPECT_TRUE(std::filesystem::exists(learn));
}

}  // namespace

// T opens the skill window (at (162, 100)): its list's scroll bar is the thumb picture
// "menu/share/scroll.tca" (outer columns in 90, 80, 60) on the track at (240, 74) of the
// window; with the demo's two families it covers the track from the top.
TEST(CharWindowsE2E, TheSkillWindowsListHasItsThumbPicture) {
    const std::string shot = ShotPath("skill_window.bmp");
    std::filesystem::remove(shot);
    RunInWorld("60:key 13;80:chars t;wait shown SkillWnd;40:shot " + shot + ";42:quit");
    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot));
    const uint32_t edge = 0x5A503C;
    int first = -1, rows = 0;
    for (int y = 150; y < 340; ++y)
        if ((picture.At(162 + 241, y) & 0xF8FCF8) == (edge & 0xF8FCF8) &&
            (picture.At(162 + 248, y) & 0xF8FCF8) == (edge & 0xF8FCF8)) {
            if (first < 0) first = y;
            ++rows;
        }
    EXPECT_EQ(first, 100 + 74);
    EXPECT_GE(rows, 9 * 3);
    EXPECT_LE(rows, 143);
}

// The basic tab lists eight of the demo's twelve categories; its thumb pressed and dragged
// down the track with the button held shows the last four: the thumb stands lower, and
// the list's first row (y 80 of the window) holds another name.
TEST(CharWindowsE2E, TheSkillWindowsThumbIsDraggedDownTheTrack) {
    const std::string before = ShotPath("skill_basic_top.bmp"), after = ShotPath("skill_basic_dragged.bmp");
    std::filesystem::remove(before);
    std::filesystem::remove(after);
    // The window at (162, 100): its 基础 tab at (150, 55), the thumb from (245, 74).
    RunInWorld("60:key 13;80:chars t;wait shown SkillWnd;20:click 312,155;30:move 300,300;50:shot " + before +
               ";55:press 407,190;60:drag 407,230;65:drag 407,320;70:release 407,320;75:move 300,300;95:shot " + after +
               ";97:quit");
    BmpPicture top, dragged;
    ASSERT_TRUE(top.Load(before));
    ASSERT_TRUE(dragged.Load(after));
    auto thumbTop = [](const BmpPicture& p) {
        for (int y = 150; y < 340; ++y)
            if ((p.At(162 + 241, y) & 0xF8FCF8) == (0x5A503C & 0xF8FCF8)) return y;
        return -1;
    };
    EXPECT_EQ(thumbTop(top), 100 + 74);
    // Four rows down at three pixels a row.
    EXPECT_EQ(thumbTop(dragged), 100 + 74 + 3 * 4);
    int changed = 0;
    for (int y = 100 + 80; y < 100 + 80 + 14; ++y)
        for (int x = 162 + 28; x < 162 + 60; ++x) changed += top.At(x, y) != dragged.At(x, y) ? 1 : 0;
    EXPECT_GT(changed, 20) << "the first row names another category";
}
