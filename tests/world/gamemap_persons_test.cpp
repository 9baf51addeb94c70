// The map's two person indexes (walking-cell lists and the tile index), the search for a
// person in the lists, and what the hero's steps do with areas and tip zones.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/netclient.h"
#include "support/gamechatlog.h"
#include "world/gamemap.h"
#include "world/person.h"

namespace {

// The persons filed in a walking cell's list, in order.
std::vector<Person*> ListAt(const GameMap& map, int x, int y) {
    std::vector<Person*> out;
    const GameMap::CellEntry* e = map.CellPersons(x, y);
    for (const GameMap::PersonNode* n = e ? e->list : nullptr; n != nullptr; n = n->next) out.push_back(n->person);
    return out;
}

std::vector<Person*> TileListAt(const GameMap& map, int ta, int tb) {
    std::vector<Person*> out;
    const GameMap::CellEntry* e = map.TileEntry(ta, tb);
    for (const GameMap::PersonNode* n = e ? e->list : nullptr; n != nullptr; n = n->next) out.push_back(n->person);
    return out;
}

struct GameMapPersons : ::testing::Test {
    void SetUp() override { map->SetSize(100, 100); }  // walking grid 134 x 101
    std::unique_ptr<GameMap> map = std::make_unique<GameMap>();
    Person a, b, c;
    TestGameChatLog chat_;
};

}  // namespace

TEST_F(GameMapPersons, CellListsKeepOrderAndHoldEachPersonOnce) {
    map->AddPerson(10, 20, &a, 1);
    map->AddPerson(10, 20, &b, 0);
    map->AddPerson(10, 20, &a, 1);  // already there
    map->AddPerson(10, 20, &c, 2);  // the cell's main person, not in the list
    EXPECT_EQ(ListAt(*map, 10, 20), (std::vector<Person*>{&a, &b}));
    EXPECT_EQ(map->CellPersons(10, 20)->main, &c);
    EXPECT_EQ(a.cur_x, 10);
    EXPECT_EQ(a.cur_y, 20);
    EXPECT_EQ(c.cur_x, 10);

    // Removing: the main person, a person from the front, one that is not there.
    map->RemovePerson(10, 20, &c);
    EXPECT_EQ(map->CellPersons(10, 20)->main, nullptr);
    map->RemovePerson(10, 20, &c);
    map->RemovePerson(10, 20, &a);
    EXPECT_EQ(ListAt(*map, 10, 20), std::vector<Person*>{&b});
    map->AddPerson(10, 20, &a, 1);
    EXPECT_EQ(ListAt(*map, 10, 20), (std::vector<Person*>{&b, &a}));

    // Off the walking grid nothing is filed and the person keeps its cell.
    for (auto [x, y] : {std::pair{-1, 5}, {5, -1}, {134, 5}, {5, 101}, {INT_MIN, INT_MAX}}) {
        map->AddPerson(x, y, &c, 1);
        map->RemovePerson(x, y, &b);
        EXPECT_EQ(map->CellPersons(x, y), nullptr);
    }
    EXPECT_EQ(c.cur_x, 10);
    EXPECT_EQ(ListAt(*map, 10, 20), (std::vector<Person*>{&b, &a}));
    // The last column and row of the grid are on it.
    map->AddPerson(133, 100, &c, 1);
    EXPECT_EQ(ListAt(*map, 133, 100), std::vector<Person*>{&c});
}

