// zvmain in the demo flow with the test server's hostile mode: once the hero stands in
// the town, damaged records of every type the trade, social and guide windows read
// (cut short, oversized, negative counts and indexes, unterminated fields, texts holding
// CR, LF, NUL, "%n", "$" and half characters) come among the demo's own, while the item,
// friend, quest and help windows are open. The program keeps running, quits cleanly,
// sends only well-formed lines (the server flags any other with "F") and, in the
// sanitizer tree, draws no sanitizer report.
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

TEST(HostileServer, WindowsOutliveDamagedRecordsAmongThePlay) {
    ScriptedServer server(ReadSourceFile("/tools/server/login.script"), {"--hostile", "55", "--hostile-count", "2400"});
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string shot = FreshShotPath("hostile_end.bmp");
    // The windows open before the damaged records start (three seconds after the hero
    // arrives); the server places person 955055 once 2,400 records went out.
    const std::string input = std::string(kDemoLoginInput) +
                              "20:chars f;5:chars q;5:chars h;5:chars i;wait person 955055;5:shot " + shot + ";20:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(60000);
    const bool ended = server.WaitLine("E hostile ended", 5000);
    const std::string log = server.Log();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    ASSERT_TRUE(ended) << log;
    // The damaged records did flow while the program ran.
    const std::vector<std::string> summary = LogLines(log, "E hostile ended");
    ASSERT_EQ(summary.size(), 1u);
    std::cout << summary[0] << " in " << r.seconds << " s\n";
    EXPECT_EQ(LogLines(log, "E hostile done: 2400 records").size(), 1u) << summary[0];
    // Every line the client sent was one well-formed command line.
    EXPECT_TRUE(LogLines(log, "F ").empty()) << LogLines(log, "F ").front();
    EXPECT_FALSE(LogLines(log, "C ").empty());
    // No sanitizer spoke.
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
}
