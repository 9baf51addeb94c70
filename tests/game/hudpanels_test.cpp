// The HUD's status panels, the marquee, the banners and the status tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/colorcode.h"
#include "core/colortext.h"
#include "engine/walphapicture.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wfile.h"
#include "game/cursor.h"
#include "game/hudpanels.h"
#include "game/hudtips.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "platform/clock.h"
#include "support/keptpictures.h"
#include "support/tempdir.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"

namespace {

TEST(RankIcons, ValueIsWrittenInTwentySevensNinesThreesAndOnes) {
    struct Case {
        int value;
        int counts[4];
        int width;
    } cases[] = {{40, {1, 1, 1, 1}, 60}, {13, {0, 1, 1, 1}, 45}, {80, {2, 2, 2, 2}, 120},
                 {1, {0, 0, 0, 1}, 15},  {0, {0, 0, 0, 0}, 0},   {-4, {0, 0, 0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int counts[4];
        RankIconCounts(c.value, counts);
        EXPECT_EQ(std::vector<int>(counts, counts + 4), std::vector<int>(c.counts, c.counts + 4));
        EXPECT_EQ(RankIconsWidth(c.value), c.width);
    }
}

TEST(PanelValues, GaugesAndBarsNeverDivideByZero) {
    EXPECT_EQ(HudPanels::GaugeTargetAngle(50, 100), 180);
    EXPECT_EQ(HudPanels::GaugeTargetAngle(100, 100), 0);
    EXPECT_EQ(HudPanels::GaugeTargetAngle(0, 100), 360);
    EXPECT_EQ(HudPanels::GaugeTargetAngle(5, 0), -1);
    EXPECT_EQ(HudPanels::GaugeTargetAngle(101, 100), -1);
    EXPECT_EQ(HudPanels::GaugeTargetAngle(-1, 100), -1);
    EXPECT_EQ(HudPanels::CutWidth(80, 30, 60), 40);
    EXPECT_EQ(HudPanels::CutWidth(80, 30, 0), 80);
    EXPECT_EQ(HudPanels::CutWidth(80, 90, 60), 80);
    EXPECT_EQ(HudPanels::CutWidth(80, -5, 60), 0);
    // The shown angle climbs by 1 and falls by 4, never past its target.
    EXPECT_EQ(HudPanels::StepGaugeAngle(10, 180), 11);
    EXPECT_EQ(HudPanels::StepGaugeAngle(180, 10), 176);
    EXPECT_EQ(HudPanels::StepGaugeAngle(12, 10), 10);
    EXPECT_EQ(HudPanels::StepGaugeAngle(10, 10), 10);
}

TEST(PanelValues, TargetNameIsTitleDashOrCutCreatureName) {
    struct Case {
        const char* name;
        const char* title;
        int kind, cType;
        const char* shown;
    } cases[] = {
        {" ", "", 2, 0, "——"},
        {" hidden", "守卫队长", 2, 0, "守卫队长"},
        {"野狼(12级)", "", 2, 130, "野狼"},
        {"a(b)c(d)", "", 2, 132, "a(b)c"},
        {"玩家(一)", "", 2, 0, "玩家(一)"},    // a player keeps its name
        {"宝箱(开)", "", 3, 130, "宝箱(开)"},  // not a creature
        {"%s%n", "", 2, 0, "%s%n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Person p;
        std::strcpy(p.charname, c.name);
        std::strcpy(p.title, c.title);
        p.iFlag = c.kind;
        p.cType = static_cast<uint8_t>(c.cType);
        char out[40];
        HudPanels::TargetNameText(out, sizeof out, p);
        EXPECT_STREQ(out, c.shown);
    }
}

TEST(PanelValues, MapNameLineJoinsMapAndAreaAndCutsOnCharacters) {
    HeroData hero;
    hero.Reset();
    std::strcpy(hero.mapName, "长安城");
    GameMap map;
    std::strcpy(map.areaNames[2], "东市");
    std::strcpy(map.areaNames[19], "野外");
    Person own;
    own.x = 3, own.y = 4;
    map.SetAreaId(3, 4, 3);
    char line[64];
    HudPanels::MapNameText(line, sizeof line, hero, &map, &own);
    EXPECT_STREQ(line, "长安城:东市");
    map.SetAreaId(3, 4, 0);  // outside 1..20: the last name
    HudPanels::MapNameText(line, sizeof line, hero, &map, &own);
    EXPECT_STREQ(line, "长安城:野外");
    char small[9];
    HudPanels::MapNameText(small, sizeof small, hero, &map, &own);
    EXPECT_STREQ(small, "长安城:");  // 8 bytes: the next character would be split
}

// A screen over the sample game with a hero, its person and a canvas.
class HudPanelScreen : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
        canvas_ = std::make_unique<WCanvas>(992, 728);
        ASSERT_EQ(WFile::OpenDataFile("menu/pic.dat"), 0);
        ASSERT_EQ(WFile::OpenDataFile("menu/main.dat"), 0);
        panels_.Load();
        StateTypes().Clear();
        StateTypes().stateId[0] = 1001;
        StateTypes().stateId[1] = 1002;
        StateTypes().stateId[2] = 1003;
    }
    void TearDown() override {
        WFile::CloseDataFile("menu/main.dat");
        WFile::CloseDataFile("menu/pic.dat");
        StateTypes().Clear();
        g_HeroData = nullptr;
        ClearPersonTable();
    }
    void AddState(int type, int seconds, uint8_t top = 0) {
        PersonStateRecord& s = own_.states[own_.stateCount++];
        s = PersonStateRecord();
        s.typeIndex = type;
        s.seconds = seconds;
        s.topRow = top;
    }
    void DrawStates() { panels_.DrawHeroStates(canvas_.get(), 0, 0, own_, hero_, timeGetTime()); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{500000};
    HeroData hero_;
    Person own_;
    HudImages hud_;
    HudPanels panels_;
    std::unique_ptr<WCanvas> canvas_;
};

TEST_F(HudPanelScreen, StatesEndOnTheirClockAndBlinkInTheirLastSeconds) {
    AddState(0, 12);
    AddState(1, 5, 1);
    hero_.stateIndex = -1;
    DrawStates();
    ASSERT_EQ(own_.stateCount, 2);
    EXPECT_EQ(own_.states[0].endTime, 500000u + 12000u);
    EXPECT_EQ(own_.states[1].endTime, 500000u + 5000u);
    EXPECT_EQ(panels_.heroIconsDrawn, 2);
    // With the blink counter above 11 the 5-second icon hides, the 12-second one does not.
    panels_.blink = 12;
    DrawStates();
    EXPECT_EQ(panels_.heroIconsDrawn, 1);
    // Past its end a state goes; the same index is looked at again.
    clock_.Advance(5001);
    panels_.blink = 0;
    DrawStates();
    ASSERT_EQ(own_.stateCount, 1);
    EXPECT_EQ(own_.states[0].typeIndex, 0);
    clock_.Advance(7000);
    DrawStates();
    EXPECT_EQ(own_.stateCount, 0);
}

TEST_F(HudPanelScreen, CountedStateHasNoClockAndEndsAtZeroSeconds) {
    AddState(2, 3);
    hero_.stateIndex = 2;
    DrawStates();
    EXPECT_EQ(own_.states[0].endTime, 0u);
    clock_.Advance(60000);
    DrawStates();
    EXPECT_EQ(own_.stateCount, 1);
    own_.states[0].seconds = 0;
    DrawStates();
    EXPECT_EQ(own_.stateCount, 0);
    EXPECT_EQ(hero_.stateIndex, -1);
}

TEST_F(HudPanelScreen, BlinkCounterWrapsAfterTwentyThree) {
    for (int t = 0; t < 3; ++t) AddState(t, 100);
    hero_.stateIndex = -1;
    for (int i = 0; i < 8; ++i) DrawStates();
    EXPECT_EQ(panels_.blink, (8 * 3) % 24);
    DrawStates();
    EXPECT_EQ(panels_.blink, 3);
}

TEST_F(HudPanelScreen, PartyOfTwelveWithTheHeroInSlotThreeLaysOutElevenRows) {
    TeamRoster roster;
    for (int s = 0; s < 12; ++s) {
        roster.memberId[s] = 100 + s;
        roster.model[s] = 1 + s % 4;
        roster.gauge[s] = 50;
        roster.gaugeMax[s] = 100;
        roster.displayMode[s] = s % 2 == 0 || s == 3 ? 0 : 1;
        std::snprintf(roster.name[s], sizeof roster.name[s], "队员%d", s);
    }
    panels_.DrawParty(canvas_.get(), 0, 0, hud_, roster, 103);
    EXPECT_EQ(panels_.partyRowsDrawn, 8);  // rows 8 to 10 lie below the view
    // Round rows step their shown angle toward 360 - 50 * 360 / 100, below the view too.
    EXPECT_EQ(roster.targetAngle[0], 180);
    EXPECT_EQ(roster.shownAngle[0], 1);
    EXPECT_EQ(roster.targetAngle[10], 180);
    EXPECT_EQ(roster.shownAngle[10], 1);
    EXPECT_EQ(roster.targetAngle[1], 0);  // full rows keep theirs
    EXPECT_EQ(roster.shownAngle[3], 0);   // the hero's own slot is not drawn
    // A roster whose slot 2 is empty draws its first member only (the hero is slot 1).
    roster.memberId[2] = 0;
    panels_.DrawParty(canvas_.get(), 0, 0, hud_, roster, 101);
    EXPECT_EQ(panels_.partyRowsDrawn, 1);
    // The panel switch off: nothing.
    panels_.partySwitch = 0;
    panels_.DrawParty(canvas_.get(), 0, 0, hud_, roster, 101);
    EXPECT_EQ(panels_.partyRowsDrawn, 0);
}

// The party of 12 over a picture, frame after frame, against the same party with every row
// drawn (the view's bottom below the canvas): the view shows the same pixels, the canvas
// below the view does not hold the rows the view never shows.
TEST_F(HudPanelScreen, PartyRowsBelowTheViewAreLeftOutAndTheViewIsUnchanged) {
    hud_.LoadBars();
    struct Case {
        int members, gauge, petId;
        bool compact;
    } cases[] = {{12, 50, 0, true}, {12, 20, 0, false}, {12, 75, 7, false}, {9, 0, 0, true}, {10, 100, 3, true}, {2, 40, 0, true}};
    WBitmap behind;
    behind.Create(992, 728);
    for (int y = 0; y < 728; ++y)
        for (int x = 0; x < 992; ++x) behind.SetPixel(x, y, static_cast<uint16_t>(x * 517 + y * 2311));
    for (const Case& c : cases) {
        TeamRoster rosters[2];
        for (TeamRoster& roster : rosters)
            for (int s = 0; s < c.members; ++s) {
                roster.memberId[s] = 100 + s;
                roster.model[s] = 1 + s % 4;
                roster.profession[s] = 1 + s % 5;
                roster.gauge[s] = c.gauge, roster.gaugeMax[s] = 100;
                roster.petId[s] = c.petId, roster.petGauge[s] = 30, roster.petGaugeMax[s] = 60;
                roster.displayMode[s] = (s % 2 == 0) == c.compact ? 0 : 1;
                std::snprintf(roster.name[s], sizeof roster.name[s], "队员%d", s);
            }
        HudPanels all, inView;
        all.Load();
        inView.Load();
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(testing::Message() << c.members << " members, gauge " << c.gauge << ", frame " << frame);
            WCanvas view(992, 728), whole(992, 728);
            for (WCanvas* canvas : {&view, &whole}) {
                canvas->Clear(0);
                canvas->EndFrame();
            }
            inView.DrawParty(&view, 0, 0, hud_, rosters[0], 101);
            all.DrawParty(&whole, 0, 0, hud_, rosters[1], 101, 1 << 20);
            EXPECT_EQ(all.partyRowsDrawn, c.members - 1);
            EXPECT_EQ(inView.partyRowsDrawn, std::min(c.members - 1, 8));
            for (int s = 0; s < c.members; ++s) EXPECT_EQ(rosters[0].shownAngle[s], rosters[1].shownAngle[s]) << s;
            for (WCanvas* canvas : {&view, &whole}) {
                canvas->SetPos(0, 0)->Draw(&behind, kDrawNormal);
                canvas->EndFrame();
            }
            int differInView = 0, differBelow = 0, drawn = 0;
            for (int y = 0; y < 728; ++y)
                for (int x = 0; x < 200; ++x) {
                    const bool same = view.GetPixel(x, y) == whole.GetPixel(x, y);
                    (y < WCanvas::kViewHeight ? differInView : differBelow) += same ? 0 : 1;
                    drawn += y < WCanvas::kViewHeight && whole.GetPixel(x, y) != behind.GetPixel(x, y) ? 1 : 0;
                }
            EXPECT_EQ(differInView, 0);
            EXPECT_GT(drawn, 1000);
            EXPECT_EQ(differBelow > 0, c.members > 9);
        }
    }
}

// A member in view shows its states' icons on its row: the first person of the table with
// its number gives them, wherever in the table it lies; a member out of view shows none.
TEST_F(HudPanelScreen, PartyRowsShowTheStatesOfTheFirstPersonOfEachMemberInView) {
    TeamRoster roster;
    for (int s = 0; s < 4; ++s) {
        roster.memberId[s] = 101 + s;
        roster.model[s] = 1 + s;
        roster.gauge[s] = 50, roster.gaugeMax[s] = 100;
        roster.displayMode[s] = s % 2;
        std::snprintf(roster.name[s], sizeof roster.name[s], "队员%d", s);
    }
    auto place = [](int slot, int32_t realId, int states) {
        Person* p = PersonTable[slot] = new Person();
        p->id = 1000 + slot;
        p->real_id = realId;
        for (int k = 0; k < states; ++k) {
            PersonStateRecord& r = p->states[p->stateCount++];
            r = PersonStateRecord();
            r.typeIndex = k;
            r.seconds = 100;
        }
    };
    auto rowsShowingStates = [&]() {
        WCanvas canvas(992, 728);
        canvas.Clear(0);
        canvas.EndFrame();
        HudPanels panels;
        panels.Load();
        TeamRoster r = roster;
        panels.DrawParty(&canvas, 0, 0, hud_, r, 101);
        canvas.EndFrame();
        std::vector<uint16_t> pixels(canvas.Pixels(), canvas.Pixels() + 992 * 728);
        return pixels;
    };
    const std::vector<uint16_t> nobody = rowsShowingStates();
    const PartyRowLayout layout = LayoutPartyRows(roster, 101);
    ASSERT_EQ(layout.count, 3);
    // The top of each row's icons (states not on the top row: 33 + 19 under the row's y;
    // members 102..104 on rows 0..2).
    auto changedRows = [&](const std::vector<uint16_t>& pixels) {
        std::string rows;
        for (int row = 0; row < 3; ++row) {
            const int top = layout.rowY[row] + 52;
            bool differs = false;
            for (int y = top; y < top + 8; ++y)
                for (int x = 37; x < 37 + 18 * 4; ++x) differs |= pixels[y * 992 + x] != nobody[y * 992 + x];
            rows += differs ? '1' : '0';
        }
        return rows;
    };
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> persons;  // slot, member number, states
        const char* rows;
    } cases[] = {
        {"member 103 early in the table", {{5, 103, 2}}, "010"},
        {"member 104 at the table's end, 102 too", {{399, 104, 3}, {40, 102, 1}}, "101"},
        {"the first of two persons with one number", {{5, 103, 0}, {7, 103, 2}}, "000"},
        {"the first of two persons, the other way", {{5, 103, 2}, {7, 103, 0}}, "010"},
        {"a person gone from view (id -1)", {{5, 103, 2}}, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : c.persons) place(p[0], p[1], p[2]);
        if (std::string(c.name).find("gone") != std::string::npos) PersonTable[5]->id = -1;
        EXPECT_EQ(changedRows(rowsShowingStates()), c.rows);
        ClearPersonTable();
    }
}

// Bars cut to their rows' and pets' widths are kept from frame to frame: as gauges change
// between frames, the panels drawn on show what panels drawn afresh show.
TEST_F(HudPanelScreen, PartyAndPetBarsFollowTheirGaugesFrameAfterFrame) {
    hud_.LoadBars();
    TeamRoster roster;
    for (int s = 0; s < 6; ++s) {
        roster.memberId[s] = 100 + s;
        roster.model[s] = 1 + s % 4;
        roster.gaugeMax[s] = 100;
        roster.petId[s] = s % 2 == 0 ? 5 : 0;
        roster.petGaugeMax[s] = 80;
        roster.displayMode[s] = 1;
        std::snprintf(roster.name[s], sizeof roster.name[s], "队员%d", s);
    }
    hero_.petCount = 2;
    hero_.selectedPet = 0;
    hero_.pets[0].id = 71;
    hero_.pets[2].id = 73;
    int32_t petGauges[2][4] = {};
    const auto gauges = [&](int32_t id, int32_t g[4]) {
        if (id != 71 && id != 73) return false;
        std::copy(petGauges[id == 73], petGauges[id == 73] + 4, g);
        return true;
    };
    const auto draw = [&](HudPanels& panels, TeamRoster r) {
        WCanvas canvas(992, 728);
        canvas.Clear(0);
        canvas.EndFrame();
        panels.DrawParty(&canvas, 0, 0, hud_, r, 100);
        panels.DrawPetPanel(&canvas, 0, 0, hud_, hero_, gauges, false);
        canvas.EndFrame();
        return std::vector<uint16_t>(canvas.Pixels(), canvas.Pixels() + 992 * 728);
    };
    HudPanels kept;
    kept.Load();
    std::vector<uint16_t> first;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // Each row and pet its own width, all moving; frame 3 repeats frame 2.
        const int step = frame == 3 ? 2 : frame;
        for (int s = 0; s < 6; ++s) {
            roster.gauge[s] = (17 * s + 23 * step) % 101;
            roster.petGauge[s] = (11 * s + 29 * step) % 81;
        }
        for (int p = 0; p < 2; ++p) {
            petGauges[p][0] = (40 + 30 * p + 13 * step) % 100, petGauges[p][1] = 100;
            petGauges[p][2] = (10 + 45 * p + 7 * step) % 50, petGauges[p][3] = 50;
        }
        HudPanels fresh;
        fresh.Load();
        const std::vector<uint16_t> shown = draw(kept, roster);
        EXPECT_TRUE(shown == draw(fresh, roster));
        if (frame == 0) {
            first = shown;
        } else if (frame != 3) {
            EXPECT_FALSE(shown == first);
        }
    }
}

