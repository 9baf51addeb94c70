// The ground layer: the front-first render against a back-to-front paint of the same
// draws, the worker's protocol under a driven sequence (request, a jump and a map load
// during a render, stop) with no stale flip, the direct mode of NoDraw, and a picture of
// the sample town's ground for people to look at.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/groundcanvas.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/groundtiles.h"
#include "world/mapobjects.h"
#include "world/performcache.h"
#include "world/person.h"
#include "world/persondraw.h"
#include "world/personmessages.h"

namespace {

constexpr int kCols = GroundCanvas::kWidth / 48 + 1;
constexpr int kRows = GroundCanvas::kHeight / 16 + 1;

// The sample game's tile pack, registered while a test runs in the game folder.
class SampleGround : public ::testing::Test {
protected:
    void SetUp() override { tilePack_ = WFile::OpenDataFile("surface/tile.dat") == 0; }
    void TearDown() override {
        if (tilePack_) WFile::CloseDataFile("surface/tile.dat");
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{5000};
    bool tilePack_ = false;
};

// One draw of the layer as the render makes it, front first.
struct Draw {
    int x, y;
    const WObject* object;
    WLozenge diamond;  // the diamond itself (draws of diamonds keep a copy)
};

// The draws of a render, listed independently of it from the layer's cell formulas.
std::vector<Draw> ListDraws(const GameMap& m, GroundTiles& tiles, MapObjectImages& images, int a, int b) {
    std::vector<Draw> out;
    auto cell = [&](int row, int col, int* ta, int* tb, int* x) {
        const int p = row % 2;
        *ta = a + row / 2 + p + col;
        *tb = b - row / 2 + col;
        *x = 32 * (p + 2 * col);
    };
    auto inside = [&](int ta, int tb) { return ta >= 0 && ta < m.w && tb >= 0 && tb < m.h; };
    for (int row = kRows + 60; row >= -60; --row)
        for (int col = kCols + 60; col >= -60; --col) {
            int ta, tb, x;
            cell(row, col, &ta, &tb, &x);
            if (!inside(ta, tb)) continue;
            const int32_t v = m.GetObjectCell(ta, tb);
            const int g = ((v >> 4) & 63) + 64 * ((v >> 3) & 1) + 128 * ((v >> 2) & 1), i = (v >> 10) & 63;
            const MapObjectRecord* r = g != 0 && i != 0 ? images.Record(g, i) : nullptr;
            if (r == nullptr || r->flat == 0) continue;
            const TcaAnimation* anim = images.ResidentImage(g, i);
            const FrameSprite* f = anim != nullptr ? anim->Frame(0) : nullptr;
            if (f != nullptr) out.push_back({x - 1 - f->GetX(), 16 * row + 16 - f->GetY(), f, {}});
        }
    for (int row = kRows + 60; row >= -60; --row)
        for (int col = kCols + 60; col >= -60; --col) {
            int ta, tb, x;
            cell(row, col, &ta, &tb, &x);
            if (!inside(ta, tb)) continue;
            const int32_t code = m.GetGroundCell(ta, tb) & 0xFFFF;
            if (!tiles.HasOverlay(code)) continue;
            if (const FrameSprite* s = tiles.NextOverlayFrame(code))
                out.push_back({x - 1 - s->GetX(), 16 * row + 15 - s->GetY(), s, {}});
        }
    static const WLozenge black(0, 16);
    for (int row = -3; row <= kRows + 2; ++row)
        for (int col = -3; col <= kCols + 2; ++col) {
            int ta, tb, x;
            cell(row, col, &ta, &tb, &x);
            if (!inside(ta, tb)) {
                out.push_back({x - 32, 16 * row, &black, {}});
                continue;
            }
            const int32_t code = m.GetGroundCell(ta, tb) & 0xFFFF;
            if (tiles.HasOverlay(code) || GroundTiles::CodeTileB(code) < GroundTiles::CodeTileA(code)) continue;
            out.push_back({x - 32, 16 * row, nullptr, tiles.GetLozenge(code)});
        }
    return out;
}

// Waits for a condition the worker brings about (no clock involved: the worker's pace).
template <typename F>
bool Eventually(F ready) {
    for (long i = 0; i < 200000000L; ++i) {
        if (ready()) return true;
        std::this_thread::yield();
    }
    return ready();
}

}  // namespace

TEST_F(SampleGround, FrontFirstRenderEqualsTheBackToFrontPaint) {
    GameMap map;
    ASSERT_TRUE(map.Load("map/0100"));
    map.SetViewCenter(33, 25);
    MapObjectImages images;
    const int a = map.viewTileX - 10, b = map.viewTileY;
    struct Case {
        const char* name;
        bool previous;
        int dx, dy;  // the previous picture's origin, relative to the new one
    };
    for (const Case& c : {Case{"whole", false, 0, 0}, Case{"shifted", true, 3, -2}, Case{"back", true, -4, 1}}) {
        SCOPED_TRACE(c.name);
        // The previous picture: the layer rendered at its own origin.
        WCanvas previous(GroundCanvas::kWidth, GroundCanvas::kHeight);
        if (c.previous) {
            GroundTiles t;
            t.ScanOverlays();
            GroundRender in;
            in.map = &map;
            in.tiles = &t;
            in.images = &images;
            in.job.originX = a + c.dx;
            in.job.originY = b + c.dy;
            in.job.tick = 1;  // a tick of 0 would leave every slot free for the next image
            in.target = &previous;
            GroundRenderResult out;
            RenderGroundLayer(in, &out);
            ASSERT_TRUE(out.finished);
        }
        GroundTiles tiles;
        tiles.ScanOverlays();
        WCanvas canvas(GroundCanvas::kWidth, GroundCanvas::kHeight);
        GroundRender in;
        in.map = &map;
        in.tiles = &tiles;
        in.images = &images;
        in.job.originX = a;
        in.job.originY = b;
        in.job.viewTileX = map.viewTileX;
        in.job.viewTileY = map.viewTileY;
        in.job.tick = 2;
        in.target = &canvas;
        if (c.previous) {
            in.previous = &previous;
            in.previousX = a + c.dx;
            in.previousY = b + c.dy;
        }
        GroundRenderResult out;
        RenderGroundLayer(in, &out);
        ASSERT_TRUE(out.finished);
        EXPECT_FALSE(out.standing.empty());  // the town's standing objects, for preloading

        // The same draws painted back to front over black, the previous picture last.
        GroundTiles again;
        again.ScanOverlays();
        const std::vector<Draw> draws = ListDraws(map, again, images, a, b);
        ASSERT_GT(draws.size(), 2000u);
        WBitmap reference;
        ASSERT_TRUE(reference.Create(GroundCanvas::kWidth, GroundCanvas::kHeight));
        for (auto d = draws.rbegin(); d != draws.rend(); ++d)
            reference.DrawObject(d->object != nullptr ? d->object : &d->diamond, d->x, d->y, 0);
        if (c.previous)
            reference.DrawObject(&previous, 32 * (c.dx + c.dy), 16 * (c.dx - c.dy), 0);

        const uint16_t* got = canvas.Pixels();
        const uint16_t* want = reference.Pixels();
        size_t differing = 0, first = 0;
        for (size_t k = 0; k < size_t{GroundCanvas::kWidth} * GroundCanvas::kHeight; ++k)
            if (got[k] != want[k] && differing++ == 0) first = k;
        EXPECT_EQ(differing, 0u) << "first at " << first % GroundCanvas::kWidth << "," << first / GroundCanvas::kWidth
                                 << ": " << got[first] << " for " << want[first];
    }
}

TEST_F(SampleGround, ACodeWithBBelowAAndNoOverlayLeavesWhatLiesUnder) {
    GameMap map;
    map.SetSize(50, 50);
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y) map.SetGroundPair(x, y, 5, 2, 0);  // A = 5 > B = 2
    map.SetGroundTile(20, 20, 1, 0);
    GroundTiles tiles;
    tiles.ScanOverlays();
    WCanvas canvas(GroundCanvas::kWidth, GroundCanvas::kHeight);
    canvas.Clear(0x1234);
    canvas.EndFrame();
    GroundRender in;
    in.map = &map;
    in.tiles = &tiles;
    in.job.originX = 10;
    in.job.originY = 10;
    in.target = &canvas;
    GroundRenderResult out;
    RenderGroundLayer(in, &out);
    ASSERT_TRUE(out.finished);
    // Tile (10 + k, 10 + k) is cell (0, k): its diamond's middle at (64k, 15).
    EXPECT_EQ(canvas.GetPixel(64 * 3, 15), 0x1234);
    EXPECT_NE(canvas.GetPixel(64 * 10, 15), 0x1234);  // tile (20, 20): grass
    // Outside the map: the black diamond.
    in.job.originX = -40;
    RenderGroundLayer(in, &out);
    EXPECT_EQ(canvas.GetPixel(100, 100), 0);
}

