// The demo flow with the test server's hostile mode: once the hero stands in the town,
// damaged records of every type the trade, social and guide windows read (cut short,
// oversized, negative counts and indexes, unterminated fields, texts holding CR, LF, NUL,
// "%n", "$" and half characters) come among the demo's own. Both programs take the whole
// stream with the friend, quest, help and item windows open; in a second vorlek run only
// the friend window's records come, and its player clicks the rows they filled, their
// menus and the window's buttons, so that the commands built from received names go out. Each program keeps
// running, quits cleanly, sends only well-formed lines (the server flags any other with
// "F") and, in the sanitizer tree, draws no sanitizer report.
//
// The chat line holds the keys when the hero arrives: Enter gives them to the game's hot
// keys first, else the window keys are typed into the chat line and every wait for a
// window lasts until the frame limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The server log's lines that begin with prefix.
std::vector<std::string> LogLines(const std::string& log, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

void ExpectCleanRun(const RunResult& r, const std::string& log, int records) {
    const std::vector<std::string> summary = LogLines(log, "E hostile ended");
    ASSERT_EQ(summary.size(), 1u) << log;
    std::cout << summary[0] << " in " << r.seconds << " s\n";
    EXPECT_EQ(LogLines(log, "E hostile done: " + std::to_string(records) + " records").size(), 1u) << summary[0];
    // Every line the client sent was one well-formed command line.
    const std::vector<std::string> flagged = LogLines(log, "F ");
    EXPECT_TRUE(flagged.empty()) << flagged.front();
    EXPECT_FALSE(LogLines(log, "C ").empty());
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
}

// The friend window at (608, 177): its list at (636, 264) with rows of 14 pixels, menus
// of 17-pixel rows opening at the right click, tab headers 44 pixels apart at y 233, the
// buttons 组队 and 断交 in its last column.
constexpr int kFriendX = 608, kFriendY = 177;
constexpr int kHostileListX = kFriendX + 28, kHostileListY = kFriendY + 87, kHostileRow = 14, kHostileMenuRow = 17;
std::string HostilePoint(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string HostileRowPoint(int row) { return HostilePoint(kHostileListX + 30, kHostileListY + kHostileRow * row + kHostileRow / 2); }
std::string HostileEntryPoint(int row, int entry) {
    return HostilePoint(kHostileListX + 42, kHostileListY + kHostileRow * row + kHostileRow / 2 + kHostileMenuRow * entry + kHostileMenuRow / 2);
}
std::string HostileTabPoint(int tab) { return HostilePoint(kFriendX + 28 + 44 * tab + 20, kFriendY + 56); }
const std::string kTeamButton = HostilePoint(745, 461), kBreakButton = HostilePoint(745, 483);

// The whole stream in one program: count damaged records go out before the end.
void PlayWholeStream(const std::string& program, int count) {
    ScriptedServer server(ReadSourceFile("/tools/server/login.script"),
                          {"--hostile", "55", "--hostile-count", std::to_string(count), "--hostile-after",
                           "friend refresh"});
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string shot = FreshShotPath(program + "_hostile_end.bmp");
    // The damaged records start once the friend window asked for its list (its
    // "friend refresh"), the quest, help and item windows open among them (which the records
    // may show or hide, so they are not waited for); the server places person 955055 once
    // count records went out.
    const std::string input = std::string(kDemoLoginInput) +
                              "wait ready;55:key 13;60:chars f;wait shown FriendWnd;5:chars q;5:chars h;5:chars i;"
                              "wait person 955055;5:shot " +
                              shot + ";20:quit";
    // A wait that never ends meets the frame limit or the harness's (HarnessMs) first.
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "6000"}});
    ASSERT_TRUE(server.WaitLine("C friend refresh", 30000)) << "the friend window did not open\n" << server.Log();
    const RunResult& r = run.Wait(60000);
    const bool ended = server.WaitLine("E hostile ended", 5000);
    const std::string log = server.Log();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    ASSERT_TRUE(ended) << log;
    // The friend window was shown and the damaged records went out before the end.
    BmpPicture end;
    EXPECT_TRUE(end.Load(shot)) << "a wait lasted until the frame limit:\n" << r.output;
    ExpectCleanRun(r, log, count);
}

}  // namespace

TEST(HostileServer, WindowsOutliveDamagedRecordsAmongThePlay) { PlayWholeStream("zvmain", 2400); }

// The second branding through five rounds of the templates, in the optimised tree only:
// the sanitizer tree's time goes to zvmain's run, which covers the same handlers.
TEST(HostileVorlek, WindowsOutliveDamagedRecordsAmongThePlay) { PlayWholeStream("vorlek", 1200); }