// The panels keep their names, level and map line from frame to frame: as they change
// between frames, the panels drawn on show what panels drawn afresh show, and what the
// glyphs drawn one by one show (text stamps off); a text with a colour escape is drawn plain.
TEST_F(HudPanelScreen, KeptNamesLevelAndMapLineFollowTheirTexts) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    hud_.LoadBars();
    TeamRoster roster;
    for (int s = 0; s < 4; ++s) {
        roster.memberId[s] = 100 + s;
        roster.gaugeMax[s] = 100;
        roster.displayMode[s] = 1;
    }
    const int widths[3] = {10, 20, 30};
    const char* names[] = {"青青", "长安城的剑客", "a\x1b[1;31mred", "青青"};
    const auto draw = [&](HudPanels& panels) {
        return PicturePixels(992, 728, [&](WCanvas& canvas) {
            TeamRoster r = roster;
            panels.DrawParty(&canvas, 0, 0, hud_, r, 100);
            panels.DrawHeroPanel(&canvas, 0, 0, hud_, hero_, &own_, widths, false);
            panels.DrawMapName(&canvas, 0, 0, hero_, nullptr, &own_, false);
        });
    };
    HudPanels kept;
    kept.Load();
    std::vector<std::vector<uint16_t>> pictures;
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const char* name = names[frame % 4];
        std::snprintf(hero_.name, sizeof hero_.name, "%s", name);
        std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s%d", name, frame);
        hero_.level = 9 + frame * 7;
        for (int s = 0; s < 4; ++s) std::snprintf(roster.name[s], sizeof roster.name[s], "%s%d", name, s + frame);
        ExpectKeptLikeFresh([&] { return draw(kept); },
                            [&] {
                                HudPanels fresh;
                                fresh.Load();
                                return draw(fresh);
                            },
                            pictures);
    }
}

