// The world map's files: region blocks, sub-map sizes (clamped), markers, tips and the
// picture geometry; damaged files are refused line by line without reading past them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "world/worldmapfiles.h"

namespace {

// The parsers take a pointer and a length, so the text's end comes from size() and not from a
// terminating zero byte.
int ParseDollop(WorldMapFiles& f, const std::string& text) { return f.ParseDollop(text.data(), text.size()); }
int ParseRects(WorldMapFiles& f, const std::string& text) { return f.ParseSubMapRects(text.data(), text.size()); }

}  // namespace

// A region is a run of lines and a blank line closes it. Each line adds a rectangle, while name,
// number and position are those of the last line read, here num 104 at x 200.
TEST(WorldMapFiles, DollopBlocksMakeRegionsNamedByTheirLastLine) {
    WorldMapFiles f;
    const std::string text =
        "x=10,y=20,w=30,h=40,num=101,name=first\r\n"
        "x=50,y=60,w=10,h=10,num=101,name=second\r\n"
        "x=200,y=210,w=5,h=6,num=104,name=中原\r\n"
        "\r\n"
        "\r\n"
        "x=400,y=90,w=100,h=50,num=401,name=北疆\r\n";
    // Two blocks, not three: the second blank line in a row does not open an empty region.
    ASSERT_EQ(ParseDollop(f, text), 2);
    const WorldMapRegion& r = f.regions[0];
    ASSERT_EQ(r.rects.size(), 3u);
    EXPECT_STREQ(r.name, "中原");
    EXPECT_EQ(r.num, 104);
    EXPECT_EQ(r.x, 200);
    EXPECT_EQ(r.labelX, 165);
    EXPECT_EQ(r.labelY, 194);
    EXPECT_TRUE(r.Contains(15, 25));
    // Right and bottom edges are exclusive. The second rectangle starts at (50,60) and is 10 by
    // 10, so (59,69) is its last point and (60,70) is outside.
    EXPECT_TRUE(r.Contains(59, 69));
    EXPECT_FALSE(r.Contains(60, 70));
    EXPECT_EQ(f.regions[1].num, 401);
    // A slot that no block filled keeps num -1.
    EXPECT_EQ(f.regions[2].num, -1);
}

// A line that cannot be parsed stops the reading, but what came before it stays. In the first case
// the sound line after "garbage" is never taken, which leaves one region with one rectangle.
TEST(WorldMapFiles, DamagedLinesEndTheFileAndLongFieldsAreRefused) {
    struct Case {
        const char* text;
        int regions;
        size_t firstRects;
    } cases[] = {
        {"x=1,y=2,w=3,h=4,num=5,name=a\r\ngarbage\r\nx=1,y=2,w=3,h=4,num=6,name=b\r\n", 1, 1},
        {"x=1234,y=2,w=3,h=4,num=5,name=a\r\n", 0, 0},               // a field wider than 3 digits
        {"x=1,y=2,w=3,h=4,num=5,name=\r\n", 0, 0},                   // no name
        {"x=1,y=2,w=3,h=4,num=5\r\n", 0, 0},                         // cut short
        {"x=1,y=2,w=3,h=4,num=5,name=abcdefghijklmnop\r\n", 1, 1},  // the name is cut to 9 bytes
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WorldMapFiles f;
        EXPECT_EQ(ParseDollop(f, c.text), c.regions);
        // The region slots exist even when the parser returns 0, so the first one can be read in
        // each case.
        EXPECT_EQ(f.regions[0].rects.size(), c.firstRects);
        EXPECT_LE(std::strlen(f.regions[0].name), 9u);
    }
    // At most 40 blocks.
    std::string many;
    for (int i = 0; i < 45; ++i) many += "x=1,y=1,w=1,h=1,num=" + std::to_string(i) + ",name=r\r\n\r\n";
    WorldMapFiles f;
    EXPECT_EQ(ParseDollop(f, many), WorldMapFiles::kRegions);
    // The first 40 blocks are kept in file order, so slot 39 holds num 39 and blocks 40 to 44 are
    // dropped.
    EXPECT_EQ(f.regions[39].num, 39);
}