// In the optimised tree only, as the vorlek run above.
TEST(HostileFriends, ClicksInTheRowsSendWellFormedLinesFromDamagedNames) {
    // The friend list's, strangers' and black list's records and the friends' status, damaged,
    // among the demo's own: the rows fill with names holding CR, LF, NUL, "%n", "$" and
    // half characters, and with negative and oversized ids.
    ScriptedServer server(ReadSourceFile("/tools/server/login.script"),
                          {"--hostile", "55", "--hostile-count", "300", "--hostile-after", "friend refresh",
                           "--hostile-only", "32/0,32/1,70/0,70/1,70/2,70/8,70/9,70/10,70/11,70/12,77/1,77/2,77/255"});
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string shot = FreshShotPath("vorlek_hostile_friends.bmp");
    // Friends menu: 聊天 0, 邀请组队 1, 部落邀请 2 while the hero has a tribe (which the
    // records give and take), 上线通知, 刷新资料, 黑名单, 删除, 取消; strangers: six
    // entries; black list: 删除.
    std::string input = std::string(kDemoLoginInput) + "wait ready;55:key 13;60:chars f;wait shown FriendWnd;" +
                        "wait person 955055;";
    for (const auto& [row, entry] : {std::pair{0, 5}, {1, 1}, {2, 2}, {3, 3}, {4, 6}, {0, 4}, {1, 5}, {2, 4}, {3, 5}})
        input += "5:rclick " + HostileRowPoint(row) + ";8:click " + HostileEntryPoint(row, entry) + ";";
    for (int row : {0, 2, 3})
        input += "5:click " + HostileRowPoint(row) + ";5:click " + kTeamButton + ";5:click " + HostileRowPoint(row) + ";5:click " +
                 kBreakButton + ";";
    input += "5:shot " + shot + ";5:click " + HostileTabPoint(1) + ";";
    for (const auto& [row, entry] : {std::pair{0, 1}, {1, 2}, {2, 3}, {0, 4}, {1, 5}})
        input += "5:rclick " + HostileRowPoint(row) + ";8:click " + HostileEntryPoint(row, entry) + ";";
    input += "5:click " + HostileTabPoint(2) + ";";
    for (int row : {0, 1, 2}) input += "5:rclick " + HostileRowPoint(row) + ";8:click " + HostileEntryPoint(row, 0) + ";";
    input += "20:quit";
    ProgramRun run("vorlek", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "6000"}});
    ASSERT_TRUE(server.WaitLine("C friend refresh", 30000)) << "the friend window did not open\n" << server.Log();
    const RunResult& r = run.Wait(40000);
    const bool ended = server.WaitLine("E hostile ended", 5000);
    const std::string log = server.Log();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    ASSERT_TRUE(ended) << log;
    BmpPicture clicked;
    EXPECT_TRUE(clicked.Load(shot)) << "the friend window was never shown or the records never went out:\n" << r.output;
    ExpectCleanRun(r, log, 300);
    // The clicks reached the rows: the party, the removal, the status and the black list took
    // their ids, and names, from the damaged rows (which rows hold what depends on the
    // records' timing, so any of them).
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "^team \\+ -?[0-9]+$"));
    EXPECT_TRUE(SentLine(lines, "^(friend [-!/] -?[0-9]+|black [-+] -?[0-9]+.*|org invite -?[0-9]+)$"));
}

namespace {

// The town scene with a rule that answers a chat line holding "castnow" with an action
// record for the own hero: state 8 with an argument far past any cast's length.
std::string HugeCastScript() {
    return "match \".*castnow.*\": short 64 i32:1001 i32:1000000000 8 ; event cast sent\n" + LoginScriptWithScene();
}

}  // namespace

// The own hero's cast stretched by a hostile argument: each program keeps running after it,
// answers the player's chat line and ground click, draws later frames, quits cleanly and, in
// the sanitizer tree, draws no report. The scene moves during the cast, so the pictures are
// not compared.
TEST(HostileServer, AHugeCastArgumentOnTheOwnHeroKeepsTheWorldDrawn) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(HugeCastScript());
        ASSERT_TRUE(demo.Ready());
        const std::string after = FreshShotPath(std::string(program) + "_hugecast_after.bmp");
        // Once the cast record came: a chat line (Enter opens it again), a click on the open
        // paving at the lower right (clear of the town's NPCs and the crowd), a picture well after both.
        const std::string input = std::string(kDemoLoginInput) +
                                  "wait at 24,22;30:chars castnow;32:key 13;wait record 64;"
                                  "20:key 13;22:chars stillhere;24:key 13;40:click 760,420;120:shot " +
                                  after + ";122:quit";
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "4000"}});
        const RunResult& r = run.Wait(60000);
        const std::string log = demo.server.Log();
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
        EXPECT_FALSE(LogLines(log, "E cast sent").empty()) << log;
        for (const char* report : {"AddressSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"})
            EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
        const std::vector<std::string> lines = demo.server.ClientLines();
        EXPECT_TRUE(SentLine(lines, "say stillhere")) << "the chat line after the cast";
        EXPECT_TRUE(SentLine(lines, "go[0-9]* 24,22 .*")) << "the walk after the cast";
        // The picture after both exists (the frames kept coming) and holds a drawn world,
        // not one colour.
        BmpPicture cast;
        ASSERT_TRUE(cast.Load(after)) << "the frames stopped before the picture:\n" << r.output;
        constexpr Rect kWorld = {0, 70, 800, 420};
        const uint32_t corner = cast.At(kWorld.x0, kWorld.y0);
        BmpPicture flat = cast;
        for (size_t i = 0; i + 2 < flat.rgb.size(); i += 3) {
            flat.rgb[i] = static_cast<uint8_t>(corner >> 16);
            flat.rgb[i + 1] = static_cast<uint8_t>(corner >> 8);
            flat.rgb[i + 2] = static_cast<uint8_t>(corner);
        }
        EXPECT_GT(Differing(cast, flat, kWorld, 8), kWorld.Area() / 4);
    }
}
