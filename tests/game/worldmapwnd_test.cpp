// The world map window on a 300 x 200 map: where the hero, the position marks and the
// markers stand, what the cursor points at, clicks that navigate, and the marker click
// that waits 500 ms for a second click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/appsound.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/gamechatlog.h"
#include "support/netfakes.h"
#include "support/panelrequestsfake.h"
#include "support/screenparts.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

class WorldMapWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        hero_.mapNumber = 7;
        g_HeroData = &hero_;
        const std::string dollop =
            "x=100,y=100,w=200,h=100,num=7,name=中原\r\n\r\nx=500,y=100,w=100,h=100,num=9,name=北疆\r\n";
        const std::string rects =
            "num=7 (300,200) (x=110,y=110,w=80,h=40) 南郊\r\nnum=8 (67,51) (x=200,y=110,w=80,h=40) 西岭\r\n\r\n"
            "num=9 (67,51) (x=510,y=110,w=80,h=40) 雪原\r\n";
        w_.files.ParseDollop(dollop.data(), dollop.size());
        w_.files.ParseSubMapRects(rects.data(), rects.size());
        // The map view of map 7 (the sample pictures are not needed for the geometry).
        w_.shown = 1;
        w_.mapView = 1;
        w_.selectedRegion = 0;
        w_.selectedSubMap = 0;
        w_.AddMarker(0, 200, 150, "西岭", "通往西岭");
        w_.AddMarker(4, 60, 60, "药农", "");
    }
    void TearDown() override { g_HeroData = nullptr; }

    int Click(int x, int y) { return w_.OnLButtonDown(1, MakePackedPoint(x, y)); }
    // The screen point of a cell of map 7.
    void At(int cx, int cy, int* x, int* y) { w_.Geometry().CellToScreen(cx, cy, x, y); }

    TestClock clock_{10000};
    HeroData hero_;
    TestPanelContext context_;
    WorldMap& nav_ = context_.panels.navigation;
    WorldMapWnd w_{context_.context};
    TestGameChatLog chat_;
};

}  // namespace

TEST_F(WorldMapWndTest, GeometryAndPlacementOnTheShownMap) {
    const MapViewGeometry g = w_.Geometry();
    EXPECT_EQ(g.w, 300);
    EXPECT_EQ(g.h, 200);
    EXPECT_EQ(g.t, 355);
    EXPECT_EQ(g.top, 122);
    int x, y;
    At(200, 150, &x, &y);  // the gate marker
    EXPECT_EQ(x, 533);
    EXPECT_EQ(y, 210);
    At(60, 60, &x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 370);
    // The hero's region: the one whose maps hold the hero's map.
    w_.SelectCurrentRegion();
    EXPECT_EQ(w_.heroRegion, 0);
    hero_.mapNumber = 9;
    w_.SelectCurrentRegion();
    EXPECT_EQ(w_.heroRegion, 1);
    // Drawing places them without reading outside the canvas.
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    w_.Draw(&canvas);
}

TEST_F(WorldMapWndTest, HoverFindsRegionsAndMarkersWithinThreeCells) {
    int x, y;
    // Near the people marker: its name.
    At(62, 58, &x, &y);
    w_.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_STREQ(w_.hoverText, "药农");
    EXPECT_LE(std::abs(w_.hoverX - 62), 1);
    EXPECT_LE(std::abs(w_.hoverY - 58), 1);
    // Near the gate: its extra text.
    At(203, 147, &x, &y);
    w_.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_STREQ(w_.hoverText, "通往西岭");
    // Four cells away: nothing.
    At(205, 150, &x, &y);
    w_.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_STREQ(w_.hoverText, "");
    // Off the picture: no cell.
    w_.OnMouseMove(0, MakePackedPoint(400, 50));
    EXPECT_EQ(w_.hoverX, -1);
    EXPECT_EQ(w_.hoverY, -1);

    // The region view: the first region whose rectangles hold the point.
    w_.mapView = 0;
    w_.OnMouseMove(0, MakePackedPoint(150, 150));
    EXPECT_EQ(w_.hoverRegion, 0);
    w_.OnMouseMove(0, MakePackedPoint(550, 150));
    EXPECT_EQ(w_.hoverRegion, 1);
    w_.OnMouseMove(0, MakePackedPoint(400, 150));
    EXPECT_EQ(w_.hoverRegion, -1);
}