// The rows and the hero panel note the portraits they were given: a member's model, the
// hero's clothes or mount changing between frames shows the new portrait the next frame, as
// panels drawing for the first time show it.
TEST_F(HudPanelScreen, KeptPortraitsFollowModelsClothesAndMount) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    hud_.LoadBars();
    TeamRoster roster;
    for (int s = 0; s < 4; ++s) {
        roster.memberId[s] = 100 + s;
        roster.model[s] = 1 + s;
        roster.gaugeMax[s] = 100;
        roster.displayMode[s] = s % 2;
    }
    const int widths[3] = {10, 20, 30};
    const auto draw = [&](HudPanels& panels) {
        return PicturePixels(992, 728, [&](WCanvas& canvas) {
            TeamRoster r = roster;
            panels.DrawParty(&canvas, 0, 0, hud_, r, 100);
            panels.DrawHeroPanel(&canvas, 0, 0, hud_, hero_, &own_, widths, false);
        });
    };
    struct Step {
        int32_t model1, model2, cloth, mount;
        bool isNew;
    } steps[] = {{2, 3, 10001, 0, true}, {2, 3, 10001, 0, false}, {4, 3, 10001, 0, true}, {4, 1, 10001, 0, true},
                 {4, 1, 10002, 0, true}, {4, 1, 10002, 3, true},  {2, 3, 10001, 0, false}};
    HudPanels kept;
    kept.Load();
    std::vector<std::vector<uint16_t>> pictures;
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        roster.model[1] = steps[k].model1;
        roster.model[2] = steps[k].model2;
        own_.cloth = steps[k].cloth;
        own_.mount = steps[k].mount;
        ExpectKeptLikeFresh([&] { return draw(kept); },
                            [&] {
                                HudPanels fresh;
                                fresh.Load();
                                return draw(fresh);
                            },
                            pictures, steps[k].isNew);
    }
}

