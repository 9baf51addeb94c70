// Loading a map pack: every member from a small fixture, the sizes the header gives,
// truncated and garbage members, what a load replaces, the alternative positions, and the
// packs of the sample game.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/gamechatlog.h"
#include "support/mappack.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/mapfiles.h"
#include "world/person.h"

namespace {

const char kBase[] = "map/0104";

struct GameMapLoad : ::testing::Test {
    // Writes the fixture as "map/0104.dat" and loads it.
    bool Load(const MapPackFixture& f) {
        f.WriteTo(dir.str(), kBase);
        return map->Load(kBase, 0, 0);
    }
    bool LoadMembers(const ZipMembers& members) {
        dir.Write(std::string(kBase) + ".dat", StoredZip(members));
        return map->Load(kBase, 0, 0);
    }
    // The fixture's members with one replaced (or left out when bytes is null).
    static ZipMembers With(const MapPackFixture& f, const std::string& suffix, const std::string* bytes) {
        ZipMembers out;
        for (auto& m : f.Members(kBase))
            if (m.first != MapMemberName(kBase, suffix)) out.push_back(m);
        if (bytes) out.emplace_back(MapMemberName(kBase, suffix), *bytes);
        return out;
    }

    TempDir dir;
    ScopedCwd cwd{dir.path()};
    std::unique_ptr<GameMap> map = std::make_unique<GameMap>();
    TestGameChatLog chat_;
};

// Distinct ground and object values, so that a value read from the wrong place shows.
MapPackFixture Marked(int w, int h) {
    MapPackFixture f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            f.Ground(x, y) = y * 1000 + x + 1;
            f.Object(x, y) = -(y * 1000 + x + 1);
        }
    return f;
}

}  // namespace

TEST_F(GameMapLoad, TownGivesEveryMember) {
    dir.Write("music/scene/3001.mp3", "sound");  // 3002 is missing
    const MapPackFixture f = TownFixture();
    const uint32_t serial = map->loadSerial;
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(map->loadSerial, serial + 1);
    EXPECT_EQ(map->w, 50);
    EXPECT_EQ(map->h, 50);
    EXPECT_EQ(map->walkW, 67);
    EXPECT_EQ(map->walkH, 51);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            ASSERT_EQ(map->GetGroundCell(x, y), f.ground[static_cast<size_t>(y) * 50 + x]) << x << "," << y;
            ASSERT_EQ(map->GetObjectCell(x, y), f.objects[static_cast<size_t>(y) * 50 + x]) << x << "," << y;
        }
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 67; ++x) {
            const size_t i = static_cast<size_t>(y) * 67 + x;
            ASSERT_EQ(map->GetBlock(x, y), f.block[i]) << x << "," << y;
            ASSERT_EQ(map->GetAreaId(x, y), f.areas[i]) << x << "," << y;
            ASSERT_EQ(map->GetTipZone(x, y), f.tips[i]) << x << "," << y;
        }
    EXPECT_EQ(map->GetBlock(0, 0), 2);    // the town wall: first plane
    EXPECT_EQ(map->GetBlock(20, 30), 1);  // the house: second plane
    EXPECT_EQ(map->GetBlock(0, 25), 0);   // the gate

    EXPECT_STREQ(map->areaNames[0], "西市");
    EXPECT_STREQ(map->areaNames[1], "东市");
    EXPECT_STREQ(map->areaNames[2], "");
    EXPECT_STREQ(map->areaNames[19], "后院");

    ASSERT_EQ(map->ambientSoundCount, 1);  // only the source whose file exists
    EXPECT_EQ(map->ambientSounds[0].x, 10);
    EXPECT_EQ(map->ambientSounds[0].y, 10);
    EXPECT_EQ(map->ambientSounds[0].soundId, 3001);
    EXPECT_STREQ(map->ambientSounds[0].path, "music/scene/3001.mp3");
    EXPECT_EQ(map->SoundObjectCount(), 0);  // nothing plays them, so nothing was made

    ASSERT_EQ(map->ambientIdCount, 2);
    EXPECT_EQ(map->ambientIds[0], 7);
    EXPECT_EQ(map->ambientIds[1], 8);
    ASSERT_EQ(map->ambientAreaCount, 2);
    const AmbientArea& first = map->ambientAreas[0];
    EXPECT_EQ(first.shape, 0);
    EXPECT_EQ(first.x1, 5);
    EXPECT_EQ(first.y1, 5);
    EXPECT_EQ(first.x2, 15);
    EXPECT_EQ(first.y2, 12);
    // (25, 10, 10) stands in the area, so both creatures are made.
    ASSERT_EQ(first.count, 2);
    const Person* creature = first.creatures[0];
    EXPECT_EQ(creature->cloth, 100);
    EXPECT_EQ(creature->hair, 1);
    EXPECT_EQ(creature->id, 0);
    EXPECT_EQ(creature->x, 8);
    EXPECT_EQ(creature->y, 8);
    EXPECT_EQ(creature->alpha, 100);              // variants below 20 are translucent
    EXPECT_EQ(first.creatures[1]->alpha, -1);     // variant 25 is not
    EXPECT_EQ(creature->rush_ex, 15);
    // (8, 8) lies on tile (23, -11), off the tile index: the creature keeps the tile but
    // is filed nowhere. The other area's creature stands on tile (43, 23).
    EXPECT_EQ(creature->cur_x2, 23);
    EXPECT_EQ(creature->cur_y2, -11);
    EXPECT_EQ(map->ambientAreas[1].shape, 1);
    ASSERT_EQ(map->ambientAreas[1].count, 1);
    const GameMap::CellEntry* tile = map->TileEntry(43, 23);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->list, nullptr);
    EXPECT_EQ(tile->list->person, map->ambientAreas[1].creatures[0]);

    ASSERT_EQ(map->positionCount, 3);
    EXPECT_EQ(map->positions[0].id, 1);
    EXPECT_EQ(map->positions[0].x, 33);
    EXPECT_EQ(map->positions[0].y, 25);
    EXPECT_STREQ(map->positions[0].name, "城中");
    EXPECT_STREQ(map->positions[2].name, "西门");

    // Sound sources are appended over loads; an opened one shares the map's sound object.
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(map->ambientSoundCount, 2);
    map->OpenAmbientSound(0);
    map->OpenAmbientSound(1);
    EXPECT_EQ(map->SoundObjectCount(), 1);
    EXPECT_EQ(map->OpenAmbientSound(2), nullptr);
}