TEST_F(GameMapPersons, MovingBetweenCellsAndTiles) {
    // Three persons walk from (50, 40) to (51, 41) one after the other.
    for (Person* p : {&a, &b, &c}) {
        map->AddPerson(50, 40, p, 1);
        map->MoveInTileIndex(50, 40, p, 1);
    }
    int ta, tb;
    map->TileOfCell(50, 40, &ta, &tb);
    EXPECT_EQ(TileListAt(*map, ta, tb), (std::vector<Person*>{&a, &b, &c}));
    for (Person* p : {&b, &a}) {
        map->RemovePerson(p->cur_x, p->cur_y, p);
        map->AddPerson(51, 41, p, 1);
        map->MoveInTileIndex(51, 41, p, 1);
    }
    EXPECT_EQ(ListAt(*map, 50, 40), std::vector<Person*>{&c});
    EXPECT_EQ(ListAt(*map, 51, 41), (std::vector<Person*>{&b, &a}));
    int ta2, tb2;
    map->TileOfCell(51, 41, &ta2, &tb2);
    EXPECT_EQ(a.cur_x2, ta2);
    EXPECT_EQ(a.cur_y2, tb2);
    EXPECT_EQ(TileListAt(*map, ta, tb), std::vector<Person*>{&c});
    EXPECT_EQ(TileListAt(*map, ta2, tb2), (std::vector<Person*>{&b, &a}));

    // Mode 2 files the person as the tile's main person; moving on leaves it.
    map->MoveInTileIndex(50, 40, &a, 2);
    EXPECT_EQ(map->TileEntry(ta, tb)->main, &a);
    EXPECT_EQ(TileListAt(*map, ta2, tb2), std::vector<Person*>{&b});
    map->MoveInTileIndex(51, 41, &a, 1);
    EXPECT_EQ(map->TileEntry(ta, tb)->main, nullptr);

    // Cell (0, 0) of a 100-wide map lies on tile (50, -50): kept, but filed nowhere.
    map->MoveInTileIndex(0, 0, &c, 1);
    EXPECT_EQ(c.cur_x2, 50);
    EXPECT_EQ(c.cur_y2, -50);
    EXPECT_EQ(map->TileEntry(50, -50), nullptr);
    EXPECT_TRUE(TileListAt(*map, ta, tb).empty());
    map->RemoveFromTileIndex(c.cur_x2, c.cur_y2, &c);  // harmless
    // A cell off the walking grid is ignored: the person stays filed where it was.
    map->MoveInTileIndex(-1, 5, &b, 1);
    EXPECT_EQ(b.cur_x2, ta2);
    EXPECT_EQ(TileListAt(*map, ta2, tb2), (std::vector<Person*>{&b, &a}));

    map->ClearTileIndex();
    EXPECT_TRUE(TileListAt(*map, ta2, tb2).empty());
    EXPECT_EQ(ListAt(*map, 51, 41), (std::vector<Person*>{&b, &a}));  // the cell lists stay
}

namespace {

// The tiles of a run of a diagonal, read one by one through the public entries: those with
// a person list, and those on the map whose object code names an object.
uint64_t ListedByEntries(const GameMap& map, int diagonal, int y0, int count) {
    uint64_t bits = 0;
    for (int k = 0; k < count; ++k) {
        const GameMap::CellEntry* e = map.TileEntry(diagonal + y0 + k, y0 + k);
        if (e != nullptr && e->list != nullptr) bits |= uint64_t{1} << k;
    }
    return bits;
}

uint64_t ObjectsByCells(const GameMap& map, int diagonal, int y0, int count) {
    uint64_t bits = 0;
    for (int k = 0; k < count; ++k) {
        const int x = diagonal + y0 + k, y = y0 + k;
        if (x >= 0 && y >= 0 && x < map.w && y < map.h && GameMap::NamesObject(map.GetObjectCell(x, y)))
            bits |= uint64_t{1} << k;
    }
    return bits;
}

// Every run of every diagonal that the scene could ask for, and shorter and longer ones,
// across the words of the bits and past both ends of the index.
void ExpectRunsMatch(const GameMap& map) {
    for (int d = -GameMap::kMaxY - 1; d <= GameMap::kMaxX + 1; d += 7) {
        for (int y0 = -70; y0 <= GameMap::kMaxY + 5; y0 += 13) {
            for (int count : {1, 34, 64}) {
                ASSERT_EQ(map.ListedTiles(d, y0, count), ListedByEntries(map, d, y0, count))
                    << "diagonal " << d << " from " << y0 << " count " << count;
                ASSERT_EQ(map.ObjectTiles(d, y0, count), ObjectsByCells(map, d, y0, count))
                    << "diagonal " << d << " from " << y0 << " count " << count;
            }
        }
    }
}

}  // namespace