// The map line is made again exactly when what it shows changes: the map's name, the hero
// walking into another area, the area's name rewritten, the map going and coming back.
TEST_F(HudPanelScreen, KeptMapLineFollowsMapAreaAndAreaName) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    GameMap map;
    std::strcpy(map.areaNames[2], "东市");
    std::strcpy(map.areaNames[4], "西市");
    std::strcpy(map.areaNames[19], "野外");
    map.SetAreaId(3, 4, 3);
    map.SetAreaId(5, 4, 5);
    own_.x = 3, own_.y = 4;
    std::strcpy(hero_.mapName, "长安城");
    bool withMap = true;
    const auto draw = [&](HudPanels& panels) {
        return PicturePixels(992, 728, [&](WCanvas& canvas) {
            panels.DrawMapName(&canvas, 0, 0, hero_, withMap ? &map : nullptr, &own_, false);
        });
    };
    struct Step {
        const char* mapName;
        int x;
        const char* area2;  // the name of the area at x 3
        bool withMap;
    };
    const Step steps[] = {{"长安城", 3, "东市", true},  {"洛阳", 3, "东市", true},   {"洛阳", 5, "东市", true},
                          {"洛阳", 3, "东市", true},    {"洛阳", 3, "南市", true},   {"洛阳", 3, "南市", false},
                          {"洛阳", 3, "南市", true},    {"洛阳", 7, "南市", true}};
    std::vector<std::vector<uint16_t>> pictures;
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        const Step& st = steps[k];
        std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", st.mapName);
        own_.x = st.x;
        std::snprintf(map.areaNames[2], sizeof map.areaNames[2], "%s", st.area2);
        withMap = st.withMap;
        // Steps 3 and 6 come back to a picture shown before.
        ExpectKeptLikeFresh([&] { return draw(panels_); },
                            [&] {
                                HudPanels fresh;
                                fresh.Load();
                                return draw(fresh);
                            },
                            pictures, k != 3 && k != 6);
    }
}