TEST_F(GameMapLoad, HeaderSizesClampAndRowsFollowTheWrittenWidth) {
    struct Case {
        int w, h;
        int mapW, mapH, walkW, walkH;
    } cases[] = {{10, 10, 50, 50, 67, 51}, {900, 900, 700, 500, 700, 500}, {60, 520, 60, 500, 374, 281}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(Marked(c.w, c.h))) << c.w;
        EXPECT_EQ(map->w, c.mapW);
        EXPECT_EQ(map->h, c.mapH);
        EXPECT_EQ(map->walkW, c.walkW);
        EXPECT_EQ(map->walkH, c.walkH);
        // Every stored tile holds the value of its own row and column, or 0 where the
        // member has none.
        for (int y = 0; y < map->h; y += 7)
            for (int x = 0; x < map->w; x += 3) {
                const int32_t want = x < c.w && y < c.h ? y * 1000 + x + 1 : 0;
                ASSERT_EQ(map->GetGroundCell(x, y), want) << c.w << ": " << x << "," << y;
                ASSERT_EQ(map->GetObjectCell(x, y), -want) << c.w << ": " << x << "," << y;
            }
        EXPECT_EQ(map->GetGroundCell(map->w - 1, map->h - 1),
                  c.w >= map->w && c.h >= map->h ? (map->h - 1) * 1000 + map->w : 0);
    }
}

TEST_F(GameMapLoad, WithoutGroundOrObjectsThePreviousMapStays) {
    MapPackFixture town = TownFixture();
    ASSERT_TRUE(Load(town));
    const int32_t ground = map->GetGroundCell(3, 24);
    Person* table = PersonTable[0] = new Person();
    table->id = 55;

    const std::string shortHeader("\x0a\x00\x00\x00\x0a", 5);
    const MapPackFixture other = Marked(80, 80);
    struct Case {
        const char* suffix;
        const std::string* bytes;
    } cases[] = {{".map", nullptr}, {".obj", nullptr}, {".map", &shortHeader}, {".obj", &shortHeader}};
    for (const Case& c : cases) {
        chat_.Clear();
        EXPECT_FALSE(LoadMembers(With(other, c.suffix, c.bytes))) << c.suffix;
        EXPECT_EQ(chat_.Texts(), std::vector<std::string>{"打开map/0104地图失败"});
        EXPECT_EQ(map->w, 50);
        EXPECT_EQ(map->GetGroundCell(3, 24), ground);
        EXPECT_EQ(map->positionCount, 3);
        EXPECT_EQ(table->id, 55);
    }
    // No pack at all.
    EXPECT_FALSE(map->Load("map/0999"));
    EXPECT_EQ(chat_.Texts().back(), "打开map/0999地图失败");
    delete table;
    PersonTable[0] = nullptr;
}

