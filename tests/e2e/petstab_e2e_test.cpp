// The pets tab of the real program's character sheet: with the demo's pets (tools/server/
// pets.script), C typed opens the sheet, a click on its 宠物 tab and one on 小白's row show the
// pet's figure, a white slime standing at (165, 205) of the sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

TEST(PetsTabE2E, TheSelectedPetStandsInTheTab) {
    const std::string shot = ShotPath("pets_tab.bmp");
    std::filesystem::remove(shot);
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The sheet stands at the right edge: (800 - 300, (600 - 480) / 2 - 12) = (500, 48); its
    // 宠物 tab at (100, 56) of it, the pet list's first row at (30, 120).
    const std::string input =
        std::string(kDemoLoginInput) +
        "wait shown PetCmdWnd;"
        "60:key 13;80:chars c;wait shown PersonWnd;20:click 600,104;40:click 530,168;80:shot " + shot + ";82:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot));
    // The slime's white body (235, 235, 240, shaded) over the feet at (665, 253).
    int white = 0;
    for (int y = 253 - 60; y < 253; ++y)
        for (int x = 665 - 30; x < 665 + 30; ++x) {
            const uint32_t c = picture.At(x, y);
            white += (c >> 16) >= 0xB0 && (c >> 8 & 0xFF) >= 0xB0 && (c & 0xFF) >= 0xB0 ? 1 : 0;
        }
    EXPECT_GT(white, 150);
}

}  // namespace