TEST_F(WorldMapWndTest, AClickAwayFromMarkersNavigatesToTheCell) {
    ASSERT_EQ(Click(400, 300), 1);
    EXPECT_EQ(nav_.destMap, 7);
    EXPECT_EQ(nav_.destX, 150);
    EXPECT_EQ(nav_.destY, 100);
    EXPECT_EQ(context_.panels.walks, (std::vector<FakePanelRequests::Walk>{{7, 150, 100}}));
    // Off the picture nothing happens.
    nav_.destMap = -1;
    Click(400, 60);
    EXPECT_EQ(nav_.destMap, -1);
    // A running search is stopped instead.
    nav_.searchFlag.store(true);
    Click(400, 300);
    EXPECT_FALSE(nav_.searchFlag.load());
    EXPECT_EQ(nav_.destMap, -1);
}

// A click while the search runs stops it and says so, unless the built-in auto-fight
// runs: its walks keep quiet.
TEST_F(WorldMapWndTest, StoppingTheSearchShowsItsNoticeOnlyWithoutTheAutoFight) {
    struct Row {
        int autoFightSetting;
        uint8_t botRunning;
        const char* notice;
    };
    const Row rows[] = {
        {0, 0, "寻路中止"},
        {1, 0, "寻路中止"},
        {0, 1, "寻路中止"},
        {1, 1, ""},
    };
    Person hero;
    Person* const own = OwnPerson;
    OwnPerson = &hero;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.autoFightSetting << "/" << int{row.botRunning});
        HideNotice();
        g_ClientConfig.AutoFight = row.autoFightSetting;
        hero.botRunning = row.botRunning;
        nav_.destMap = 7;
        nav_.searchFlag.store(true);
        Click(400, 300);
        EXPECT_FALSE(nav_.searchFlag.load());
        EXPECT_EQ(nav_.destMap, -1);
        EXPECT_EQ(ShownNotice(), row.notice);
    }
    g_ClientConfig.AutoFight = 0;
    OwnPerson = own;
}

TEST_F(WorldMapWndTest, AMarkerClickWaitsFiveHundredMillisecondsBeforeWalking) {
    int x, y, cx, cy;
    At(201, 151, &x, &y);
    w_.Geometry().ScreenToCell(x, y, &cx, &cy);
    Click(x, y);
    EXPECT_EQ(nav_.destMap, -1) << "no walk yet";
    clock_.Advance(499);
    w_.Tick();
    EXPECT_EQ(nav_.destMap, -1);
    clock_.Advance(1);
    w_.Tick();
    EXPECT_EQ(nav_.destMap, 7);
    EXPECT_EQ(nav_.destX, cx) << "the cell under the first click";
    EXPECT_EQ(nav_.destY, cy);
    w_.Tick();
    EXPECT_EQ(context_.panels.walks.size(), 1u) << "the timer fires once";
}

TEST_F(WorldMapWndTest, ASecondMarkerClickShowsTheMapTheMarkerNames) {
    int x, y;
    At(200, 150, &x, &y);
    Click(x, y);
    clock_.Advance(5);
    Click(x, y);  // too soon to count as a second click: the timer starts again
    EXPECT_EQ(w_.selectedSubMap, 0);
    clock_.Advance(200);
    nav_.routeActive = true;
    Click(x, y);
    // The map named "西岭" has no picture here: the view could not change, but the walk
    // did not start and the route went.
    EXPECT_FALSE(w_.timers.Running(WorldMapWnd::kClickTimer));
    EXPECT_FALSE(nav_.routeActive);
    clock_.Advance(1000);
    w_.Tick();
    EXPECT_EQ(nav_.destMap, -1) << "a double click never walks";
}

TEST_F(WorldMapWndTest, KeysAndRightClicksStepBackOutOfTheViews) {
    w_.OnRButtonDown(0, 0);
    EXPECT_EQ(w_.mapView, 0);
    EXPECT_EQ(w_.zoomRegion, 0);
    w_.OnRButtonDown(0, 0);
    EXPECT_EQ(w_.zoomRegion, -1);
    EXPECT_TRUE(w_.IsVisible());
    w_.OnRButtonDown(0, 0);
    EXPECT_FALSE(w_.IsVisible());
    w_.OnChar('d');
    EXPECT_TRUE(w_.IsVisible());
    w_.OnKey(27, 0);
    EXPECT_FALSE(w_.IsVisible());
}

TEST_F(WorldMapWndTest, TipsMeasureTheirRunsAndUnrollLineByLine) {
    std::snprintf(w_.tips, sizeof w_.tips, "%s", "ab\n<#ff0000,0,cd#ef\n<#00ff00,1,xyz#");
    EXPECT_EQ(w_.MeasureTips(), 28) << "the second line: two runs of 14 px";
    std::snprintf(w_.tips, sizeof w_.tips, "%s", "ab\n<#ff0000,0,cd#ef\n<#00ff00,1,xyz#\n<#broken");
    EXPECT_EQ(w_.MeasureTips(), 56) << "a run without its commas is plain text";
    // Double-byte characters are walked whole: the line ends where it should.
    std::snprintf(w_.tips, sizeof w_.tips, "%s", "新手城\nab");
    EXPECT_EQ(w_.MeasureTips(), 42);
    w_.tipsLines = 4;
    w_.tipsShown = 1;
    w_.tipsExpanded = 1;
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    const int shown[] = {2, 3, 4, 4};
    for (int n : shown) {
        w_.Draw(&canvas);
        EXPECT_EQ(w_.tipsShown, n);
    }
    // The tips button folds it back to one line.
    Click(20, 20);
    EXPECT_EQ(w_.tipsExpanded, 0);
    for (int n : {3, 2, 1, 1}) {
        w_.Draw(&canvas);
        EXPECT_EQ(w_.tipsShown, n);
    }
}

