// The player search and the friend filter in the real programs, opened from the friend
// window's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The friend window's list at (800 - 192 + 28, 177 + 87), rows of 14 pixels, online names in green.
constexpr int kSearchListX = 608 + 28, kSearchListY = 177 + 87, kSearchRow = 14;
constexpr uint32_t kOnline = 0x297A11;
// The filter's class menu: its entries from y 230, 18 pixels apart.
constexpr int kMenuTop = 230, kSearchMenuRow = 18;

// The glyph pixels (near the colour) of a region, moved to their bounding box's corner.
std::vector<std::pair<int, int>> GlyphShape(const BmpPicture& p, Rect r, uint32_t colour) {
    std::vector<std::pair<int, int>> points;
    int left = r.x1, top = r.y1;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (CountNear(p, {x, y, x + 1, y + 1}, colour) == 1) {
                points.emplace_back(x, y);
                left = std::min(left, x);
                top = std::min(top, y);
            }
    for (auto& pt : points) pt = {pt.first - left, pt.second - top};
    return points;
}

// Whether a green row of the friend list shows the same glyphs as the name drawn in the
// colour inside the search's name box.
bool ListShowsName(const BmpPicture& list, const BmpPicture& search, Rect nameBox, uint32_t colour) {
    const auto name = GlyphShape(search, nameBox, colour);
    if (name.size() < 20) return false;
    for (int row = 0; row < 8; ++row)
        if (GlyphShape(list, {kSearchListX + 12, kSearchListY + kSearchRow * row, kSearchListX + 142, kSearchListY + kSearchRow * (row + 1)}, kOnline) ==
            name)
            return true;
    return false;
}

}  // namespace

// The player search from the friend window's 添加: 阿飞 typed into the name box and 查找
// bring the server's answer into both boxes, 添加 asks for him as a friend ("friend + 5088"),
// and the server's answer puts him online into the friend list. The friend window's 查找
// opens the friend filter, whose class menu names each program's own classes. Pictures of
// the search with its answer and of the filter with its class menu are saved.
TEST(FindE2E, ThePlayerSearchAddsAFriendAndTheFilterNamesTheClasses) {
    std::string menuShots[2];
    int k = 0;
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string name = program;
        DemoGame demo(LoginScriptWithScene());
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        const GameCopy& game = demo.game;
        const std::string foundShot = FreshShotPath(name + "_find_result.bmp");
        const std::string beforeShot = FreshShotPath(name + "_find_friends_before.bmp");
        const std::string listShot = FreshShotPath(name + "_find_friend_added.bmp");
        const std::string filterShot = FreshShotPath(name + "_findfriend_classes.bmp");
        menuShots[k++] = filterShot;
        // F opens the friend window at (800 - 192, 177); its 添加 (20, 273) the search, centred
        // at (295, 142): the name box (14, 65), 查找 (35, 132), 添加 (123, 132). Then the friend
        // window's 查找 (72, 295) opens the filter at (304, 130), whose class arrow (154, 84)
        // opens the class menu. The filter is opened after the search has added the friend and
        // hidden itself, when the summoned pet's bar stands in front of the friend window with
        // its hide button's strip just below 查找.
        const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;10:key 13;20:key 70;40:shot " +
                                  beforeShot + ";45:click 648,461;60:click 339,216;70:" + U8(u8"chars 阿飞") +
                                  ";80:click 362,285;160:shot " + foundShot + ";170:click 450,285;250:shot " + listShot +
                                  ";260:click 712,483;280:click 465,221;300:shot " + filterShot + ";310:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
        const RunResult& r = run.Wait(120000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        const std::vector<std::string> lines = server.ClientLines();
        EXPECT_TRUE(SentLine(lines, "friend \\? 阿飞")) << server.Log();
        EXPECT_TRUE(SentLine(lines, "friend \\+ 5088")) << server.Log();
        EXPECT_TRUE(server.WaitLine("E friend added 5088", 5000)) << server.Log();

        // The answer filled both boxes in white; the search closed after its request.
        BmpPicture before, found, added;
        ASSERT_TRUE(before.Load(beforeShot));
        ASSERT_TRUE(found.Load(foundShot));
        ASSERT_TRUE(added.Load(listShot));
        EXPECT_GT(CountNear(found, {295 + 16, 142 + 67, 295 + 120, 142 + 82}, 0xFFFFFF), 10) << "the found name";
        EXPECT_GT(CountNear(found, {295 + 16, 142 + 113, 295 + 120, 142 + 128}, 0xFFFFFF), 10) << "the found id";
        EXPECT_GT(Differing(found, added, {295, 142, 505, 307}), 5000) << "the search closed after its request";
        // The friend list (rows of 14 pixels at (28, 87)): a row in the online green shows the
        // glyphs of the search's white "阿飞"; before the request none did.
        const Rect nameBox{295 + 14, 142 + 65, 295 + 185, 142 + 83};
        EXPECT_FALSE(ListShowsName(before, found, nameBox, 0xFFFFFF)) << "阿飞 before the request";
        EXPECT_TRUE(ListShowsName(added, found, nameBox, 0xFFFFFF)) << "阿飞 online in the list";
    }
    // The class menus of the two programs, entry by entry (rows of 18 pixels from the menu's
    // top at (377, 230)): 不限 and 剑客 alike, the four names the brandings do not share apart.
    BmpPicture first, second;
    ASSERT_TRUE(first.Load(menuShots[0]));
    ASSERT_TRUE(second.Load(menuShots[1]));
    const bool sameName[6] = {true, false, true, false, false, false};
    for (int entry = 0; entry < 6; ++entry) {
        SCOPED_TRACE(entry);
        const Rect row{377, kMenuTop + kSearchMenuRow * entry, 460, kMenuTop + kSearchMenuRow * (entry + 1)};
        if (sameName[entry]) EXPECT_EQ(Differing(first, second, row, 30), 0);
        else EXPECT_GT(Differing(first, second, row, 30), 20);
    }
}

