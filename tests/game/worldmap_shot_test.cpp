// The world map, the dak map and the winter scene over the sample game, saved as pictures
// to look at: the region view, the map view of the town with the hero and a marker map,
// and a frame of snow with the sleigh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wsprite.h"
#include "game/dakmap.h"
#include "game/seasonal.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/panelrequestsfake.h"
#include "support/netfakes.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

class WorldMapShots : public ::testing::Test {
protected:
    void SetUp() override {
        fontsMade_ = fonts_.Create(false);
        if (fontsMade_) g_AppFonts = &fonts_;
        hero_.Reset();
        hero_.mapNumber = 100;
        std::snprintf(hero_.country, sizeof hero_.country, "%s", "楚国");
        g_HeroData = &hero_;
        CreateOwnPerson();
        OwnPerson->x = 33;
        OwnPerson->y = 25;
    }
    void TearDown() override {
        delete OwnPerson;
        OwnPerson = nullptr;
        g_HeroData = nullptr;
        g_AppFonts = nullptr;
    }
    void Save(WCanvas& canvas, const char* name) { ASSERT_TRUE(canvas.SaveBMP(ShotPath(name).c_str(), true)); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{20000};
    AppFonts fonts_;
    bool fontsMade_ = false;
    HeroData hero_;
};

}  // namespace

TEST_F(WorldMapShots, RegionAndMapViewsOfTheSampleGame) {
    TestPanelContext context;
    WorldMap& nav = context.panels.navigation;
    WorldMapWnd w(context.context);
    ASSERT_EQ(w.files.RegionCount(), 2);
    EXPECT_STREQ(w.files.regions[0].name, "中原");
    ASSERT_EQ(w.files.subMaps[0].size(), 4u);

    // Opening shows the hero's map.
    w.Show(true);
    ASSERT_TRUE(w.IsVisible());
    ASSERT_NE(w.ShownSubMap(), nullptr);
    EXPECT_EQ(w.ShownSubMap()->num, 100);
    EXPECT_EQ(w.heroRegion, 0);
    EXPECT_NE(w.tips[0], 0) << "the town has tips";
    EXPECT_EQ(w.markerCount, 4) << "the town's .pos";
    // The area under the cursor comes from the map's grid and names.
    int x, y;
    w.Geometry().CellToScreen(30, 20, &x, &y);
    w.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_EQ(w.hoverX >= 0, true);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    // The tips unroll a line a frame.
    for (int frame = 0; frame < 4; ++frame) {
        w.Draw(&canvas);
        canvas.EndFrame();
    }
    EXPECT_EQ(w.tipsShown, 3);
    Save(canvas, "worldmap_town.bmp");

    // Back to the regions, pointing at the second one.
    w.OnRButtonDown(0, 0);
    w.OnRButtonDown(0, 0);
    EXPECT_EQ(w.mapView, 0);
    w.OnMouseMove(0, MakePackedPoint(560, 150));
    EXPECT_EQ(w.hoverRegion, 1);
    w.Draw(&canvas);
    Save(canvas, "worldmap_regions.bmp");

    // A region click opens its main map; a marker double click follows a gate.
    w.OnLButtonDown(0, MakePackedPoint(600, 120));
    ASSERT_NE(w.ShownSubMap(), nullptr);
    EXPECT_EQ(w.ShownSubMap()->num, 401);
    ASSERT_TRUE(w.ShowMap(101));
    ASSERT_EQ(w.markerCount, 4);
    w.Geometry().CellToScreen(60, 25, &x, &y);
    w.OnLButtonDown(0, MakePackedPoint(x, y));
    clock_.Advance(120);
    w.OnLButtonDown(0, MakePackedPoint(x, y));
    ASSERT_NE(w.ShownSubMap(), nullptr);
    EXPECT_EQ(w.ShownSubMap()->num, 102) << "the gate names 西岭";
    w.Geometry().CellToScreen(3, 25, &x, &y);
    w.OnMouseMove(0, MakePackedPoint(x, y));
    // A click on the town walks the hero there through the navigation.
    ASSERT_TRUE(w.ShowMap(100));
    w.Geometry().CellToScreen(40, 30, &x, &y);
    w.OnLButtonDown(0, MakePackedPoint(x, y));
    EXPECT_EQ(nav.destMap, 100);
    w.Draw(&canvas);
    Save(canvas, "worldmap_town_flag.bmp");

    // The west gate's marker opens the field 南郊 beyond it; a click there sets out on the
    // route of region 1 from the town.
    w.Geometry().CellToScreen(0, 25, &x, &y);
    w.OnLButtonDown(0, MakePackedPoint(x, y));
    clock_.Advance(120);
    w.OnLButtonDown(0, MakePackedPoint(x, y));
    ASSERT_NE(w.ShownSubMap(), nullptr);
    ASSERT_EQ(w.ShownSubMap()->num, 101) << "the gate names 南郊";
    w.Geometry().CellToScreen(30, 20, &x, &y);
    w.OnLButtonDown(0, MakePackedPoint(x, y));
    EXPECT_EQ(nav.destMap, 101);
    ASSERT_TRUE(nav.routeActive);
    EXPECT_EQ(std::vector<int>(nav.routeList, nav.routeList + nav.routeCount), (std::vector<int>{100, 101}));
    w.Draw(&canvas);
    Save(canvas, "worldmap_field_flag.bmp");
}