TEST_F(WorldMapWndTest, AFortyFirstMapReusesTheFirstAreaGridEntry) {
    for (int r = 0; r < WorldMapFiles::kRegions; ++r) w_.files.subMaps[r].assign(2, WorldMapSubMap());
    for (int r = 0; r < WorldMapFiles::kRegions; ++r) {
        w_.LoadAreaGrid(r, 0);
        EXPECT_EQ(w_.shownGrid, r);
    }
    w_.LoadAreaGrid(5, 0);
    EXPECT_EQ(w_.shownGrid, 5) << "a cached map is found again";
    w_.LoadAreaGrid(0, 1);
    EXPECT_EQ(w_.shownGrid, 0);
    EXPECT_EQ(w_.grids[0].key, 1);
    EXPECT_EQ(w_.grids[1].key, 10);
}

TEST_F(WorldMapWndTest, AResetClosesItAndDropsTheRoute) {
    Click(400, 300);
    nav_.routeActive = true;
    int x, y;
    At(200, 150, &x, &y);
    Click(x, y);
    w_.ResetPath();
    EXPECT_FALSE(w_.IsVisible());
    EXPECT_FALSE(nav_.routeActive);
    EXPECT_FALSE(w_.timers.Running(WorldMapWnd::kClickTimer));
    EXPECT_EQ(w_.mapView, 0);
}

TEST_F(WorldMapWndTest, QueriedCoordinatesAreMarkedOrRefused) {
    // Typing in the X box, Enter moves on to Y; Enter there gives the keyboard back.
    Click(65, 528);
    EXPECT_EQ(w_.queryFocus, 0);
    for (char c : std::string("150\r")) w_.OnChar(static_cast<uint8_t>(c));
    EXPECT_EQ(w_.queryX, 150);
    EXPECT_EQ(w_.queryFocus, 1);
    for (char c : std::string("10x0\r")) w_.OnChar(static_cast<uint8_t>(c));
    EXPECT_EQ(w_.queryY, 100);
    EXPECT_EQ(w_.queryFocus, -1);
    EXPECT_TRUE(w_.IsVisible()) << "the letters typed into a box do not close the map";
    Click(170, 525);
    EXPECT_EQ(w_.queryPointX, 400);
    EXPECT_EQ(w_.queryPointY, 299);
    EXPECT_TRUE(ShownNotice().empty());

    Click(65, 528);
    w_.OnChar(8);
    w_.OnChar(8);
    w_.OnChar(8);
    for (char c : std::string("1000\r")) w_.OnChar(static_cast<uint8_t>(c));
    Click(170, 525);
    EXPECT_EQ(w_.queryPointX, -1);
    ASSERT_FALSE(ShownNotice().empty());
    EXPECT_EQ(ShownNotice(), "坐标超出范围！");
}

// The report's count of the area grids: a grid's bytes on its first map, none for a map
// found again or for a grid reused by another map, never past the window's budget, and all
// given back when the window goes.
TEST_F(WorldMapWndTest, AreaGridBytesFollowTheGridsAndGoWithTheWindow) {
    const size_t before = AreaGridBytes();
    {
        WorldMapWnd w{context_.context};
        for (int r = 0; r < WorldMapFiles::kRegions; ++r) w.files.subMaps[r].assign(2, WorldMapSubMap());
        w.LoadAreaGrid(0, 0);
        w.LoadAreaGrid(1, 0);
        EXPECT_EQ(AreaGridBytes(), before + 2 * AreaGridCache::kAreaBytes);
        w.LoadAreaGrid(0, 0);
        EXPECT_EQ(AreaGridBytes(), before + 2 * AreaGridCache::kAreaBytes);
        for (int r = 0; r < WorldMapFiles::kRegions; ++r) w.LoadAreaGrid(r, 1);
        EXPECT_EQ(AreaGridBytes(), before + WorldMapWnd::kGridBudget);
        EXPECT_EQ(WorldMapWnd::kGridBudget, WorldMapWnd::kGridCache * AreaGridCache::kAreaBytes);
    }
    EXPECT_EQ(AreaGridBytes(), before);
}