// The states' seconds, the counted state's stack and the hero's cell beside the map name
// are kept as texts: each frame that changes one (a second passing, a clock turning red
// under ten, the stack, either coordinate) shows the new value, as a panel drawing for the
// first time and the glyphs drawn one by one show it.
TEST_F(HudPanelScreen, KeptStateClocksStackAndCellFollowTheirValues) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    AddState(0, 30);
    AddState(1, 12, 1);
    AddState(2, 5);
    hero_.stateIndex = 2;
    hero_.vipFlag = 1;
    hero_.stateStack = 3;
    own_.end_x = 10, own_.end_y = 20;
    const auto draw = [&](HudPanels& panels) {
        return PicturePixels(992, 728, [&](WCanvas& canvas) {
            panels.DrawHeroStates(&canvas, 0, 0, own_, hero_, timeGetTime());
            panels.DrawMapName(&canvas, 0, 0, hero_, nullptr, &own_, true);
        });
    };
    struct Step {
        uint32_t advance;
        int32_t stack, cellX, cellY;
    };
    const Step steps[] = {{0, 3, 10, 20},   {1000, 3, 10, 20}, {0, 12, 10, 20}, {2000, 12, 10, 20},
                          {0, 12, 123, 20}, {0, 12, 123, 7},   {0, 0, 123, 7},  {1000, 7, 9, 7}};
    std::vector<std::vector<uint16_t>> pictures;
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        const Step& st = steps[k];
        clock_.Advance(st.advance);
        hero_.stateStack = st.stack;
        own_.end_x = st.cellX, own_.end_y = st.cellY;
        const int32_t blink = panels_.blink;
        ExpectKeptLikeFresh([&] { return draw(panels_); },
                            [&] {
                                HudPanels fresh;
                                fresh.Load();
                                fresh.blink = blink;
                                return draw(fresh);
                            },
                            pictures);
        EXPECT_EQ(own_.stateCount, 3);
    }
}

TEST_F(HudPanelScreen, HeroPanelGaugeFollowsHeroData) {
    hud_.LoadBars();
    panels_.heroPanelMode = 1;
    hero_.hp = 75;
    hero_.maxHp = 100;
    const int widths[3] = {10, 20, 30};
    panels_.StepHeroPanel(hud_, hero_);
    panels_.DrawHeroPanel(canvas_.get(), 0, 0, hud_, hero_, &own_, widths, false);
    EXPECT_EQ(panels_.heroTargetAngle, 90);
    EXPECT_EQ(panels_.heroShownAngle, 1);
    // Invalid values leave the gauge alone instead of dividing by zero.
    hero_.maxHp = 0;
    panels_.StepHeroPanel(hud_, hero_);
    panels_.DrawHeroPanel(canvas_.get(), 0, 0, hud_, hero_, &own_, widths, false);
    EXPECT_EQ(panels_.heroShownAngle, 1);
}

