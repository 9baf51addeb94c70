// The demo world of the run command as a player meets it, with the real program against the
// test server's demo flow (tools/server/login.script): the town keeps its people after a trip
// to the field and back, the player's own said line stands in the chat display under the
// hero's name, and the passers-by are named as players are. What the program drew is read
// from saved pictures (ShotPath) and its chat display from its printed lines (ZV_PRINT_CHAT).
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "e2e/demotown.h"
#include "e2e/programrun.h"
#include "platform/charset.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

int Count(const std::vector<std::string>& lines, const std::regex& re) {
    int n = 0;
    for (const std::string& l : lines) n += std::regex_search(l, re) ? 1 : 0;
    return n;
}

int Colour(const BmpPicture& p, Rect r, uint32_t rgb) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += p.At(x, y) == rgb ? 1 : 0;
    return n;
}

constexpr Rect kWorld = {160, 70, 760, 440};  // the world right of the party rows
constexpr uint32_t kSlimeBody = 0x42BE52;     // the slime figure's green

}  // namespace

// The hero starts five cells east of the town's west gate with a slime beside it, among the
// NPCs the demo's scripts place. It walks through the gate to the field and back through the
// field's gate: on coming back the slime and every NPC of the town stand again, and the town
// looks as it did.
TEST(DemoWorldE2E, TheTownHasItsPeopleAfterATripToTheFieldAndBack) {
    // Without the party (hud.script), whose rows at the left would take the field's click.
    std::string script = LoginScriptWithScene(
        U8(u8"short 60 i16:100 i16:5 i16:25 \"text:新手村\" ; short 7 i16:5 i16:25 ; "
           u8"short 105 128 i32:2001 i16:6 i16:26 5 130 1 i32:1201 0 0 i32:0 \"text:史莱姆|||| 怪物\" zero:41 ; "
           u8"event scene placed"));
    for (size_t at = script.find(" ; play hud.script"); at != std::string::npos; at = script.find(" ; play hud.script"))
        script.erase(at, std::string(" ; play hud.script").size());
    ScriptedServer server(script);
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The hero's cell is drawn at (430, 302), a cell 48 pixels wide: the town's gate (0, 25)
    // lies five cells west, the field's gate (2, 25) eight cells west of its entry (10, 25).
    const std::string before = FreshShotPath("town_before_trip.bmp"), after = FreshShotPath("town_after_trip.bmp");
    const std::string input = std::string(kDemoLoginInput) + "wait at 5,25;wait person 3212;wait person 3220;60:shot " +
                              before + ";62:click 190,302;" +
                              FieldTripAndBack(FreshShotPath("town_trip_field.bmp"), kFieldGateClicked) +
                              "wait person 2001;wait person 3212;wait person 3220;wait person 3230;60:shot " + after +
                              ";2:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(150000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    ExpectTripToTheFieldAndBack(server);
    // The waits on the old woman, the mall keeper, the repairer and the slime ended: the
    // client holds them again. The slime is drawn beside the hero as before the trip.
    BmpPicture town, back;
    ASSERT_TRUE(town.Load(before));
    ASSERT_TRUE(back.Load(after));
    EXPECT_GT(Colour(town, kWorld, kSlimeBody), 100);
    EXPECT_GT(Colour(back, kWorld, kSlimeBody), 100) << "the slime beside the hero again";
}

// A line said in the chat line comes back into the chat display under the hero's name, as the
// game server sends it to everyone in range; the passers-by's lines read "[路人N]：" with
// the name as a link, never "路人N-："; the party's leader says who sets the loot mode.
TEST(DemoWorldE2E, TheOwnSaidLineAndThePassersByAreNamedInTheChatDisplay) {
    ScriptedServer server(ReadSourceFile("/tools/server/login.script"));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The chat line takes the keys a while after entering; the scene's passers-by talk for
    // its first ten seconds, which end in its event "scene done".
    const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;300:" + U8(u8"chars 有人一起打怪吗") +
                              ";310:key 13";
    ProgramRun run("zvmain", {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}, {"ZV_PRINT_CHAT", "1"}});
    const auto done = [&] {
        const std::string log = server.Log();
        return log.find("E scene done") != std::string::npos && log.find("E chat said") != std::string::npos;
    };
    for (uint64_t deadline = NowMs() + HarnessMs(120000); NowMs() < deadline && run.Running() && !done();
         usleep(50000)) {
    }
    usleep(500000);
    run.Signal(SIGTERM);
    const RunResult& r = run.Wait(30000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    ASSERT_TRUE(done()) << server.Log();
    EXPECT_TRUE(SentLine(server.ClientLines(), Utf8ToGbk(U8(u8"say 有人一起打怪吗"))));
    const std::vector<std::string> shown = ChatShown(r.output);
    EXPECT_EQ(Count(shown, std::regex(U8(u8"^\\[小龙\\]：有人一起打怪吗$"))), 1) << r.output;
    EXPECT_GE(Count(shown, std::regex(U8(u8"^\\[路人[0-9]+\\]："))), 10) << r.output;
    EXPECT_EQ(Count(shown, std::regex(U8(u8"-："))), 0) << r.output;
    EXPECT_EQ(Count(shown, std::regex(U8(u8"分配方式由队长来定"))), 1) << r.output;
}
