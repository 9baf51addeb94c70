// Both programs in the demo flow with the test server's hostile mode: once the hero stands
// in the town, damaged records of every type and sub-type the windows and rows read (cut
// short, oversized, negative counts and indexes, unterminated fields, texts holding CR, LF,
// NUL, "%n", "$" and half characters) come among the demo's own, while the item, friend,
// quest and help windows are open (each shown before the stream starts). The program keeps
// running, quits cleanly, sends only well-formed lines (the server flags any other with
// "F") and, in the sanitizer tree, draws no sanitizer report.
#include <gtest/gtest.h>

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

}  // namespace

class HostileServer : public ::testing::TestWithParam<const char*> {};  // the program under test

TEST_P(HostileServer, WindowsOutliveDamagedRecordsAmongThePlay) {
    const std::string program = GetParam();
    ScriptedServer server(ReadSourceFile("/tools/server/login.script"), {"--hostile", "55", "--hostile-count", "1200"});
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string opened = FreshShotPath(program + "_hostile_open.bmp");
    const std::string shot = FreshShotPath(program + "_hostile_end.bmp");
    // The windows open before the damaged records start (three seconds after the hero
    // arrives), each waited for until it is shown; the picture of the four is taken only
    // then. The server places person 955055 once 1,200 records went out.
    const std::string input = std::string(kDemoLoginInput) +
                              "20:chars f;wait shown FriendWnd;5:chars q;wait shown QuestWnd;5:chars h;wait shown "
                              "HelpWnd;5:chars i;wait shown ItemWnd;2:shot " +
                              opened + ";wait person 955055;5:shot " + shot + ";20:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(60000);
    const bool ended = server.WaitLine("E hostile ended", 5000);
    const std::string log = server.Log();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    ASSERT_TRUE(ended) << log;
    // The four windows were shown together.
    BmpPicture four;
    EXPECT_TRUE(four.Load(opened)) << "the friend, quest, help and item windows were not all shown";
    // The damaged records did flow while the program ran.
    const std::vector<std::string> summary = LogLines(log, "E hostile ended");
    ASSERT_EQ(summary.size(), 1u);
    std::cout << program << ": " << summary[0] << " in " << r.seconds << " s\n";
    EXPECT_EQ(LogLines(log, "E hostile done: 1200 records").size(), 1u) << summary[0];
    // Among them every record the loot windows, the chat line, the descriptions and the
    // world's rows read, the long forms too.
    for (const char* key : {"84", "84/0", "84/2", "84/25", "84/26", "84/27", "84/255", "67", "67/11", "61/72", "61/80",
                            "53", "166/6", "169/13", "169/15", "165/0", "165/2", "168/0", "168/1", "162/0", "162/2",
                            "162/3", "162/4", "162/6", "162/7", "162/8", "162/10", "162/12", "162/13", "162/17",
                            "145/4", "146/0", "58/0", "38/0", "70/8", "69/7", "123/0", "96/3", "L53", "L54", "L55",
                            "L86/0", "L93"})
        EXPECT_NE((summary[0] + " ").find(" " + std::string(key) + "="), std::string::npos) << key << ": " << summary[0];
    // Every line the client sent was one well-formed command line.
    EXPECT_TRUE(LogLines(log, "F ").empty()) << LogLines(log, "F ").front();
    EXPECT_FALSE(LogLines(log, "C ").empty());
    // No sanitizer spoke.
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileServer, ::testing::Values("zvmain", "vorlek"));
