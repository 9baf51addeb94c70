// The dak map: its fixed hit rectangles, the line a place click sends (the server's
// prefix, cleaned of line ends, then the place) and the own-place mark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/globals.h"
#include "engine/wcanvas.h"
#include "core/appsound.h"
#include "game/dakmap.h"
#include "model/herodata.h"
#include "support/panelrequestsfake.h"
#include "support/sentlines.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "engine/wobject.h"

namespace {

std::string Gbk(const char* text) { return text; }

// A place click plays its sound through the game screen's settings; the map opens for a
// hero only.
class DakMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
    }
    void TearDown() override { g_HeroData = nullptr; }
    HeroData hero_;
};

}  // namespace

TEST_F(DakMapTest, HitRectanglesPickThePlaces) {
    struct Case {
        int x, y, place;
    } cases[] = {
        {400, 460, 0},   // 唐门
        {382, 441, 0},   // inclusive corners
        {467, 548, 0},
        {150, 350, -1},  // beside place 7's second rectangle; its third holds nothing
        {100, 300, 7},
        {590, 210, 8},
        {37, 14, 15},
        {64, 441, 4},
        {0, 0, -1},
        {799, 599, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DakMapPlaceAt(c.x, c.y), c.place) << c.x << "," << c.y;
}

TEST_F(DakMapTest, APlaceClickSendsThePrefixAndTheName) {
    TestPanelContext context;
    DakMap dak(context.context);
    dak.OnServerData("transfer to ");
    EXPECT_TRUE(dak.IsVisible());
    EXPECT_EQ(dak.OnLButtonDown(0, MakePackedPoint(400, 460)), 1);
    ASSERT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(SentCommandLines()[0], Gbk("transfer to 唐门\r\n"));
    EXPECT_EQ(dak.selected, 0);
    EXPECT_TRUE(dak.IsVisible()) << "the map stays open";
    // A click on nothing sends nothing and is still taken.
    EXPECT_EQ(dak.OnLButtonDown(0, MakePackedPoint(150, 350)), 1);
    EXPECT_EQ(SentCommandLines().size(), 1u);
}

TEST_F(DakMapTest, WhileTheCastingBarShowsAPlaceClickIsTakenAndSendsNothing) {
    TestPanelContext context;
    DakMap dak(context.context);
    dak.OnServerData("transfer to ");
    context.panels.castingBar = true;
    EXPECT_EQ(dak.OnLButtonDown(0, MakePackedPoint(400, 460)), 1);
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_EQ(dak.selected, -1);
    context.panels.castingBar = false;
    dak.OnLButtonDown(0, MakePackedPoint(400, 460));
    EXPECT_EQ(SentCommandLines().size(), 1u);
}

TEST_F(DakMapTest, APrefixHoldingLineEndsIsCleanedAndCutToTwentyBytes) {
    TestPanelContext context;
    DakMap dak(context.context);
    dak.OnServerData("go\r\nquit\r\n to 0123456789abcdef");
    EXPECT_STREQ(dak.prefix, "goquit to 012345");
    dak.OnLButtonDown(0, MakePackedPoint(100, 300));
    ASSERT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(SentCommandLines()[0], Gbk("goquit to 012345桃花源\r\n"));
    // A longer text leaves a terminated field of twenty bytes.
    dak.OnServerData(std::string(20, 'a') + "bbbbb");
    EXPECT_EQ(std::strlen(dak.prefix), 20u);
}

TEST_F(DakMapTest, TheOwnPlaceFollowsTheHeroAndClosingForgetsThePrefix) {
    std::snprintf(hero_.country, sizeof hero_.country, "%s", "秦国人");
    TestPanelContext context;
    DakMap dak(context.context);
    dak.OnServerData("p ");
    EXPECT_EQ(dak.ownPlace, 12);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    dak.Draw(&canvas);
    EXPECT_EQ(dak.OnRButtonDown(0, 0), 1);
    EXPECT_FALSE(dak.IsVisible());
    EXPECT_STREQ(dak.prefix, "");
    EXPECT_EQ(dak.ownPlace, 0);
    // Without a hero the map opens with nothing to send.
    g_HeroData = nullptr;
    dak.OnServerData("p ");
    EXPECT_STREQ(dak.prefix, "");
}

TEST_F(DakMapTest, PointingAtAPlaceShowsItsNameAndLeavesTheCursorMode) {
    ScreenParts().Install();
    CursorState& cursor = ScreenParts().cursor;
    TestPanelContext context;
    DakMap dak(context.context);
    dak.OnServerData("p ");
    // A pending action of the pointer is given up; a held mode (3: an item on the pointer) stays.
    cursor.SetMode(CursorMode::kLinkHandStart);
    dak.OnMouseMove(0, MakePackedPoint(400, 460));
    EXPECT_NE(cursor.Mode(), CursorMode::kLinkHandStart);
    EXPECT_EQ(TooltipText(), Gbk("唐门"));
    EXPECT_EQ(TooltipY(), 429) << "beside the place's button";
    cursor.SetMode(CursorMode::kGive);
    dak.OnMouseMove(0, MakePackedPoint(100, 300));
    EXPECT_EQ(cursor.Mode(), CursorMode::kGive);
    EXPECT_EQ(TooltipText(), Gbk("桃花源"));
    EXPECT_EQ(dak.hover, 7);
    // Off every place the hint goes.
    dak.OnMouseMove(0, MakePackedPoint(150, 350));
    EXPECT_EQ(TooltipText(), "");
    EXPECT_EQ(dak.hover, -1);
}

TEST_F(DakMapTest, TheClosePictureShowsItsPointedAtFace) {
    ScreenParts().Install();
    ScopedCwd gameFolder(ZV_GAME_DIR);
    TestPanelContext context;
    DakMap dak(context.context);
    dak.OnServerData("p ");
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    dak.Draw(&canvas);
    // The close picture "menu/dak/close.tca": its frame edge, then its lit face.
    const int x = DakMap::kCloseX + 1, y = DakMap::kCloseY + 12;
    EXPECT_EQ(canvas.GetPixel(x, y), Rgb565(220, 180, 90));
    dak.OnMouseMove(0, MakePackedPoint(DakMap::kCloseX + 12, DakMap::kCloseY + 12));
    EXPECT_EQ(dak.closeHover, 1);
    dak.Draw(&canvas);
    EXPECT_EQ(canvas.GetPixel(x, y), Rgb565(230, 200, 120));
    // Its size is the picture's: a click inside closes the map.
    dak.OnLButtonDown(0, MakePackedPoint(DakMap::kCloseX + 20, DakMap::kCloseY + 20));
    EXPECT_FALSE(dak.IsVisible());
}