// Blank lines part the regions here too. Width is held to 1..700 and height to 1..501, so
// (999,999) becomes 700 by 501 and (0,0) becomes 1 by 1.
TEST(WorldMapFiles, SubMapSizesAreClampedToTheAreaGrid) {
    WorldMapFiles f;
    const std::string text =
        "num=101 (300,200) (x=10,y=20,w=30,h=40) 南郊\r\n"
        "num=102 (999,999) (x=1,y=1,w=1,h=1) 大\r\n"
        "num=103 (0,0) (x=1,y=1,w=1,h=1) 零\r\n"
        "\r\n"
        "num=401 (67,51) (x=1,y=1,w=1,h=1) 雪原\r\n"
        "num=12345 (1,1) (x=1,y=1,w=1,h=1) wide\r\n";
    EXPECT_EQ(ParseRects(f, text), 2);
    ASSERT_EQ(f.subMaps[0].size(), 3u);
    EXPECT_EQ(f.subMaps[0][0].width, 300);
    EXPECT_EQ(f.subMaps[0][0].height, 200);
    EXPECT_STREQ(f.subMaps[0][0].name, "南郊");
    EXPECT_EQ(f.subMaps[0][1].width, 700);
    EXPECT_EQ(f.subMaps[0][1].height, 501);
    EXPECT_EQ(f.subMaps[0][2].width, 1);
    EXPECT_EQ(f.subMaps[0][2].height, 1);
    ASSERT_EQ(f.subMaps[1].size(), 1u) << "a 5-digit map number is refused";
    int region = -1, index = -1;
    ASSERT_TRUE(f.FindMapRecord(401, &region, &index));
    EXPECT_EQ(region, 1);
    EXPECT_EQ(index, 0);
    // The result is the index of the block, not a number from the file: map 103 stands in the
    // first block, hence 0. An unknown map gives -1.
    EXPECT_EQ(f.RegionOfMap(103), 0);
    EXPECT_EQ(f.RegionOfMap(999), -1);
    // A zero size never reaches a division.
    const MapViewGeometry g = MapViewGeometry::For(f.subMaps[0][2].width, f.subMaps[0][2].height);
    int x, y;
    g.ScreenToCell(400, 300, &x, &y);
    EXPECT_GE(g.t, 1);
}