// The gauge steps and the repaint count move in the frame's step; two draws of a frame put
// the same pixels, mark the canvas changed alike and move nothing.
TEST_F(HudPanelScreen, HeroPanelDrawsTheSameTwiceAndItsGaugeStepsOncePerFrame) {
    hud_.LoadBars();
    panels_.heroPanelMode = 1;
    hero_.hp = 99;
    hero_.maxHp = 100;
    const int widths[3] = {10, 20, 30};
    std::vector<int32_t> angles;
    std::vector<int> changes;
    for (int frame = 0; frame < 8; ++frame) {
        // The gauge reaches its target (4 degrees) and stays; then the hero loses HP.
        if (frame == 6) hero_.hp = 98;
        panels_.StepHeroPanel(hud_, hero_);
        const int32_t angle = panels_.heroShownAngle, repaint = panels_.heroRepaint;
        std::vector<uint16_t> pictures[2];
        int flags[2] = {};
        for (int k = 0; k < 2; ++k) {
            WCanvas canvas(992, 728);
            canvas.UnChange();
            panels_.DrawHeroPanel(&canvas, 0, 0, hud_, hero_, &own_, widths, false);
            flags[k] = canvas.IsChanged() ? 1 : 0;
            pictures[k].assign(canvas.Pixels(), canvas.Pixels() + 992 * 728);
        }
        EXPECT_EQ(pictures[0], pictures[1]) << "frame " << frame;
        EXPECT_EQ(flags[0], flags[1]) << "frame " << frame;
        EXPECT_EQ(panels_.heroShownAngle, angle);
        EXPECT_EQ(panels_.heroRepaint, repaint);
        angles.push_back(angle);
        changes.push_back(flags[0]);
    }
    EXPECT_EQ(angles, (std::vector<int32_t>{1, 2, 3, 4, 4, 4, 5, 6}));
    // Changed while the gauge moves and on every sixth frame's repaint.
    EXPECT_EQ(changes, (std::vector<int>{1, 1, 1, 1, 0, 1, 1, 1}));
}

TEST(Marquee, TwentyBytesScrollOnePixelAFrameAndLeaveAtMinus140) {
    BroadcastMarquee m;
    m.Queue("01234567890123456789");
    m.Queue("second");
    EXPECT_TRUE(m.Running());
    EXPECT_EQ(m.Position(), BroadcastMarquee::kStripWidth);
    m.Draw(nullptr, 0, 0, nullptr);
    EXPECT_EQ(m.Position(), BroadcastMarquee::kStripWidth);  // drawing does not move it
    m.Step();
    EXPECT_EQ(m.Position(), BroadcastMarquee::kStripWidth - 1);
    int frames = 1;
    while (m.Front() != nullptr && *m.Front() != "second" && frames < 10000) {
        m.Step();
        ++frames;
    }
    // 20 x 7 + position < 0 first at -141: 420 + 141 frames.
    EXPECT_EQ(frames, BroadcastMarquee::kStripWidth + 141);
    EXPECT_EQ(m.Position(), BroadcastMarquee::kStripWidth);
    for (int i = 0; i < BroadcastMarquee::kStripWidth + 6 * 7 + 1; ++i) m.Step();
    EXPECT_FALSE(m.Running());
    EXPECT_EQ(m.Count(), 0u);
}

TEST(Marquee, FloodKeepsTheScrollingTextAndDropsTheOldestWaiting) {
    BroadcastMarquee m;
    for (int i = 0; i < 150; ++i) m.Queue(("text " + std::to_string(i)).c_str());
    EXPECT_EQ(m.Count(), BroadcastMarquee::kMaxTexts);
    EXPECT_EQ(*m.Front(), "text 0");
    m.Step();
    for (int i = 0; i < 2000 && m.Front() != nullptr && *m.Front() == "text 0"; ++i) m.Step();
    EXPECT_EQ(*m.Front(), "text 51");  // texts 1..50 were dropped while waiting
}

TEST(Marquee, ColourCodesChangeTheColourAndAreNotShownFormatsStayText) {
    BroadcastMarquee m;
    const std::string text = std::string("ab") + "\x1b[1;31m" + "c%s";
    m.Queue(text.c_str());
    m.Draw(nullptr, 0, 0, nullptr);
    const std::vector<uint16_t>& colours = m.LastColours();
    ASSERT_EQ(colours.size(), 5u);  // a, b, c, %, s: the code itself is no glyph
    EXPECT_EQ(colours[0], 0xFFFF);
    EXPECT_EQ(colours[1], 0xFFFF);
    EXPECT_NE(colours[2], 0xFFFF);
    EXPECT_EQ(colours[3], colours[2]);
    EXPECT_EQ(*m.Front(), text);
}

// The strip as the marquee first rendered it: cleared each frame, every glyph whose pen
// lies left of the strip's end drawn at its pen, the key colour left transparent.
void ReferenceStrip(WAlphaBitmap& strip, const std::string& text, int position, WFont* font) {
    strip.Create(BroadcastMarquee::kStripWidth, BroadcastMarquee::kStripHeight);
    strip.Clear(BroadcastMarquee::kKeyColour);
    uint32_t colour = 0xFFFFFF;
    int pen = position;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == kEsc) {
            i += static_cast<size_t>(ParseColorCode(text.c_str() + i, 0xFFFFFF, &colour)) + 1;
            continue;
        }
        char glyph[3] = {text[i], 0, 0};
        size_t n = 1;
        if (static_cast<uint8_t>(text[i]) >= 0x80 && i + 1 < text.size()) glyph[1] = text[i + 1], n = 2;
        i += n;
        const uint16_t c = static_cast<uint16_t>(((colour >> 8) & 0xF800) | ((colour >> 5) & 0x07E0) | ((colour >> 3) & 0x1F));
        pen += pen < BroadcastMarquee::kStripWidth ? font->Draw(&strip, pen, 0, glyph, c, kDrawText)
                                                   : font->CharAdvance(n == 2 ? 0x100 : 0x20);
    }
    for (int p = 0; p < BroadcastMarquee::kStripWidth * BroadcastMarquee::kStripHeight; ++p)
        strip.Alpha()[p] = strip.Pixels()[p] == BroadcastMarquee::kKeyColour ? 0 : 255;
}