TEST_F(GameMapLoad, ALoadEmptiesThePersonIndexesAndFreesTheTable) {
    ASSERT_TRUE(Load(TownFixture()));
    for (int i : {0, 7, 399}) {
        PersonTable[i] = new Person();
        PersonTable[i]->id = 100 + i;
        map->AddPerson(40, 20, PersonTable[i], i == 7 ? 2 : 1);
        map->MoveInTileIndex(40, 20, PersonTable[i], i == 7 ? 2 : 1);
    }
    int ta, tb;
    map->TileOfCell(40, 20, &ta, &tb);
    ASSERT_NE(map->TileEntry(ta, tb), nullptr);
    ASSERT_NE(map->TileEntry(ta, tb)->main, nullptr);
    ASSERT_NE(map->CellPersons(40, 20)->list, nullptr);
    map->SetBlock(5, 5, 2);
    map->tipPending[3] = 0;
    map->currentArea = 2;
    ASSERT_TRUE(Load(PlainFixture(60, 60)));
    for (int i : {0, 7, 399}) {
        EXPECT_EQ(PersonTable[i]->id, -1);
        delete PersonTable[i];
        PersonTable[i] = nullptr;
    }
    EXPECT_EQ(map->CellPersons(40, 20)->list, nullptr);
    EXPECT_EQ(map->CellPersons(40, 20)->main, nullptr);
    EXPECT_EQ(map->TileEntry(ta, tb)->list, nullptr);
    EXPECT_EQ(map->TileEntry(ta, tb)->main, nullptr);
    // A pack without the optional members: nothing blocked, no areas, names or positions.
    EXPECT_EQ(map->GetBlock(5, 5), 0);
    EXPECT_EQ(map->GetBlock(0, 0), 0);
    EXPECT_EQ(map->GetAreaId(10, 10), 0);
    EXPECT_EQ(map->GetTipZone(25, 29), 0);
    EXPECT_STREQ(map->areaNames[0], "");
    EXPECT_EQ(map->tipPending[3], 1);
    EXPECT_EQ(map->currentArea, 0);
    EXPECT_EQ(map->ambientAreaCount, 0);
    EXPECT_EQ(map->ambientIdCount, 0);
    EXPECT_EQ(map->positionCount, 0);
}

TEST_F(GameMapLoad, BlockPlanesAndTheirLastWord) {
    MapPackFixture f(50, 50);  // walking grid 67 x 51: five words a row, the last for cells 60..74
    std::string block;
    auto put16 = [&](unsigned v) {
        block += static_cast<char>(v & 0xFF);
        block += static_cast<char>(v >> 8);
    };
    put16(0), put16(0), put16(0), put16(0);  // the two unused int32
    for (int plane = 0; plane < 2; ++plane)
        for (int y = 0; y < 51; ++y)
            for (int k = 0; k < 5; ++k) {
                unsigned word = 0;
                if (plane == 0 && y == 3 && k == 0) word = 1u << 14 | 1u << 0 | 1u << 15;  // cells 0 and 14; bit 15 unused
                if (plane == 0 && y == 3 && k == 4) word = 1u << (14 - 10);  // cell 70: past the grid
                if (plane == 1 && y == 3 && k == 0) word = 1u << 14;         // cell 0 again: plane 2 wins
                if (plane == 1 && y == 9 && k == 2) word = 1u << (14 - 5);   // cell 35
                put16(word);
            }
    ASSERT_TRUE(LoadMembers(With(f, ".block", &block)));
    EXPECT_EQ(map->GetBlock(0, 3), 1);
    EXPECT_EQ(map->GetBlock(14, 3), 2);
    EXPECT_EQ(map->GetBlock(15, 3), 0);
    EXPECT_EQ(map->GetBlock(66, 3), 2);  // the last column, not the next row
    EXPECT_EQ(map->GetBlock(0, 4), 0);
    EXPECT_EQ(map->GetBlock(3, 4), 0);
    EXPECT_EQ(map->GetBlock(35, 9), 1);
    int blocked = 0;
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 67; ++x) blocked += map->GetBlock(x, y) != 0;
    EXPECT_EQ(blocked, 4);
}

