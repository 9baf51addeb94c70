// The pets tab of the real program's character sheet: with the demo's pets (tools/server/
// pets.script), C typed opens the sheet, a click on its 宠物 tab and one on a pet's row show
// the pet's figure standing at (165, 205) of the sheet: 小白 a plain white slime, 阿黄 its
// yellow slime under the orange colour the server gave it. The sheet opens once the last of
// the pets' records (小白 in view, person 20001) is in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

struct Case {
    const char* name;
    int rowY;  // the pet's row in the list
    std::function<bool(uint32_t)> body;
};

bool White(uint32_t c) { return (c >> 16) >= 0xB0 && (c >> 8 & 0xFF) >= 0xB0 && (c & 0xFF) >= 0xB0; }
// The yellow figure (220, 180, 60) tinted by (72, 48, 24) / 64: about (247, 135, 22).
bool Orange(uint32_t c) { return (c >> 16) >= 0xC0 && (c >> 8 & 0xFF) >= 0x50 && (c >> 8 & 0xFF) <= 0xA0 && (c & 0xFF) <= 0x30; }
// The figure's own yellow, lit or shaded: blue above 40, which the tint takes down to about 22.
bool Yellow(uint32_t c) { return (c >> 16) >= 0xA0 && (c >> 8 & 0xFF) >= 0x80 && (c & 0xFF) >= 0x28 && (c & 0xFF) <= 0x50; }

// Pixels of the figure's body: a box over the feet at (665, 253).
int Count(const BmpPicture& picture, const std::function<bool(uint32_t)>& test) {
    int n = 0;
    for (int y = 253 - 60; y < 253; ++y)
        for (int x = 665 - 30; x < 665 + 30; ++x) n += test(picture.At(x, y)) ? 1 : 0;
    return n;
}

TEST(PetsTabE2E, TheSelectedPetStandsInTheTabInItsOwnColour) {
    // The sheet stands at the right edge: (800 - 300, (600 - 480) / 2 - 12) = (500, 48); its
    // 宠物 tab at (100, 56) of it, the pet list's rows 15 high from (20, 116).
    const Case cases[] = {{"white", 168, White}, {"tinted", 186, Orange}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shot = ShotPath(std::string("pets_tab_") + c.name + ".bmp");
        std::filesystem::remove(shot);
        ScriptedServer server(LoginScriptWithScene());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string input = std::string(kDemoLoginInput) +
                                  "wait shown PetCmdWnd;wait person 20001;10:key 13;30:chars c;"
                                  "wait shown PersonWnd;wait ready;20:click 600,104;40:click 530," +
                                  std::to_string(c.rowY) + ";60:shot " + shot + ";62:quit";
        ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        BmpPicture picture;
        ASSERT_TRUE(picture.Load(shot));
        EXPECT_GT(Count(picture, c.body), 150);
        // The tint replaces the figure's own yellow rather than lying beside it.
        if (c.rowY == 186) {
            EXPECT_LT(Count(picture, Yellow), 20);
        }
    }
}

}  // namespace
