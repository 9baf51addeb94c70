// The offline map check ([LOGIN] CheckMap=1): with no server at all, each program leaves the
// start screens for the game screen on the check map, its hero on cell 203,99, and a click
// on the ground walks the hero there without a line to send.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

TEST(MapCheckE2E, BothProgramsEnterTheCheckMapAndWalkWithoutAServer) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        GameCopy game;
        ASSERT_TRUE(game.Copied());
        game.WriteServerList(9);
        {
            std::ofstream out(game.Path("kq.ini"), std::ios::binary | std::ios::trunc);
            out << "[LOGIN]\r\nNoUpdate=1\r\nRecord=0\r\nCheckMap=1\r\nHost=127.0.0.1\r\nPort=9\r\n[CHS]\r\nLOCAL=1\r\n";
        }
        const std::string placed = (game.dir().path() / "placed.bmp").string();
        const std::string walked = (game.dir().path() / "walked.bmp").string();
        // A click two cells up and right of the hero (as on any map: the view follows it).
        const std::string input = "wait game;wait at 203,99;10:shot " + placed +
                                  ";click 526,238;wait at 205,101;shot " + walked + ";quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "3000"}});
        const RunResult& r = run.Wait(60000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
        BmpPicture first;
        ASSERT_TRUE(first.Load(placed)) << "the hero never stood on the check map\n" << r.output;
        EXPECT_EQ(first.width, 800);
        EXPECT_TRUE(std::filesystem::exists(walked)) << "the click did not walk the hero\n" << r.output;
    }
}

}  // namespace