TEST_F(GameMapLoad, TruncatedMembersFillWhatTheyHold) {
    const MapPackFixture f = Marked(50, 50);
    MapPackFixture town = TownFixture();
    // Ground and objects cut inside row 2: the rest of the map is 0.
    const std::string ground = f.GroundMember().substr(0, 8 + 4 * (2 * 50 + 7) + 2);
    const std::string objects = f.ObjectMember().substr(0, 8 + 4 * 50);
    ZipMembers members = {{MapMemberName(kBase, ".map"), ground}, {MapMemberName(kBase, ".obj"), objects}};
    // Block, areas and tips of the town, each cut short.
    const std::string block = town.BlockMember().substr(0, 8 + 2 * 5 * 3 + 1);  // three rows of plane 1
    const std::string areas = town.AreaMember().substr(0, 67 * 2 + 10);
    const std::string tips = town.TipMember().substr(0, 67 * 25 + 2);
    members.emplace_back(MapMemberName(kBase, ".block"), block);
    members.emplace_back(MapMemberName(kBase, ".are"), areas);
    members.emplace_back(MapMemberName(kBase, ".hlp"), tips);
    ASSERT_TRUE(LoadMembers(members));

    EXPECT_EQ(map->GetGroundCell(6, 2), 2007);
    EXPECT_EQ(map->GetGroundCell(7, 2), 0);  // only half of its bytes were there
    EXPECT_EQ(map->GetGroundCell(0, 49), 0);
    EXPECT_EQ(map->GetObjectCell(49, 0), -50);
    EXPECT_EQ(map->GetObjectCell(0, 1), 0);
    EXPECT_EQ(map->GetBlock(0, 2), 2);  // the wall's first rows
    EXPECT_EQ(map->GetBlock(0, 5), 0);  // past the cut
    EXPECT_EQ(map->GetBlock(20, 30), 0);
    EXPECT_EQ(map->GetAreaId(9, 2), 1);
    EXPECT_EQ(map->GetAreaId(10, 2), 0);
    EXPECT_EQ(map->GetTipZone(1, 24), 1);
    EXPECT_EQ(map->GetTipZone(1, 25), 1);
    EXPECT_EQ(map->GetTipZone(2, 25), 0);
}

TEST_F(GameMapLoad, TextMembersSkipBadLinesAndBoundTheirFields) {
    MapPackFixture f(50, 50);
    dir.Write("music/scene/3001.mp3", "sound");
    dir.Write("music/act/012345.mp3", "sound");
    f.co = "[other]\r\n1=别处\r\n[area]\r\n1=" + std::string(120, 'a') + "\r\n2=" + std::string(98, 'b') +
           "中文\r\n3=\r\n";
    f.mp = "(1,2) 3001\n(bad) 3001\n(3,4)3001\n (5,6) 3001\n(7,8) 999\n(9,10) 12345\n(11,12)";
    f.ani = "#1 #2 #x #4\n"
            "0 (1,1,20,20) junk (1,5,5) (2,30,30) (3,6,6) (4,7,7) (5,8,8) (6,9,9)\n"
            "bad line\n"
            "1 (20,20,10,10) (1,15,15) (bad) (2,20,10) (3,20,15)\n"
            "2 no groups\n";
    for (int i = 0; i < 12; ++i) f.ani += "0 (0,0,5,5)\r\n";
    f.pos = "1 (2,3) " + std::string(45, 'n') + "\n"
            "2 (x,3) bad\n"
            "3 (4,5)\n"
            "4(6,7)中文名字中文名字中文名字中文名字中文名字中文名字\n"
            "  5 ( 8, 9)   tail  more\n";
    ASSERT_TRUE(Load(f));

    EXPECT_EQ(std::string(map->areaNames[0]), std::string(99, 'a'));
    EXPECT_EQ(std::string(map->areaNames[1]), std::string(98, 'b'));  // never half a character
    EXPECT_STREQ(map->areaNames[2], "");

    // Lines that do not give "(x,y) id" are skipped; 999 has no sound path.
    ASSERT_EQ(map->ambientSoundCount, 3);
    EXPECT_EQ(map->ambientSounds[0].x, 1);
    EXPECT_EQ(map->ambientSounds[1].x, 3);
    EXPECT_EQ(map->ambientSounds[2].soundId, 12345);

    ASSERT_EQ(map->ambientIdCount, 2);
    EXPECT_EQ(map->ambientIds[1], 2);
    ASSERT_EQ(map->ambientAreaCount, 10);
    EXPECT_EQ(map->ambientAreas[0].count, 4);  // five groups after the rectangle; (2,30,30) stands outside
    EXPECT_EQ(map->ambientAreas[0].creatures[3]->hair, 5);
    const AmbientArea& second = map->ambientAreas[1];
    EXPECT_EQ(second.shape, 1);
    EXPECT_EQ(second.x1, 10);  // corners ordered
    EXPECT_EQ(second.y2, 20);
    EXPECT_EQ(second.count, 2);  // (15,15) and (20,15) lie in the diamond, its corner (20,10) not

    ASSERT_EQ(map->positionCount, 3);
    EXPECT_EQ(std::string(map->positions[0].name), std::string(39, 'n'));
    EXPECT_EQ(map->positions[1].id, 4);
    EXPECT_EQ(std::strlen(map->positions[1].name), 38u);  // 19 two-byte characters
    EXPECT_EQ(map->positions[2].id, 5);
    EXPECT_EQ(map->positions[2].x, 8);
    EXPECT_STREQ(map->positions[2].name, "tail");
}