TEST(WorldMapFiles, GeometryOfAThreeHundredByTwoHundredMap) {
    const MapViewGeometry g = MapViewGeometry::For(300, 200);
    EXPECT_EQ(g.t, 355);
    EXPECT_EQ(g.top, 122);
    int x, y;
    // Screen y grows downwards and cell y upwards. Pixel 300 is 178 below the top at 122, and 178
    // * 200 / 355 is about 100 rows down from row 200, so y is 100.
    ASSERT_TRUE(g.ScreenToCell(400, 300, &x, &y));
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 100);
    int px, py;
    g.CellToScreen(150, 100, &px, &py);
    EXPECT_EQ(px, 400);
    // 100 rows down is 100 * 355 / 200 = 177.5 pixels; 122 + 177.5 is cut to 299, one less than
    // the 300 that gave this cell.
    EXPECT_EQ(py, 299);
    g.CellToScreen(0, 200, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 122) << "the top row is the picture's top";
    g.CellToScreen(300, 0, &px, &py);
    EXPECT_EQ(px, 800);
    EXPECT_EQ(py, 477);
    // Back and forth stays within one cell.
    for (int cx = 0; cx < 300; cx += 7) {
        for (int cy = 1; cy <= 200; cy += 9) {
            g.CellToScreen(cx, cy, &px, &py);
            ASSERT_TRUE(g.ScreenToCell(px, py, &x, &y));
            // A cell is about 2.67 pixels wide and 1.78 high, so whole pixels cannot hold its
            // exact position and the way back may land on a neighbour.
            EXPECT_LE(std::abs(x - cx), 1) << cx << "," << cy;
            EXPECT_LE(std::abs(y - cy), 1) << cx << "," << cy;
        }
    }
    // The picture spans y 122 to 477. One pixel above or below it there is no cell, and both
    // outputs are set to -1.
    EXPECT_FALSE(g.ScreenToCell(400, 121, &x, &y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_FALSE(g.ScreenToCell(400, 478, &x, &y));
}

// Only the last comma parts name from extra, so a name may hold commas itself; without a comma
// extra is empty. The sound line after "broken" is not read, hence 2.
TEST(WorldMapFiles, MarkersSplitAtTheLastCommaAndStopAtADamagedLine) {
    WorldMapMarker m[WorldMapFiles::kMarkers];
    const std::string text = "0 (60,25) 西岭,大路,通往西岭\r\n4 (30,40) 药农\r\nbroken\r\n1 (1,1) 后\r\n";
    ASSERT_EQ(ParseMarkers(text.data(), text.size(), m, WorldMapFiles::kMarkers), 2);
    EXPECT_EQ(m[0].kind, 0);
    EXPECT_EQ(m[0].x, 60);
    EXPECT_EQ(m[0].y, 25);
    EXPECT_STREQ(m[0].name, "西岭,大路");
    EXPECT_STREQ(m[0].extra, "通往西岭");
    EXPECT_STREQ(m[1].name, "药农");
    EXPECT_STREQ(m[1].extra, "");

    std::string many;
    for (int i = 0; i < 101; ++i) many += "1 (" + std::to_string(i) + ",1) " + std::string(60, 'n') + "\r\n";
    ASSERT_EQ(ParseMarkers(many.data(), many.size(), m, WorldMapFiles::kMarkers), 100) << "a 101st line is ignored";
    // The 60 letters are cut to 39 bytes.
    EXPECT_EQ(std::strlen(m[99].name), 39u);
}

TEST(WorldMapFiles, TipsAreCutWithoutSplittingACharacter) {
    std::string text(2046, 'a');
    text += "中文";  // the cut falls inside the first character
    char tips[WorldMapFiles::kTipsBytes];
    CopyTips(text.data(), text.size(), tips, sizeof tips);
    // At most 2047 bytes of text fit. After 2046 letters one byte is left, too few for the first
    // Chinese character, so it is dropped whole.
    EXPECT_EQ(std::strlen(tips), 2046u);
    std::string longer(5000, 'b');
    CopyTips(longer.data(), longer.size(), tips, sizeof tips);
    EXPECT_EQ(std::strlen(tips), 2047u);
}

// Rows lie one after another, so cell (x, y) is byte y * width + x. Cells outside the grid read as
// 0.
TEST(WorldMapFiles, AreaGridTakesRowsOfBytes) {
    AreaGridCache grid;
    std::vector<uint8_t> rows(3 * 2);
    rows[0 * 3 + 2] = 5;  // x 2, y 0
    rows[1 * 3 + 0] = 7;  // x 0, y 1
    FillAreaGrid(rows.data(), rows.size(), 3, 2, &grid);
    EXPECT_EQ(grid.Area(2, 0), 5);
    EXPECT_EQ(grid.Area(0, 1), 7);
    EXPECT_EQ(grid.Area(1, 1), 0);
    EXPECT_EQ(grid.Area(-1, 0), 0);
    EXPECT_EQ(grid.Area(700, 0), 0);
    // A short member leaves the rest empty; a size above the grid is clamped.
    FillAreaGrid(rows.data(), 2, 900, 900, &grid);
    // This cell held 7 from the first fill; the second fill brings only two bytes, and the old
    // value must not survive it.
    EXPECT_EQ(grid.Area(0, 1), 0);
}

TEST(WorldMapFiles, RandomBytesNeverReadPastTheText) {
    // A fixed seed repeats the same texts on each run with the same C library, so a failure can be
    // reproduced.
    std::srand(28);
    for (int round = 0; round < 400; ++round) {
        // The length runs from 0 to 299, so empty input is possible, and no zero byte is appended
        // to stop a parser that ignores the size.
        std::vector<char> text(static_cast<size_t>(std::rand() % 300));
        const char alphabet[] = "x=,y=w=h=num=name=0123456789()\r\n ,-中";
        // About a quarter of the bytes are arbitrary; the rest come from the formats' own
        // characters, so that some input gets further into the parsers. The - 1 leaves out the
        // literal's closing zero.
        for (char& c : text) c = std::rand() % 4 == 0 ? static_cast<char>(std::rand()) : alphabet[std::rand() % (sizeof alphabet - 1)];
        WorldMapFiles f;
        f.ParseDollop(text.data(), text.size());
        f.ParseSubMapRects(text.data(), text.size());
        WorldMapMarker m[WorldMapFiles::kMarkers];
        ParseMarkers(text.data(), text.size(), m, WorldMapFiles::kMarkers);
        for (const auto& list : f.subMaps)
            for (const WorldMapSubMap& s : list) {
                ASSERT_GE(s.width, 1);
                ASSERT_LE(s.height, 501);
            }
    }
}
