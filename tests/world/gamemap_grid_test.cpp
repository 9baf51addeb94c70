// The map's grids: sizes and their clamping, the conversion from walking cells to tiles,
// clamped layer accessors, the ground codes, the view centre and the ground request.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>

#include "world/gamemap.h"

namespace {

std::unique_ptr<GameMap> MapOfSize(int w, int h) {
    auto map = std::make_unique<GameMap>();
    map->SetSize(w, h);
    return map;
}

}  // namespace

TEST(GameMapGrid, ConstructionGivesTheFullGridOfPlainTileOne) {
    GameMap map;
    EXPECT_EQ(map.w, 700);
    EXPECT_EQ(map.h, 500);
    EXPECT_EQ(map.walkW, 700);
    EXPECT_EQ(map.walkH, 501);
    EXPECT_EQ(map.viewTileX, -5);
    EXPECT_EQ(map.viewTileY, 10);
    std::set<int> variants;
    for (int x = 0; x < map.w; x += 7) {
        for (int y = 0; y < map.h; y += 5) {
            const int32_t code = map.GetGroundCell(x, y);
            ASSERT_EQ(code & 0x3FF, 0) << x << "," << y;  // tile A = B = 1
            ASSERT_LT(code >> 10, 13);                  // a plain diamond
            variants.insert(code >> 10);
            ASSERT_EQ(map.GetObjectCell(x, y), 0);
            ASSERT_EQ(map.GetBlock(x, y), 0);
        }
    }
    EXPECT_EQ(variants.size(), 13u);
    for (uint8_t pending : map.tipPending) EXPECT_EQ(pending, 1);
    EXPECT_EQ(map.ground.originX.load(), GroundRequest::kNoOrigin);
}