TEST_F(WorldMapShots, DakMapOfTheSampleGame) {
    TestPanelContext context;
    DakMap dak(context.context);
    dak.OnServerData("dak ");
    EXPECT_EQ(dak.ownPlace, 3);
    dak.OnMouseMove(0, MakePackedPoint(400, 460));
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    dak.Draw(&canvas);
    Save(canvas, "dakmap.bmp");
}

TEST_F(WorldMapShots, WinterSceneOnMap104) {
    std::srand(104);
    ParticleEmitter emitters[6];
    const int setup[6][3] = {{360, 1, 2}, {30, 2, 0}, {160, 1, 2}, {60, 1, 2}, {18, 1, 2}, {36, 1, 2}};
    int flakes = 0;
    for (int i = 0; i < 6; ++i) {
        emitters[i].Init(setup[i][0], ParticleEmitter::kSnowMode);
        EXPECT_EQ(emitters[i].imageCount, 3);
        emitters[i].LoadImages(setup[i][1], setup[i][2]);
        emitters[i].Start();
        emitters[i].Spawn();
        flakes += static_cast<int>(emitters[i].particles.size());
        for (const Particle& p : emitters[i].particles) EXPECT_GT(p.frameCount, 0);
    }
    EXPECT_EQ(flakes, 51);
    DeerCarEffect sleigh;
    ASSERT_GT(sleigh.animations[0].frameCount, 0);
    clock_.Advance(DeerCarEffect::kIntervalMs);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    sleigh.Update();
    sleigh.Restart(true, 0);
    for (int frame = 0; frame < 120; ++frame) {
        clock_.Advance(16);
        DrawWinterScene(&canvas, 104, emitters, 6, &sleigh);
        canvas.SetPos(0, 0);
        canvas.Clear(Rgb565(30, 45, 80));
        canvas.EndFrame();
    }
    EXPECT_TRUE(sleigh.Flying());
    Save(canvas, "winter_104.bmp");
}

// Back from a map the region stays zoomed; a left click still opens a map: one of the
// zoomed region's maps under the pointer, else the main map of the region clicked.
TEST_F(WorldMapShots, LeftClicksWorkAfterGoingBackFromAMap) {
    TestPanelContext context;
    WorldMapWnd w_(context.context);
    w_.Show(true);
    ASSERT_EQ(w_.ShownSubMap()->num, 100);
    // Esc goes back to the regions with the town's region zoomed.
    w_.OnKey(27, 0);
    ASSERT_EQ(w_.mapView, 0);
    ASSERT_EQ(w_.zoomRegion, 0);
    // A left click on the other region opens its main map at once.
    w_.OnLButtonDown(0, MakePackedPoint(600, 200));
    ASSERT_NE(w_.ShownSubMap(), nullptr);
    EXPECT_EQ(w_.ShownSubMap()->num, 401);
    // Back again: a click on a map of the zoomed region opens that map.
    w_.OnKey(27, 0);
    ASSERT_EQ(w_.zoomRegion, 1);
    w_.OnLButtonDown(0, MakePackedPoint(620, 120));
    ASSERT_NE(w_.ShownSubMap(), nullptr);
    EXPECT_EQ(w_.ShownSubMap()->num, 402);
    // And "世界地图" then a click on the first region.
    w_.OnLButtonDown(0, MakePackedPoint(710, 570));
    ASSERT_EQ(w_.mapView, 0);
    w_.OnLButtonDown(0, MakePackedPoint(200, 340));
    ASSERT_NE(w_.ShownSubMap(), nullptr);
    EXPECT_EQ(w_.ShownSubMap()->num, 100);
}