namespace {

// A game screen in the sample folder, its map the sample town, the hero in its middle.
class GroundLayerScreen : public SampleGround {
protected:
    void SetUp() override {
        SampleGround::SetUp();
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        ASSERT_TRUE(game_->map->Load("map/0100"));
        game_->map->SetViewCenter(33, 25);
    }
    void TearDown() override {
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        SampleGround::TearDown();
    }
    GroundLayerSync& Sync() { return *game_->groundSync; }
    GroundRequest& Request() { return game_->map->ground; }
    bool WorkerIdle() {
        std::lock_guard<std::mutex> lock(Sync().mutex);
        return !Sync().busy && !Sync().jobPosted;
    }
    bool WorkerBusy() {
        std::lock_guard<std::mutex> lock(Sync().mutex);
        return Sync().busy;
    }
    // Moves the view a few cells on, still inside the layer, and hands the worker its job.
    bool AskForRender(int x, int y) {
        game_->map->SetViewCenter(x, y);
        if (Request().request.load() != 1) return false;
        const int flips = Sync().flips.load();
        for (int i = 0; i < 3; ++i) {
            game_->DrawGround(&screen_);
            std::lock_guard<std::mutex> lock(Sync().mutex);
            if (Sync().jobPosted || Sync().busy || Sync().flips.load() != flips) return true;
        }
        return false;
    }