TEST(Marquee, EveryFrameOfTheStripIsTheOneRenderedGlyphByGlyph) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    WFont* font = fonts.Get(kAppFontDefault);
    WFont* other = fonts.Get(kAppFont18Bold);
    const std::string mixed = "【系统】今晚八点\x1b[1;32m城外wij有怪物攻城！\x1b[2;37;0m MMM ji(…)";
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "\x1bR长安\x1bGquick ";
    BroadcastMarquee m;
    // The same text twice: the second pass starts again at the right edge.
    for (const std::string& t : {mixed, mixed, longText, std::string("x")}) m.Queue(t.c_str());
    WCanvas canvas(600, 40);
    int frames = 0, skipped = 0, pass = 0, lastPosition = 0, inked = 0;
    std::string last;
    while (m.Running() && frames < 20000) {
        if (*m.Front() != last || m.Position() > lastPosition) ++pass, last = *m.Front();
        lastPosition = m.Position();
        // Frames moved on without drawing, and a change of face during the long text.
        if (++frames % 97 == 5) {
            for (int k = 0; k < 40 && m.Running(); ++k) m.Step();
            skipped += 40;
            continue;
        }
        WFont* face = pass == 3 && m.Position() < 0 && m.Position() > -300 ? other : font;
        const std::string shown = *m.Front();
        const int position = m.Position();
        m.Draw(&canvas, 0, 0, face);
        m.Step();
        WAlphaBitmap reference;
        ReferenceStrip(reference, shown, position, face);
        const WAlphaBitmap& strip = m.Strip();
        const size_t count = static_cast<size_t>(strip.GetW()) * strip.GetH();
        SCOPED_TRACE(testing::Message() << "pass " << pass << " position " << position);
        ASSERT_EQ(std::vector<uint16_t>(strip.Pixels(), strip.Pixels() + count),
                  std::vector<uint16_t>(reference.Pixels(), reference.Pixels() + count));
        ASSERT_EQ(std::vector<uint8_t>(strip.Alpha(), strip.Alpha() + count),
                  std::vector<uint8_t>(reference.Alpha(), reference.Alpha() + count));
        inked += std::count(strip.Alpha(), strip.Alpha() + count, 255) > 0 ? 1 : 0;
    }
    EXPECT_EQ(pass, 4);
    EXPECT_GT(inked, 3000);
    EXPECT_GT(frames, 3000);
    EXPECT_GT(skipped, 0);
}

// The marquee's pixels on a canvas, and the reference strip's drawn at the same place.
std::vector<uint16_t> CanvasPixels(WCanvas& canvas) {
    const uint16_t* p = canvas.Pixels();
    return std::vector<uint16_t>(p, p + static_cast<size_t>(canvas.GetW()) * canvas.GetH());
}

TEST(Marquee, TheCanvasShowsTheReferenceStripEveryFrameAndTwoDrawsAlike) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    WFont* font = fonts.Get(kAppFontDefault);
    BroadcastMarquee m;
    const std::string text = "【系统】今晚八点\x1b[1;32m城外wij有怪物攻城！\x1b[2;37;0m MMM ji(…) quick";
    m.Queue(text.c_str());
    m.Queue("x");
    // The strip lies partly off the canvas's left edge on some frames.
    const int xs[] = {60, -30};
    int frames = 0;
    while (m.Running() && frames < 2000) {
        const int x = xs[frames % 2], y = 9;
        const std::string shown = *m.Front();
        const int position = m.Position();
        WCanvas canvas(600, 40), again(600, 40), expected(600, 40);
        for (WCanvas* c : {&canvas, &again, &expected}) {
            c->Clear(0x1234);
            c->EndFrame();
        }
        m.Draw(&canvas, x, y, font);
        const uint64_t takes = m.RowTakes();
        // A second draw of the frame: the same pixels, nothing moved or taken again.
        m.Draw(&again, x, y, font);
        m.Draw(&again, x, y, font);
        EXPECT_EQ(m.Position(), position);
        EXPECT_EQ(m.RowTakes(), takes);
        WAlphaBitmap reference;
        ReferenceStrip(reference, shown, position, font);
        WAlphaPicture picture;
        picture.Take(reference);
        expected.SetPos(x, y)->Draw(&picture, kDrawNormal);
        SCOPED_TRACE(testing::Message() << "frame " << frames << " position " << position);
        const std::vector<uint16_t> drawn = CanvasPixels(canvas);
        ASSERT_EQ(drawn, CanvasPixels(expected));
        ASSERT_EQ(drawn, CanvasPixels(again));
        m.FrameStep();
        ++frames;
    }
    EXPECT_GT(frames, 800);
    // The row is taken when glyphs land or it moves along, not every frame.
    EXPECT_LT(m.RowTakes(), static_cast<uint64_t>(frames / 4));
}