TEST_F(GameMapLoad, AtMostAHundredPositionsAndTheAlternativeOnes) {
    MapPackFixture f(50, 50);
    for (int i = 1; i <= 130; ++i) f.pos += std::to_string(i) + " (" + std::to_string(i) + ",1) p" + std::to_string(i) + "\n";
    ASSERT_TRUE(Load(f));
    ASSERT_EQ(map->positionCount, 100);
    EXPECT_EQ(map->positions[99].id, 100);
    EXPECT_STREQ(map->positions[99].name, "p100");

    const uint32_t serial = map->loadSerial;
    dir.Write("map/010.dat", AltPositionsPack("map/010", "7 (5,6) 别处\n8 (1,1) 又一处\n"));
    map->LoadAltPositions("map/010");
    EXPECT_EQ(map->loadSerial, serial + 1);
    ASSERT_EQ(map->positionCount, 2);
    EXPECT_EQ(map->positions[0].id, 7);
    EXPECT_STREQ(map->positions[1].name, "又一处");
    EXPECT_EQ(map->positions[99].id, 0);
    EXPECT_EQ(map->w, 50);  // nothing else changes
    // Without the member the positions are cleared all the same.
    map->LoadAltPositions("map/011");
    EXPECT_EQ(map->positionCount, 0);
    EXPECT_STREQ(map->positions[0].name, "");
}

TEST_F(GameMapLoad, ALoadAsksForEveryTipAgain) {
    MapPackFixture f = TownFixture();
    ASSERT_TRUE(Load(f));
    map->HeroStepEnded(25, 29);
    map->HeroStepEnded(3, 25);
    EXPECT_EQ(map->currentArea, 1);
    EXPECT_EQ(map->tipPending[19], 0);
    EXPECT_EQ(map->tipPending[0], 0);
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(map->tipPending[19], 1);
    EXPECT_EQ(map->tipPending[0], 1);
    EXPECT_EQ(map->currentArea, 0);
}

TEST(GameMapSampleGame, PacksOfTheSampleGame) {
    ScopedCwd cwd(ZV_GAME_DIR);
    auto map = std::make_unique<GameMap>();
    ASSERT_TRUE(map->Load("map/0100"));
    const MapPackFixture town = TownFixture();
    EXPECT_EQ(map->walkW, 67);
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 67; ++x) {
            const size_t i = static_cast<size_t>(y) * 67 + x;
            ASSERT_EQ(map->GetBlock(x, y), town.block[i]) << x << "," << y;
            ASSERT_EQ(map->GetAreaId(x, y), town.areas[i]);
            ASSERT_EQ(map->GetTipZone(x, y), town.tips[i]);
        }
    EXPECT_STREQ(map->areaNames[0], "西市");
    EXPECT_EQ(map->positionCount, 4);  // with the west gate's marker
    EXPECT_EQ(map->ambientAreaCount, 2);
    map->LoadAltPositions("map/010");
    EXPECT_EQ(map->positionCount, 2);

    ASSERT_TRUE(map->Load("map/0002"));
    EXPECT_EQ(map->w, 50);
    EXPECT_EQ(map->walkW, 67);
    ASSERT_TRUE(map->Load("map/0003"));
    EXPECT_EQ(map->w, 700);
    EXPECT_EQ(map->h, 500);
    EXPECT_EQ(map->walkH, 500);

    // The generator's maze is the fixture writer's maze of the same seed.
    ASSERT_TRUE(map->Load("map/0004"));
    ASSERT_EQ(map->walkW, 700);
    ASSERT_EQ(map->walkH, 500);
    const std::vector<uint8_t> maze = MazeCells(700, 500, 4);
    int differ = 0, blocked = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) {
            differ += map->GetBlock(x, y) != maze[static_cast<size_t>(y) * 700 + x];
            blocked += maze[static_cast<size_t>(y) * 700 + x] != 0;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(blocked, 700 * 500 / 5);
    EXPECT_LT(blocked, 700 * 500 / 2);
}