// The map's lists of the tiles holding persons and naming objects follow every way a
// person is filed, moved and taken out, and every object code written.
TEST(GameMapListedTiles, FollowTheTileIndexAndTheObjectLayer) {
    auto map = std::make_unique<GameMap>();  // 700 x 500 tiles: the cells reach every edge of the index
    std::vector<std::unique_ptr<Person>> persons;
    for (int i = 0; i < 24; ++i) persons.push_back(std::make_unique<Person>());
    uint32_t seed = 99;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % n);
    };
    // Codes: an object, a group without index, an index without group, high bits only, none.
    const int32_t codes[] = {1 << 10 | 1 << 4, 1 << 2, 63 << 10, 0x7FFF0000, 0, 5 << 10 | 1 << 3};
    ExpectRunsMatch(*map);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int step = 0; step < 200; ++step) {
            Person* p = persons[static_cast<size_t>(next(24))].get();
            switch (next(5)) {
            case 0:
            case 1:  // a step to a cell anywhere, some on the index's edges, some off the grid
                map->MoveInTileIndex(next(704) - 2, next(505) - 2, p, 1);
                break;
            case 2:  // the tile's main person, outside its list
                map->MoveInTileIndex(next(700), next(501), p, 2);
                break;
            case 3:
                map->RemoveFromTileIndex(p->cur_x2, p->cur_y2, p);
                break;
            default:  // an object code, some written through clamped coordinates
                map->SetObjectCell(next(720) - 10, next(520) - 10, codes[next(6)]);
                break;
            }
        }
        // Several persons on one tile, taken out one by one: the tile stays listed until
        // the last goes.
        for (int i = 0; i < 3; ++i) map->MoveInTileIndex(350, 250, persons[static_cast<size_t>(i)].get(), 1);
        int tx, ty;
        map->TileOfCell(350, 250, &tx, &ty);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(map->ListedTiles(tx - ty, ty, 1), 1u);
            map->RemoveFromTileIndex(tx, ty, persons[static_cast<size_t>(i)].get());
        }
        EXPECT_EQ(map->ListedTiles(tx - ty, ty, 1), ListedByEntries(*map, tx - ty, ty, 1));
        ExpectRunsMatch(*map);
        if (round == 3) {
            map->ClearTileIndex();
            EXPECT_EQ(map->ListedTiles(tx - ty, ty, 1), 0u);
            ExpectRunsMatch(*map);
        }
    }
}

TEST_F(GameMapPersons, DebugFindPersonListsEveryPlaceInTheCellLists) {
    a.id = 7;
    b.id = 8;
    c.id = 7;
    map->AddPerson(3, 4, &b, 1);
    map->AddPerson(3, 4, &a, 1);
    map->AddPerson(90, 2, &c, 1);
    Person mainOnly;
    mainOnly.id = 7;
    map->AddPerson(5, 5, &mainOnly, 2);  // a cell's main person is not in its list

    EXPECT_TRUE(map->DebugFindPerson(7));
    const std::vector<std::string> lines{"在直角系(3, 4) 第2个，有此人物(id:7)", "在直角系(90, 2) 第1个，有此人物(id:7)"};
    EXPECT_EQ(chat_.Texts(), lines);
    EXPECT_FALSE(map->DebugFindPerson(9));
    EXPECT_EQ(chat_.Texts(), lines);
}

namespace {

struct GameMapSteps : ::testing::Test {
    void SetUp() override {
        map->SetSize(100, 100);
        g_NetClient = &client;  // no thread: lines are queued as they are
        std::strcpy(map->areaNames[0], "西市");
        std::strcpy(map->areaNames[1], "东市");
        std::strcpy(map->areaNames[19], "后院");
        map->SetAreaId(10, 10, 1);
        map->SetAreaId(11, 10, 2);
        map->SetAreaId(12, 10, 25);
        map->SetAreaId(13, 10, 20);
        map->SetTipZone(20, 20, 5);
        map->SetTipZone(21, 20, 30);
        map->SetTipZone(22, 20, 20);
        map->SetTipZone(23, 20, 19);
    }
    void TearDown() override { g_NetClient = nullptr; }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        while ((n = client.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }

    NetClient client{std::string()};
    std::unique_ptr<GameMap> map = std::make_unique<GameMap>();
};

}  // namespace

TEST_F(GameMapSteps, EnteringAnAreaKeepsItsName) {
    struct Step {
        int x, y;
        bool entered;
        int area;
        const char* name;
    } steps[] = {
        {0, 0, false, 0, ""},       // no area
        {10, 10, true, 1, "西市"},
        {10, 10, false, 1, "西市"},  // the same area again
        {0, 0, false, 1, "西市"},    // leaving for no area keeps the last one
        {11, 10, true, 2, "东市"},
        {12, 10, true, 25, "后院"},  // numbers above 20 name entry 20
        {13, 10, true, 20, "后院"},
        {10, 10, true, 1, "西市"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(map->HeroStepEnded(s.x, s.y), s.entered) << s.x << "," << s.y;
        EXPECT_EQ(map->currentArea, s.area) << s.x << "," << s.y;
        EXPECT_STREQ(map->currentAreaName, s.name) << s.x << "," << s.y;
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GameMapSteps, EachTipZoneIsAskedForOncePerLoad) {
    for (int x : {20, 20, 21, 21, 22, 23, 23, 0})
        map->HeroStepEnded(x, 20);
    // Zones 30 and 20 share the last entry: once 30 was asked for, 20 is not.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"tips 5\r\n", "tips 30\r\n", "tips 19\r\n"}));
    EXPECT_EQ(map->tipPending[4], 0);
    EXPECT_EQ(map->tipPending[19], 0);
    EXPECT_EQ(map->tipPending[0], 1);
}
