// The real program in the demo world: it logs in against the test server, enters the
// town and plays the demo scene (tools/server/scene.script: 100 persons walking,
// fighting, speaking and dying beside the row of standing objects). Pictures a few
// seconds apart are saved (ShotPath) to be looked at; the world in them is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::string SceneReadSource(const char* path) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The login flow with the demo scene's commands in place of its "play" (the server plays
// files only from its own folder): the scene's lines joined into the rule, pauses too.
std::string SceneLoginScript() {
    std::string script = SceneReadSource("/tools/server/login.script");
    std::stringstream sceneText(SceneReadSource("/tools/server/scene.script"));
    std::string scene, line;
    while (std::getline(sceneText, line)) {
        if (line.empty() || line[0] == '#') continue;
        scene += (scene.empty() ? "" : " ; ") + line;
    }
    const std::string play = "play scene.script";
    for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + scene.size()))
        script.replace(at, play.size(), scene);
    return script;
}

struct SceneRect {
    int x0, y0, x1, y1;  // x1, y1 excluded
    int Area() const { return (x1 - x0) * (y1 - y0); }
};

// The world above the chat display.
constexpr SceneRect kSceneWorld = {60, 0, 800, 440};

int SceneBrightness(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); }

int SceneBrightPixels(const BmpPicture& p, SceneRect r, int threshold) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += SceneBrightness(p.At(x, y)) > threshold ? 1 : 0;
    return n;
}

size_t Colours(const BmpPicture& p, SceneRect r) {
    std::set<uint32_t> colours;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) colours.insert(p.At(x, y));
    return colours.size();
}

int DifferingPixels(const BmpPicture& a, const BmpPicture& b, SceneRect r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return n;
}

TEST(SceneE2E, TheDemoSceneIsDrawnWithItsPersonsAndObjects) {
    ScriptedServer server(SceneLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string early = ShotPath("scene_early.bmp");
    const std::string late = ShotPath("scene_late.bmp");
    std::filesystem::remove(early);
    std::filesystem::remove(late);
    // Log in, enter with the first character, let the scene play from its first persons on
    // (frames are 5 ms apart headless), two pictures.
    const std::string input = std::string(kDemoLoginInput) +
                              "wait person 3099;480:shot " +
                              early + ";880:shot " + late + ";10:quit";
    ProgramRun run("zvmain", {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "40000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    EXPECT_TRUE(server.WaitLine("E entered", 0)) << server.Log();

    BmpPicture first, second;
    ASSERT_TRUE(first.Load(early)) << r.output;
    ASSERT_TRUE(second.Load(late)) << r.output;
    ASSERT_EQ(first.width, 800);
    // The world is drawn: ground, objects and persons fill it with many colours.
    EXPECT_GT(SceneBrightPixels(first, kSceneWorld, 120), kSceneWorld.Area() / 4) << server.Log();
    EXPECT_GT(Colours(first, kSceneWorld), 100u);
    // The scene moves between the two pictures.
    EXPECT_GT(DifferingPixels(first, second, kSceneWorld), 2000);
}

}  // namespace