// The party search: "lead" said in the chat line makes the hero (whose number the server
// gave on entering) the party's leader, so the right click on the own portrait offers the
// party menu with 邀请组队; it opens the player search in its invite mode, 阿飞 is found by
// name and its confirm button invites him ("team + 5088"), not befriends him.
TEST(FindE2E, TheLeadersPartyMenuInvitesAFoundPlayer) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string name = program;
        // Without the HUD's party, whose roster may come after "lead" on a slow machine and
        // make the hero a member again.
        std::string script = LoginScriptWithScene();
        for (size_t at = script.find(" ; play hud.script"); at != std::string::npos; at = script.find(" ; play hud.script"))
            script.erase(at, std::string(" ; play hud.script").size());
        DemoGame demo(script);
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        const GameCopy& game = demo.game;
        const std::string menuShot = FreshShotPath(name + "_party_menu_leader.bmp");
        const std::string foundShot = FreshShotPath(name + "_party_search_found.bmp");
        // The party menu opens at the press (40, 40) once the roster names the hero its leader,
        // rows of 18 pixels: the attack mode, the loot mode, 分配颜色设定, then 邀请组队
        // (40 + 3 * 18). The search as in the run above.
        const std::string input = std::string(kDemoLoginInput) +
                                  "wait at 24,22;10:chars lead;15:key 13;wait leader;20:rclick 40,40;wait menu;1:shot " +
                                  menuShot + ";2:click 70,103;wait shown FindWnd;15:click 339,216;25:" + U8(u8"chars 阿飞") +
                                  ";35:click 362,285;115:shot " + foundShot + ";125:click 450,285;205:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
        const RunResult& r = run.Wait(120000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        EXPECT_TRUE(server.WaitLine("E hero leads", 5000)) << server.Log();
        const std::vector<std::string> lines = server.ClientLines();
        EXPECT_TRUE(SentLine(lines, "friend \\? 阿飞")) << server.Log();
        EXPECT_TRUE(SentLine(lines, "team \\+ 5088")) << server.Log();
        EXPECT_FALSE(SentLine(lines, "friend \\+ 5088")) << "the invite mode befriends nobody";
        EXPECT_TRUE(server.WaitLine("E team invite", 5000)) << server.Log();

        BmpPicture found;
        ASSERT_TRUE(found.Load(foundShot));
        EXPECT_GT(CountNear(found, {295 + 16, 142 + 113, 295 + 120, 142 + 128}, 0xFFFFFF), 10) << "the found id";
    }
}