    HeroData hero_;
    std::unique_ptr<WinGame> game_;
    WCanvas screen_{992, 728};
};

}  // namespace

TEST_F(GroundLayerScreen, WorkerRendersFlipsAndNeverShowsAStaleRender) {
    ASSERT_NE(game_->groundSync, nullptr);
    // The first frame renders at once.
    game_->DrawGround(&screen_);
    EXPECT_EQ(Sync().synchronous.load(), 1);
    EXPECT_EQ(Request().request.load(), 0);
    EXPECT_EQ(Request().originX.load(), game_->map->viewTileX - 10);
    EXPECT_EQ(Request().originY.load(), game_->map->viewTileY);

    // Request: the view moves far enough on; the worker renders and flips.
    ASSERT_TRUE(AskForRender(41, 25));
    ASSERT_TRUE(Eventually([&] { return Sync().flips.load() == 1; }));
    EXPECT_EQ(Request().request.load(), 0);
    EXPECT_EQ(Request().originX.load(), game_->map->viewTileX - 10);
    {
        std::lock_guard<std::mutex> lock(Sync().mutex);
        EXPECT_EQ(game_->currentGroundCanvas, 1);
        EXPECT_EQ(game_->groundCanvas[1]->originX, game_->map->viewTileX - 10);
    }
    game_->DrawGround(&screen_);  // takes the preloads

    // A jump during a render: the synchronous render wins; the worker's, wherever it
    // was, never flips after it.
    for (int round = 0; round < 12; ++round) {
        game_->map->SetViewCenter(33, 25);
        game_->RedrawGroundNow(false);
        if (!AskForRender(41, 25)) continue;
        game_->map->SetViewCenter(45 + round, 30);  // the jump
        game_->RedrawGroundNow(false);
        const int flips = Sync().flips.load();
        const int ox = Request().originX.load();
        EXPECT_EQ(ox, game_->map->viewTileX - 10);
        EXPECT_EQ(Request().originY.load(), game_->map->viewTileY);
        EXPECT_EQ(Request().request.load(), 0);
        EXPECT_TRUE(WorkerIdle());
        for (int i = 0; i < 2000; ++i) std::this_thread::yield();
        EXPECT_EQ(Sync().flips.load(), flips);
        EXPECT_EQ(Request().originX.load(), ox);
    }
    EXPECT_GE(Sync().synchronous.load(), 13);
}

