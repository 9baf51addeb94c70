// What the world map of the sample game shows with the hero: its pets and its party (in the
// second branding only the members standing on the shown map), the party member under
// the cursor, the markers the hero's data hides, the names shown while Alt is held and the
// region's label frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/globals.h"
#include "engine/wapp.h"
#include "engine/wcanvas.h"
#include "engine/wobject.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/panelrequestsfake.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

constexpr uint16_t kPetColour = Rgb565(240, 150, 200);   // "menu/main/map/pink.tcb"
constexpr uint16_t kMateColour = Rgb565(90, 200, 240);   // "menu/main/map/matepos.tcb"

class WorldMapMates : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentBranding(FirstBranding());
        SetKeyDown(VK_MENU, false);
        if (fonts_.Create(false)) g_AppFonts = &fonts_;
        hero_.Reset();
        hero_.mapNumber = 100;
        hero_.heroNumber = 1;
        g_HeroData = &hero_;
        CreateOwnPerson();
        OwnPerson->x = 33;
        OwnPerson->y = 25;
        OwnPerson->real_id = 1;
        // 小白 follows the hero: summoned on this map, its figure in view at (10, 40).
        hero_.PetSummoned(0x4e21, "小白");
        Person* pet = PersonTable[0] = new Person();
        pet->id = 0x4e21;
        pet->x = 10;
        pet->y = 40;
        // The hero leads; 阿强 stands in the town, 青云 in the field 南郊.
        roster_.memberId[0] = 1;
        roster_.memberId[1] = 2001;
        std::snprintf(roster_.name[1], sizeof roster_.name[1], "%s", "阿强");
        roster_.cellX[1] = 50;
        roster_.cellY[1] = 10;
        roster_.map[1] = 100;
        roster_.memberId[2] = 2002;
        std::snprintf(roster_.name[2], sizeof roster_.name[2], "%s", "青云");
        roster_.cellX[2] = 15;
        roster_.cellY[2] = 12;
        roster_.map[2] = 101;
        context_.panels.ownPlayer = 1;
    }
    void TearDown() override {
        ClearPersonTable();
        delete OwnPerson;
        OwnPerson = nullptr;
        g_HeroData = nullptr;
        g_AppFonts = nullptr;
        SetKeyDown(VK_MENU, false);
        SetCurrentBranding(FirstBranding());
    }
    // The map picture's pixel at a cell of the shown map.
    uint16_t At(int cx, int cy) {
        int x, y;
        w_.Geometry().CellToScreen(cx, cy, &x, &y);
        return canvas_.GetPixel(x, y);
    }
    void Draw() {
        w_.Draw(&canvas_);
        canvas_.EndFrame();
    }
    // Pixels of a white text in a box.
    int WhiteIn(int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += canvas_.GetPixel(x, y) == 0xFFFF ? 1 : 0;
        return n;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{20000};
    AppFonts fonts_;
    HeroData hero_;
    TestPanelContext context_;
    TeamRoster& roster_ = context_.panels.roster;
    WorldMapWnd w_{context_.context};
    WCanvas canvas_{WCanvas::kViewWidth, WCanvas::kViewHeight};
};

}  // namespace

TEST_F(WorldMapMates, TheHerosMapShowsItsPetsAndParty) {
    w_.Show(true);
    ASSERT_NE(w_.ShownSubMap(), nullptr);
    ASSERT_EQ(w_.ShownSubMap()->num, 100);
    Draw();
    EXPECT_EQ(At(10, 40), kPetColour) << "the pet at its figure's cell";
    EXPECT_EQ(At(50, 10), kMateColour) << "a member in the town";
    EXPECT_EQ(At(15, 12), kMateColour) << "the first program draws every member with a position";

    // A pet out of view has no cell; a pet left on another map is not here.
    PersonTable[0]->id = -1;
    Draw();
    EXPECT_NE(At(10, 40), kPetColour);
    PersonTable[0]->id = 0x4e21;
    hero_.pets[0].mapNumber = 101;
    Draw();
    EXPECT_NE(At(10, 40), kPetColour);
    hero_.pets[0].orderState = 2;  // following: where the hero is
    Draw();
    EXPECT_EQ(At(10, 40), kPetColour);

    // Another map than the hero's shows neither.
    ASSERT_TRUE(w_.ShowMap(101));
    Draw();
    EXPECT_NE(At(15, 12), kMateColour);
    EXPECT_TRUE(w_.PetsShown().empty());
    EXPECT_TRUE(w_.PartyShown().empty());
}

TEST_F(WorldMapMates, TheSecondProgramDrawsAMemberOnlyOnItsOwnMap) {
    SetCurrentBranding(SecondBranding());
    w_.Show(true);
    Draw();
    EXPECT_EQ(At(50, 10), kMateColour);
    EXPECT_NE(At(15, 12), kMateColour) << "青云 stands on 南郊";
    EXPECT_EQ(w_.PartyShown().size(), 1u);
}