TEST_F(WorldMapShots, TheRegionViewShowsOnlyTheHoveredRegionsIcon) {
    TestPanelContext context;
    WorldMapWnd w(context.context);
    ASSERT_EQ(w.files.RegionCount(), 2);
    w.Show(true);
    w.OnRButtonDown(0, 0);
    ASSERT_EQ(w.mapView, 0);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    auto draw = [&](int px, int py) {
        w.OnMouseMove(0, MakePackedPoint(px, py));
        w.Draw(&canvas);
        canvas.EndFrame();
        return std::vector<uint16_t>(canvas.Pixels(), canvas.Pixels() + WCanvas::kViewWidth * WCanvas::kViewHeight);
    };
    // Differing pixels in the 40 x 40 box at a region's icon position.
    auto changedAtIcon = [&](const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int region) {
        const WorldMapRegion& r = w.files.regions[region];
        int n = 0;
        for (int y = r.y; y < r.y + 40; ++y)
            for (int x = r.x; x < r.x + 40; ++x) {
                const size_t i = static_cast<size_t>(y) * WCanvas::kViewWidth + x;
                n += a[i] != b[i];
            }
        return n;
    };
    const std::vector<uint16_t> none = draw(2, 590);
    ASSERT_EQ(w.hoverRegion, -1);
    const std::vector<uint16_t> second = draw(560, 150);
    ASSERT_EQ(w.hoverRegion, 1);
    EXPECT_GT(changedAtIcon(none, second, 1), 20) << "the hovered region's icon appears";
    const std::vector<uint16_t> away = draw(2, 590);
    EXPECT_EQ(changedAtIcon(none, away, 1), 0) << "and goes with the pointer";
}

TEST_F(WorldMapShots, MarkersWearTheMinimapsMarkOfTheirKind) {
    TestPanelContext context;
    WorldMapWnd w(context.context);
    w.Show(true);
    ASSERT_NE(w.ShownSubMap(), nullptr);
    ASSERT_GT(w.markerCount, 0);
    TcbImage marks[2];
    WFile::OpenDataFile("menu/main.dat");
    marks[0].Load("menu/main/map/jmppos.tcb");
    marks[1].Load("menu/main/map/npcpos_1.tcb");
    WFile::CloseDataFile("menu/main.dat");
    ASSERT_TRUE(marks[0].IsLoaded());
    ASSERT_TRUE(marks[1].IsLoaded());
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    w.OnMouseMove(0, MakePackedPoint(2, 2));
    w.Draw(&canvas);
    canvas.EndFrame();
    int checked = 0, matched = 0;
    for (int i = 0; i < w.markerCount; ++i) {
        const WorldMapMarker& mk = w.markers[i];
        if (mk.kind < 0 || mk.kind > 11) continue;
        SCOPED_TRACE(mk.name);
        int px, py;
        w.Geometry().CellToScreen(mk.x, mk.y, &px, &py);
        const TcbImage& icon = marks[mk.kind == 0 ? 0 : 1];
        WBitmap want;
        want.Create(WCanvas::kViewWidth, WCanvas::kViewHeight);
        want.Clear(0);
        WSprite sprite = icon.sprite;
        want.DrawObject(&sprite, px - icon.width / 2, py - icon.height / 2, kDrawNormal);
        matched += canvas.Pixels()[py * WCanvas::kViewWidth + px] == want.Pixels()[py * WCanvas::kViewWidth + px];
        ++checked;
    }
    // A marker may lie under the hero's or another marker's plate; the others show their mark.
    EXPECT_GT(matched, 0);
    EXPECT_GE(matched * 2, checked + 1) << matched << " of " << checked;
}
