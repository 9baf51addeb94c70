// The player search and the friend filter in the real programs, opened from the friend
// window's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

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
        ScriptedServer server(LoginScriptWithScene());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string foundShot = FreshShotPath(name + "_find_result.bmp");
        const std::string listShot = FreshShotPath(name + "_find_friend_added.bmp");
        const std::string filterShot = FreshShotPath(name + "_findfriend_classes.bmp");
        menuShots[k++] = filterShot;
        // F opens the friend window at (630, 177); its 添加 (20, 273) the search, centred at
        // (295, 142): the name box (14, 65), 查找 (35, 132), 添加 (123, 132). Then the friend
        // window's 查找 (72, 295) opens the filter at (304, 130), whose class arrow (154, 84)
        // opens the class menu.
        const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;10:key 13;20:key 70;40:click 682,461;" +
                                  "60:click 339,216;70:" + U8(u8"chars 阿飞") + ";80:click 362,285;160:shot " + foundShot +
                                  ";170:click 450,285;250:shot " + listShot + ";260:click 734,483;280:click 465,221;300:shot " +
                                  filterShot + ";310:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
        const RunResult& r = run.Wait(120000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        const std::vector<std::string> lines = server.ClientLines();
        EXPECT_TRUE(SentLine(lines, "friend \\? 阿飞")) << server.Log();
        EXPECT_TRUE(SentLine(lines, "friend \\+ 5088")) << server.Log();
        EXPECT_TRUE(server.WaitLine("E friend added 5088", 5000)) << server.Log();

        // The answer filled both boxes in white; the friend list then holds a row.
        BmpPicture found, added;
        ASSERT_TRUE(found.Load(foundShot));
        ASSERT_TRUE(added.Load(listShot));
        EXPECT_GT(CountNear(found, {295 + 16, 142 + 67, 295 + 120, 142 + 82}, 0xFFFFFF), 10) << "the found name";
        EXPECT_GT(CountNear(found, {295 + 16, 142 + 113, 295 + 120, 142 + 128}, 0xFFFFFF), 10) << "the found id";
        EXPECT_GT(Differing(found, added, {295, 142, 505, 307}), 5000) << "the search closed after its request";
    }
    // The class menus of the two programs differ in their names, not in their place.
    BmpPicture first, second;
    ASSERT_TRUE(first.Load(menuShots[0]));
    ASSERT_TRUE(second.Load(menuShots[1]));
    EXPECT_GT(Differing(first, second, {377, 230, 460, 340}), 30) << "vorlek's own class names";
}