TEST_F(WorldMapMates, TheCursorNamesThePartyMemberBeforeAMarker) {
    w_.Show(true);
    int x, y;
    w_.Geometry().CellToScreen(52, 12, &x, &y);
    w_.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_STREQ(w_.hoverText, "阿强");
    // The name shows beside the cursor.
    Draw();
    EXPECT_GT(WhiteIn(x + 20, y + 20, 40, 20), 0);
    // Held Alt shows the names on the map instead of the hover plate.
    SetKeyDown(VK_MENU, true);
    Draw();
    EXPECT_EQ(WhiteIn(x + 20, y + 20, 40, 20), 0);
    SetKeyDown(VK_MENU, false);
    // Four cells away: no member.
    w_.Geometry().CellToScreen(54, 14, &x, &y);
    w_.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_STRNE(w_.hoverText, "阿强");
}

TEST_F(WorldMapMates, TheHidingByteLeavesOutTheHerosMapMarkers) {
    w_.Show(true);
    // A marker away from the hero's own mark.
    int far = -1;
    for (int i = 0; i < w_.markerCount && far < 0; ++i)
        if (std::abs(w_.markers[i].x - 33) > 4 || std::abs(w_.markers[i].y - 25) > 4) far = i;
    ASSERT_GE(far, 0);
    const WorldMapMarker mk = w_.markers[far];
    Draw();
    const uint16_t shown = At(mk.x, mk.y);
    int x, y;
    w_.Geometry().CellToScreen(mk.x, mk.y, &x, &y);
    w_.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_STRNE(w_.hoverText, "");

    hero_.markersHidden = 1;
    Draw();
    const uint16_t hidden = At(mk.x, mk.y);
    EXPECT_NE(hidden, shown) << "no marker dot on the hero's map";
    w_.OnMouseMove(0, MakePackedPoint(x, y));
    EXPECT_STREQ(w_.hoverText, "") << "nor its name under the cursor";
    // The pets and the party stay.
    EXPECT_EQ(At(10, 40), kPetColour);

    // On a map the hero is not on, the markers show.
    ASSERT_TRUE(w_.ShowMap(101));
    ASSERT_GT(w_.markerCount, 0);
    EXPECT_FALSE(w_.MarkersHidden());
}

TEST_F(WorldMapMates, AltShowsTheNamesOfTheMarkersOfKindsOneToTen) {
    w_.Show(true);
    ASSERT_TRUE(w_.ShowMap(101));
    // 南郊's .pos: a gate of kind 0, 樵夫 of kind 1, 药农 of kind 4.
    int woodcutter = -1;
    for (int i = 0; i < w_.markerCount; ++i)
        if (std::strcmp(w_.markers[i].name, "樵夫") == 0) woodcutter = i;
    ASSERT_GE(woodcutter, 0);
    int x, y;
    w_.Geometry().CellToScreen(w_.markers[woodcutter].x, w_.markers[woodcutter].y, &x, &y);
    Draw();
    EXPECT_EQ(WhiteIn(x + 6, y - 10, 36, 20), 0) << "without Alt a kind-1 marker has no plate";
    SetKeyDown(VK_MENU, true);
    Draw();
    EXPECT_GT(WhiteIn(x + 6, y - 10, 36, 20), 0);
}

TEST_F(WorldMapMates, ARegionsNameStandsOnItsLabelFrame) {
    w_.Show(true);
    w_.OnKey(27, 0);  // back to the regions
    ASSERT_EQ(w_.mapView, 0);
    Draw();
    const WorldMapRegion& r = w_.files.regions[1];
    // Just left of the frame and on it, before and after pointing at the region.
    const int leftOf = canvas_.GetPixel(r.labelX - 1, r.labelY + 10);
    const int before = canvas_.GetPixel(r.labelX + 2, r.labelY + 10);
    w_.OnMouseMove(0, MakePackedPoint(560, 150));
    ASSERT_EQ(w_.hoverRegion, 1);
    Draw();
    EXPECT_EQ(canvas_.GetPixel(r.labelX - 1, r.labelY + 10), leftOf);
    EXPECT_NE(canvas_.GetPixel(r.labelX + 2, r.labelY + 10), before) << "the left piece at alpha 170";
    // "北疆": 4 bytes, 28 px of text: the left piece (6), three middle pieces (36), the
    // right piece (6), the name in white on them.
    const int right = r.labelX + 6 + 36;
    EXPECT_GT(WhiteIn(r.labelX + 6, r.labelY, 36, 20), 0);
    const uint16_t onRight = canvas_.GetPixel(right + 3, r.labelY + 10);
    const uint16_t pastRight = canvas_.GetPixel(right + 7, r.labelY + 10);
    w_.OnMouseMove(0, MakePackedPoint(5, 590));
    Draw();
    EXPECT_NE(canvas_.GetPixel(right + 3, r.labelY + 10), onRight) << "gone with the pointer";
    EXPECT_EQ(canvas_.GetPixel(right + 7, r.labelY + 10), pastRight);
}
