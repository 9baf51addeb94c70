// Both programs in the demo world (tools/server/login.script with rows.script): the signs
// and tribe colours arrive with the scene, and a chat line holding "集合" brings the party
// leader's call, whose group member's text (162 sub-type 7) joins the chat display and
// whose target choice (165 sub-type 2) walks the hero toward the leader's cell. The
// pictures before and after the call are saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::string WorldRowsReadSource(const char* path) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WorldRowsE2E : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(WorldRowsE2E, ThePartyCallTitlesTheWorldAndWalksTheHero) {
    const std::string program = GetParam();
    ScriptedServer server(WorldRowsReadSource("/tools/server/login.script"));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string before = ShotPath("rows_signs_" + program + ".bmp");
    const std::string after = ShotPath("rows_party_call_" + program + ".bmp");
    std::filesystem::remove(before);
    std::filesystem::remove(after);
    const std::string input = std::string(kDemoLoginInput) +
                              "300:move 540,180;"
                              "330:shot " + before + ";340:chars " + reinterpret_cast<const char*>(u8"集合") +
                              ";350:key 13;390:shot " + after + ";400:quit";
    ProgramRun run(program, {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_CHAT", "1"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    EXPECT_TRUE(server.WaitLine("E played rows.script", 0)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E party call", 0)) << server.Log();
    // The member's line of the call stands in the chat display as it came.
    EXPECT_NE(r.output.find(U8(u8"chat: 【组员】青云：我也到城东去。")), std::string::npos) << r.output;
    // The call's target choice names the leader out of view: the hero's walk line follows it.
    const std::vector<std::string> lines = server.ClientLines();
    const auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("say ", 0) == 0; });
    ASSERT_NE(said, lines.end()) << server.Log();
    EXPECT_TRUE(std::any_of(said, lines.end(), [](const std::string& l) { return l.rfind("go", 0) == 0; }))
        << server.Log();
    BmpPicture a, b;
    ASSERT_TRUE(a.Load(before));
    ASSERT_TRUE(b.Load(after));
}

INSTANTIATE_TEST_SUITE_P(Programs, WorldRowsE2E, ::testing::Values("zvmain", "vorlek"));