TEST(GameMapGrid, SizesClampAndGiveTheWalkingGrid) {
    struct Case {
        int w, h;
        int wantW, wantH, walkW, walkH;
    } cases[] = {
        {10, 10, 50, 50, 67, 51},          // stored as 50 x 50
        {900, 900, 700, 500, 700, 500},    // walking grid 801 x 601 clamped
        {700, 500, 700, 500, 700, 500},
        {100, 100, 100, 100, 134, 101},
        {300, 60, 300, 60, 241, 181},
        {49, 51, 50, 51, 68, 51},          // 2 * 101 / 3 = 67.3 truncates
        {-5, 600, 50, 500, 367, 276},
        {INT_MIN, INT_MAX, 50, 500, 367, 276},
        {700, 50, 700, 50, 501, 376},
    };
    auto map = std::make_unique<GameMap>();
    for (const Case& c : cases) {
        map->SetSize(c.w, c.h);
        EXPECT_EQ(map->w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(map->h, c.wantH) << c.w << "x" << c.h;
        EXPECT_EQ(map->walkW, c.walkW) << c.w << "x" << c.h;
        EXPECT_EQ(map->walkH, c.walkH) << c.w << "x" << c.h;
    }
    map->SetWalkGridSize(10, 900);
    EXPECT_EQ(map->walkW, 50);
    EXPECT_EQ(map->walkH, 500);
    map->SetWalkGridSize(101, 101);
    EXPECT_EQ(map->walkW, 101);
    EXPECT_EQ(map->walkH, 101);
}

TEST(GameMapGrid, CellToTileAtTheCornersRoundsTowardMinusInfinity) {
    struct Case {
        int w, h, x, y, ta, tb;
    } cases[] = {
        // The four corners of a 100 x 100 map's walking grid (134 x 101).
        {100, 100, 0, 0, 50, -50},
        {100, 100, 133, 0, 149, 49},
        {100, 100, 0, 100, -50, 50},
        {100, 100, 133, 100, 49, 149},
        // Fractions below zero go down, not toward zero.
        {100, 100, 1, 0, 50, -50},   // tb = -49.25
        {100, 100, 1, 1, 49, -49},   // tb = -48.25
        {100, 100, 0, 1, 49, -49},   // exact
        {100, 100, -1, 0, 49, -51},  // a cell left of the grid: ta 49.25, tb -50.75
        {100, 100, 10, 60, -3, 17},  // ta = -2.5
        // The largest map: its first and last cells.
        {700, 500, 0, 0, 350, -350},
        {700, 500, 699, 499, 375, 673},
        {50, 50, 66, 50, 24, 74},
    };
    auto map = std::make_unique<GameMap>();
    for (const Case& c : cases) {
        map->SetSize(c.w, c.h);
        int ta = 0, tb = 0;
        map->TileOfCell(c.x, c.y, &ta, &tb);
        EXPECT_EQ(ta, c.ta) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(tb, c.tb) << c.w << ": " << c.x << "," << c.y;
    }
}

TEST(GameMapGrid, AccessorsClampIntoTheirGrid) {
    auto map = MapOfSize(100, 60);  // walking grid 107 x 81
    ASSERT_EQ(map->walkW, 107);
    ASSERT_EQ(map->walkH, 81);
    struct Case {
        int x, y, atX, atY;
    } tiles[] = {{-5, 3, 0, 3}, {3, -5, 3, 0}, {100, 59, 99, 59}, {INT_MAX, INT_MIN, 99, 0}, {150, 70, 99, 59}};
    int32_t value = 100;
    for (const Case& c : tiles) {
        map->SetGroundCell(c.x, c.y, ++value);
        EXPECT_EQ(map->GetGroundCell(c.atX, c.atY), value) << c.x << "," << c.y;
        EXPECT_EQ(map->GetGroundCell(c.x, c.y), value);
        map->SetObjectCell(c.x, c.y, -value);
        EXPECT_EQ(map->GetObjectCell(c.atX, c.atY), -value);
    }
    const Case cells[] = {{-1, 0, 0, 0}, {107, 80, 106, 80}, {50, 81, 50, 80}, {INT_MIN, INT_MAX, 0, 80}};
    for (const Case& c : cells) {
        map->SetBlock(c.x, c.y, 6);  // only value & 3 is stored
        EXPECT_EQ(map->GetBlock(c.atX, c.atY), 2) << c.x << "," << c.y;
        map->SetBlock(c.atX, c.atY, 0);
        map->SetAreaId(c.x, c.y, 25);
        EXPECT_EQ(map->GetAreaId(c.atX, c.atY), 25);
        map->SetTipZone(c.x, c.y, 31);
        EXPECT_EQ(map->GetTipZone(c.atX, c.atY), 31);
    }
    // The walking grid ends at walkW: column 107 of the storage is not reachable.
    map->SetBlock(200, 10, 1);
    EXPECT_EQ(map->GetBlock(106, 10), 1);
}

TEST(GameMapGrid, GroundCodesKeepTheHighBits) {
    GameMap map;
    struct Case {
        int tileA, tileB, variant;  // tileB 0: SetGroundTile
        int32_t low;
    } cases[] = {
        {3, 0, 20, 20 << 10 | 2 << 5 | 2},
        {0, 0, 5, 5 << 10},                 // tile 0 counts as tile 1
        {40, 0, 70, 6 << 10 | 31 << 5 | 31},  // tile 32 at most; the variant's low 6 bits
        {3, 5, 59, 59 << 10 | 4 << 5 | 2},  // A in bits 0-4, B in bits 5-9
        {3, 5, 60, 4 << 5 | 2},             // a variant outside 0..59 becomes 0
        {3, 5, -1, 4 << 5 | 2},
        {-4, 99, 1, 1 << 10 | 31 << 5},
    };
    for (const Case& c : cases) {
        map.SetGroundCell(4, 4, static_cast<int32_t>(0x12340000u | 0xFFFFu));
        if (c.tileB == 0)
            map.SetGroundTile(4, 4, c.tileA, c.variant);
        else
            map.SetGroundPair(4, 4, c.tileA, c.tileB, c.variant);
        EXPECT_EQ(static_cast<uint32_t>(map.GetGroundCell(4, 4)), 0x12340000u | static_cast<uint32_t>(c.low))
            << c.tileA << "/" << c.tileB << "/" << c.variant;
    }
}

TEST(GameMapGrid, ViewCentreSetsTileCellAndPixelOffset) {
    struct Case {
        int w, x, y;
        int tileX, tileY, cellX, cellY, pixelX, pixelY;
    } cases[] = {
        {100, 50, 40, 29, 29, 39, 50, -58, 0},
        // Odd width adds 16; the cell column truncates toward zero, the tiles round down.
        {101, 0, 0, 32, -49, -10, 10, -58, 16},
        {700, 699, 499, 357, 675, 688, 509, -42, 0},
    };
    auto map = std::make_unique<GameMap>();
    for (const Case& c : cases) {
        map->SetSize(c.w, 100);
        map->SetViewCenter(c.x, c.y);
        EXPECT_EQ(map->viewTileX, c.tileX) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(map->viewTileY, c.tileY) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(map->viewCellX, c.cellX) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(map->viewCellY, c.cellY) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(map->viewPixelX, c.pixelX) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(map->viewPixelY, c.pixelY) << c.w << ": " << c.x << "," << c.y;
    }
}

TEST(GameMapGrid, ViewCentreAsksForARenderOnlyWhenTheLayerNoLongerCovers) {
    auto map = MapOfSize(100, 100);
    GroundRequest& g = map->ground;
    // No layer yet: nothing to ask for.
    map->SetViewCenter(50, 40);
    EXPECT_EQ(g.request.load(), 0);
    EXPECT_FALSE(g.wake.Wait(0));

    const int vx = map->viewTileX, vy = map->viewTileY;
    // Origin offsets from the view tile; the layer covers while -640 < dx < -128 and
    // -320 < dy < -64 (dx = 32 (dSum), dy = 16 (dDiff)).
    struct Case {
        int ox, oy;
        bool asks;
    } cases[] = {
        {-10, 0, false},  // where the worker renders: dx -320, dy -160
        {-8, 3, false},   // dx -160, dy -176
        {-7, 3, true},    // dx -128
        {-15, -5, true},  // dx -640
        {-7, -3, true},   // dy -64
        {-15, 5, true},   // dy -320
        {-14, -5, false}, // dx -608, dy -144
        {40, 40, true},
    };
    for (const Case& c : cases) {
        g.request = 0;
        while (g.wake.Wait(0)) {
        }
        g.originX = vx + c.ox;
        g.originY = vy + c.oy;
        map->SetViewCenter(50, 40);
        EXPECT_EQ(g.request.load(), c.asks ? 1 : 0) << c.ox << "," << c.oy;
        EXPECT_EQ(g.wake.Wait(0), c.asks) << c.ox << "," << c.oy;
    }
    // A render under way or a synchronous redraw is left alone; NoDraw never asks.
    for (int pending : {1, 2}) {
        g.request = pending;
        map->SetViewCenter(50, 40);
        EXPECT_EQ(g.request.load(), pending);
        EXPECT_FALSE(g.wake.Wait(0));
    }
    g.request = 0;
    g.noDraw = 1;
    map->SetViewCenter(50, 40);
    EXPECT_EQ(g.request.load(), 0);
    EXPECT_FALSE(g.wake.Wait(0));
}