TEST_F(GroundLayerScreen, AMapLoadStopsTheRenderFirstAndTheNextFrameRendersTheNewMap) {
    game_->DrawGround(&screen_);
    int baseX = 33, baseY = 25;
    for (int round = 0; round < 6; ++round) {
        AskForRender(baseX + 8, baseY);
        // What the map change does before the layers change.
        StopWorldWorkers();
        EXPECT_TRUE(WorkerIdle());
        EXPECT_EQ(Request().request.load(), 2);
        const int flips = Sync().flips.load();
        ASSERT_TRUE(game_->map->Load(round % 2 == 0 ? "map/0002" : "map/0100"));
        game_->map->SetViewCenter(20, 20);
        EXPECT_EQ(Request().request.load(), 2);  // no render is asked for on the changing map
        const int before = Sync().synchronous.load();
        game_->DrawGround(&screen_);
        EXPECT_EQ(Sync().synchronous.load(), before + 1);
        EXPECT_EQ(Sync().flips.load(), flips);
        EXPECT_EQ(Request().request.load(), 0);
        EXPECT_EQ(Request().originX.load(), game_->map->viewTileX - 10);
        baseX = baseY = 20;
    }
}

TEST_F(GroundLayerScreen, StoppingDuringARenderJoinsTheWorker) {
    game_->DrawGround(&screen_);
    ASSERT_TRUE(AskForRender(41, 25));
    game_->StopWorkers();
    EXPECT_EQ(game_->WorkerCount(), 0u);
    EXPECT_FALSE(WorkerBusy());
    // Stopped, the worker no longer answers a map change.
    StopWorldWorkers();
    EXPECT_NE(Request().request.load(), 2);
}

TEST_F(GroundLayerScreen, NoDrawDrawsTheDiamondsDirectlyWhereTheLayerWouldShowThem) {
    WCanvas layered(992, 728);
    game_->DrawGround(&layered);
    game_->map->ground.noDraw = 1;
    WCanvas direct(992, 728);
    const int renders = Sync().synchronous.load();
    game_->DrawGround(&direct);
    game_->map->SetViewCenter(41, 25);
    game_->DrawGround(&direct);
    game_->map->SetViewCenter(33, 25);
    game_->DrawGround(&direct);
    EXPECT_EQ(Sync().synchronous.load(), renders);
    EXPECT_EQ(Request().request.load(), 0);
    // The view's pixels agree except where the water moves between frames.
    const uint16_t* l = layered.Pixels();
    const uint16_t* d = direct.Pixels();
    size_t same = 0, total = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x, ++total) same += l[y * 992 + x] == d[y * 992 + x];
    EXPECT_GT(same, total * 8 / 10);
}

