// The offline map check ([LOGIN] CheckMap=1): with no server at all, each program leaves the
// start screens for the game screen on the check map, its hero on cell 203,99, and a click
// on the ground walks the hero there without a line to send; the walk's digits still go to
// the trace ("record.txt"), as every walk's do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Where the walks traced as "G" lines of a trace take the hero from its first cell.
std::pair<int, int> TracedWalk(const std::string& trace, int* lines) {
    static const std::regex walk("[0-9a-f]+ G([1-8]+)");
    static const int kDx[] = {1, 1, 0, -1, -1, -1, 0, 1}, kDy[] = {0, -1, -1, -1, 0, 1, 1, 1};
    std::pair<int, int> moved{0, 0};
    std::istringstream in(trace);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, m, walk)) continue;
        ++*lines;
        for (char d : m[1].str()) {
            moved.first += kDx[d - '1'];
            moved.second += kDy[d - '1'];
        }
    }
    return moved;
}

TEST(MapCheckE2E, BothProgramsEnterTheCheckMapAndWalkWithoutAServer) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        GameCopy game;
        ASSERT_TRUE(game.Copied());
        game.WriteServerList(9);
        {
            std::ofstream out(game.Path("kq.ini"), std::ios::binary | std::ios::trunc);
            out << "[LOGIN]\r\nNoUpdate=1\r\nRecord=1\r\nCheckMap=1\r\nHost=127.0.0.1\r\nPort=9\r\n[CHS]\r\nLOCAL=1\r\n";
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
        std::ifstream in(game.Path("record.txt"), std::ios::binary);
        const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int lines = 0;
        EXPECT_EQ(TracedWalk(trace, &lines), std::make_pair(2, 2)) << trace;
        EXPECT_GE(lines, 1) << trace;
    }
}

}  // namespace