TEST(Marquee, FrameStepsDrawANewTextAtTheRightEdgeFirstThenOnePixelAFrame) {
    BroadcastMarquee m;
    m.Queue("ab");
    std::vector<int> drawnAt;
    // Each frame: its step, then its drawing.
    for (int frame = 0; frame < 4; ++frame) {
        m.FrameStep();
        drawnAt.push_back(m.Position());
    }
    EXPECT_EQ(drawnAt, (std::vector<int>{420, 419, 418, 417}));
    // The last text leaves, a new one starts held at the edge again.
    while (m.Running()) m.FrameStep();
    m.Queue("cd");
    m.FrameStep();
    EXPECT_EQ(m.Position(), BroadcastMarquee::kStripWidth);
    m.FrameStep();
    EXPECT_EQ(m.Position(), BroadcastMarquee::kStripWidth - 1);
    // A cleared marquee holds nothing over.
    m.Clear();
    m.Queue("ef");
    m.Step();
    m.FrameStep();
    EXPECT_EQ(m.Position(), BroadcastMarquee::kStripWidth - 2);
}

BannerEntry Banner(const char* text, uint32_t at) {
    BannerEntry b = {1, 255, at, {}};
    std::strncpy(b.text, text, sizeof b.text - 1);
    return b;
}

TEST(Banners, TwoShowTheSecondWaitsAndTheFirstFadesOut) {
    TestClock clock(100000);
    std::vector<BannerEntry> list = {Banner("one", 100000), Banner("two", 100000), Banner("three", 100000)};
    BannerPictures pictures;
    list.insert(list.begin() + 1, BannerEntry{2, 0, 100000, "not a banner"});
    EXPECT_EQ(DrawBanners(nullptr, list, pictures, 0, 0, timeGetTime()), 2);
    clock.Advance(9999);
    EXPECT_EQ(DrawBanners(nullptr, list, pictures, 0, 0, timeGetTime()), 2);
    EXPECT_EQ(list[0].value, 255);
    // From ten seconds on the first fades by 2 a frame; the second's clock is held at now.
    clock.Advance(1);
    int frames = 0;
    while (std::string(list[0].text) == "one" && frames < 1000) {
        DrawBanners(nullptr, list, pictures, 0, 0, timeGetTime());
        clock.Advance(16);
        ++frames;
    }
    EXPECT_EQ(frames, 113);  // 255 - 2 x 113 falls below 30: the record goes
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[1].text, "two");
    EXPECT_EQ(list[1].value, 255);
    EXPECT_GT(list[1].arrival, 110000u);  // held at now while it was second
    // The third now shows as second.
    EXPECT_EQ(DrawBanners(nullptr, list, pictures, 0, 0, timeGetTime()), 2);
}

class StatusTooltip : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        hero_.hp = 80, hero_.maxHp = 120, hero_.mp = 30, hero_.maxMp = 60;
        hero_.experience = 500, hero_.experienceToNext = 900;
    }
    HeroData hero_;
    TooltipBox box_{nullptr, 0, 0, 800, 600};
    Cursor cursor_;
};

TEST_F(StatusTooltip, RegionsWriteTheirTexts) {
    StatusTooltipInput in;
    in.lifeBarWidth = 60;
    in.manaBarWidth = 60;
    in.rankValue = 13;
    in.petLife = 40, in.petMaxLife = 80;
    hero_.petCount = 1;
    hero_.selectedPet = 0;
    hero_.pets[0].id = 5;
    struct Case {
        int x, y, result;
        const char* text;
    } cases[] = {
        {100, 30, 1, "生命：80/120"}, {100, 45, 1, "法力：30/60"}, {400, 595, 1, "当前经验：500\n升级所需：900\n"},
        {92 + 45, 60, 1, "修为等级：13级"}, {92 + 46, 60, 0, ""}, {126 + 40, 41 + 5, 0, "生命百分比：50 %"},
        {126 + 40, 41 + 14, 0, "法力百分比：0 %"},  // a maximum of 0 shows 0, no divisor of 0
        {300, 300, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        box_.text[0] = 0;
        EXPECT_EQ(UpdateStatusTooltip(c.x, c.y, hero_, in, box_, &cursor_), c.result);
        EXPECT_STREQ(box_.text, c.text);
    }
}

}  // namespace

// The report's count follows the state pictures: a type's small and big pictures add their
// bytes, a changed state id trades its picture's bytes for the new one's, a cache that goes
// gives its bytes back, and a picture past the budget is refused.
TEST_F(HudPanelScreen, StateIconBytesFollowThePicturesAndStayWithinTheBudget) {
    const size_t before = StateIconBytes();
    {
        StateIconCache icons;
        const TcbImage* small = icons.Small(0);
        const TcbImage* big = icons.Big(0);
        ASSERT_NE(small, nullptr);
        ASSERT_NE(big, nullptr);
        EXPECT_GT(small->bufferLength, 0u);
        EXPECT_GT(big->bufferLength, small->bufferLength);  // 22 against 16 pixels a side
        const size_t both = small->bufferLength + big->bufferLength;
        EXPECT_EQ(StateIconBytes(), before + both);
        icons.Small(0);  // the same state: nothing read
        EXPECT_EQ(StateIconBytes(), before + both);
        StateTypes().stateId[0] = 77;  // no picture of its own: the default one
        const TcbImage* fallback = icons.Small(0);
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(StateIconBytes(), before + big->bufferLength + fallback->bufferLength);

        // A budget with no room for another picture: the next type draws none.
        SetStateIconBudget(StateIconBytes());
        EXPECT_EQ(icons.Small(1), nullptr);
        EXPECT_EQ(StateIconBytes(), before + big->bufferLength + fallback->bufferLength);
        SetStateIconBudget(kStateIconBudget);
    }
    EXPECT_EQ(StateIconBytes(), before);
}
