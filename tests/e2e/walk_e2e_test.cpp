// The real program in the world of the test server's login flow: clicks on the ground send
// walk lines whose start cell and digits the server checks with the client's own digit
// table, the hero walks there before the answer (the second walk starts where the first
// ended), and a click on an NPC sends the look line. Pictures before and after the first
// walk are saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The login flow with a small scene of its own instead of the demo scene: the town (map 100,
// a 67 x 51 walking grid), the own person placed on (45, 15) in its open south and one NPC
// of class 128 on (48, 13).
std::string WalkScript() {
    return LoginScriptWithScene(U8(u8"short 60 i16:100 i16:45 i16:15 \"text:新手村\" ; short 7 i16:45 i16:15 ; "
                                   u8"short 105 128 i32:2001 i16:48 i16:13 5 128 1 i32:1201 0 0 i32:0 "
                                   u8"\"text:史莱姆|||| 怪物\" zero:41 ; event scene placed"));
}

bool HasLine(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(WalkE2E, GroundClicksWalkTheHeroAndAnNpcClickLooks) {
    ScriptedServer server(WalkScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string before = ShotPath("walk_before.bmp");
    const std::string after = ShotPath("walk_after.bmp");
    std::filesystem::remove(before);
    std::filesystem::remove(after);
    // Log in, enter with the first character; in the world, once the hero and the NPC
    // stand in it: the NPC (three cells right and two down of the hero), a click two cells
    // up and right of the hero (cell 47,17), then, once the hero stands there and the
    // server has answered, one two cells up and right of it (cell 49,19); the run ends when
    // that walk is answered.
    const std::string input = std::string(kDemoLoginInput) +
                              "wait at 45,15;"
                              "wait person 2001;60:shot " +
                              before + ";62:click 574,346;70:click 526,238;wait at 47,17;2:shot " + after +
                              ";4:click 622,174;wait at 49,19;quit";
    ProgramRun run("zvmain", {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(60000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    ASSERT_TRUE(server.WaitLine("E scene placed", 0)) << server.Log();

    const std::vector<std::string> lines = server.ClientLines();
    // The first walk: from the hero's cell, two diagonal steps, stamped with the action clock.
    EXPECT_TRUE(HasLine(lines, "go2 45,15 88 ")) << server.Log();
    EXPECT_TRUE(server.WaitLine("E walk 45,15 88 -> 47,17", 0)) << server.Log();
    // The second starts where the first ended: the hero's steps were taken before the
    // server's answer, and the server agrees on the cell.
    EXPECT_TRUE(HasLine(lines, "go2 47,17 88 ")) << server.Log();
    EXPECT_TRUE(server.WaitLine("E walk 47,17 88 -> 49,19", 0)) << server.Log();
    EXPECT_EQ(server.Log().find("E walk refused"), std::string::npos) << server.Log();
    // The NPC of class 128 (server id 2001) is looked at.
    EXPECT_TRUE(HasLine(lines, "look 7d1#")) << server.Log();

    BmpPicture first, second;
    ASSERT_TRUE(first.Load(before)) << r.output;
    ASSERT_TRUE(second.Load(after)) << r.output;
    EXPECT_EQ(second.width, 800);
}

}  // namespace