TEST_F(GroundLayerScreen, NoDrawLaysThePersonsLowEffectsOnTheGroundNineStepsLate) {
    game_->map->ground.noDraw = 1;
    Person* p = TakeFreePersonSlot();
    ASSERT_NE(p, nullptr);
    p->id = 300;
    p->iFlag = kPersonOther;
    p->magic[0] = AcquirePerformAnimation(829046);
    ASSERT_NE(PerformAnimation(p->magic[0]), nullptr);
    p->mcount[0] = 1;
    p->mflag[0] = 2;
    int px = 0, py = 0;
    PersonFigurePoint(*p, &px, &py);
    auto drawn = [&](int layer, int clock, int32_t id, int32_t kind) {
        p->effectLayer[0] = layer;
        p->effectClock[0] = clock;
        p->id = id;
        p->iFlag = kind;
        WCanvas canvas(992, 728);
        game_->DrawGround(&canvas);
        std::vector<uint16_t> around;
        for (int y = py - 40; y < py + 40; ++y)
            for (int x = px - 40; x < px + 40; ++x) around.push_back(canvas.GetPixel(x, y));
        return around;
    };
    const std::vector<uint16_t> bare = drawn(0, 8, 300, kPersonOther);
    struct Case {
        int layer, clock;
        int32_t id, kind;
        bool shows;
    } cases[] = {
        {0, 9, 300, kPersonOther, true},       {1, 12, 300, kPersonOther, true},
        {2, 12, 300, kPersonOther, false},     {0, 12, -1, kPersonOther, false},
        {0, 12, 300, kPersonGroundItem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.clock << " " << c.id << " " << c.kind);
        const std::vector<uint16_t> now = drawn(c.layer, c.clock, c.id, c.kind);
        size_t differing = 0;
        for (size_t i = 0; i < now.size(); ++i) differing += now[i] != bare[i];
        if (c.shows) {
            EXPECT_GT(differing, 20u);
        } else {
            EXPECT_EQ(differing, 0u);
        }
    }
    p->id = -1;
    ClearPersonTable();
}

TEST_F(GroundLayerScreen, EveryDrawOfTheGroundIsAPassOfTheOverlays) {
    // Tile 4 has no overlay files: its codes show the fallback animation.
    auto grey = [](int variant) { return variant << 10 | 3 << 5 | 3; };
    TcaAnimation water;
    ASSERT_EQ(water.Load("surface/03/13.tca"), 0);
    GroundTiles& tiles = *game_->groundTiles;
    tiles.SetOverlayBudget(1);  // every load frees all the overlays not drawn in its pass
    for (int noDraw : {0, 1}) {
        SCOPED_TRACE(noDraw != 0 ? "direct" : "layered");
        game_->map->ground.noDraw = static_cast<uint8_t>(noDraw);
        const int32_t before = grey(20 + noDraw);
        tiles.AgeOverlays();
        ASSERT_NE(tiles.NextOverlayFrame(before), nullptr);
        const size_t greyBytes = tiles.OverlayBytes();  // the rest went
        WCanvas canvas(992, 728);
        game_->DrawGround(&canvas);
        // The town's water took the overlay's place: drawn again, it loads again.
        const size_t drawn = tiles.OverlayBytes();
        EXPECT_GT(drawn, 0u);
        EXPECT_EQ(drawn % water.Bytes(), 0u);
        ASSERT_NE(tiles.NextOverlayFrame(before), nullptr);
        EXPECT_EQ(tiles.OverlayBytes(), drawn + greyBytes);
    }
}

TEST_F(GroundLayerScreen, SampleTownGroundPicture) {
    game_->DrawGround(&screen_);
    WCanvas& layer = *game_->groundCanvas[game_->currentGroundCanvas]->canvas;
    const std::string path = ShotPath("ground_town_layer.bmp");
    ASSERT_TRUE(layer.SaveBMP(path.c_str()));
    ASSERT_TRUE(screen_.SaveBMP(ShotPath("ground_town_view.bmp").c_str(), true));
    // Grass, flagstones, the road and the water all show, and the flat objects' colours.
    size_t green = 0, blue = 0, grey = 0, pink = 0;
    const uint16_t* px = layer.Pixels();
    for (size_t k = 0; k < size_t{GroundCanvas::kWidth} * GroundCanvas::kHeight; ++k) {
        const int r = (px[k] >> 11) << 3, g = ((px[k] >> 5) & 63) << 2, b = (px[k] & 31) << 3;
        green += g > r + 40 && g > b + 40;
        blue += b > r + 60 && b > g;
        grey += std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 100;
        pink += r > 180 && b > 100 && g < 140;
    }
    EXPECT_GT(green, 100000u);
    EXPECT_GT(blue, 5000u);
    EXPECT_GT(grey, 5000u);
    EXPECT_GT(pink, 4u);
}
