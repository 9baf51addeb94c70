// The HUD of the game screen: the minimap's point mapping, round mask, picture fallbacks and
// route line; the server notice's edge and visible lengths; the shortcut bar's two-phase
// cooldown overlay, item cooldown frames, greying and the clearing of unknown skills; the
// HUD buttons' callbacks (windows opened and closed through the table, cursor modes,
// pages, minimap steps) and the chat channel list.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appfonts.h"
#include "core/clientconfig.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "engine/wprim.h"
#include "game/bag.h"
#include "game/hudbuttons.h"
#include "game/inventorylinks.h"
#include "model/itemrecord.h"
#include "game/minimap.h"
#include "core/tcimage.h"
#include "engine/wfile.h"
#include "engine/wobject.h"
#include "model/teamroster.h"
#include "support/keptpictures.h"
#include "world/gamemap.h"
#include "game/shortcutbar.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "gamescreen/contextmenus.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/windowclasses.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "../game/worldscreen.h"
#include "world/person.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/npcfindwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/gmhelpwnd.h"

namespace {

// ---- minimap ----

TEST(MinimapPoints, CellsMapInsideTheMarginWithYUpward) {
    struct Case {
        int pw, ph, mapW, mapH, x, y, px, py;
    };
    const Case cases[] = {
        {300, 300, 100, 100, 0, 0, 50, 250},     // the map's origin is the picture's lower left
        {300, 300, 100, 100, 100, 100, 250, 50},  // its far corner the upper right
        {300, 300, 100, 100, 50, 25, 150, 200},
        {260, 260, 67, 51, 33, 25, 128, 131},     // fractional scales are cut, not rounded
        {160, 160, 10, 10, 5, 5, 80, 80},
        {300, 300, 0, 0, 7, 9, 50, 50},           // a map without cells divides by nothing
    };
    for (const Case& c : cases) {
        const MinimapPoint p = MinimapCellPoint(c.pw, c.ph, c.mapW, c.mapH, c.x, c.y);
        EXPECT_EQ(p.x, c.px) << c.pw << " " << c.mapW << " cell " << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.py) << c.ph << " " << c.mapH << " cell " << c.x << "," << c.y;
    }
}

TEST(MinimapNotice, VisibleLengthSkipsColourSequences) {
    struct Case {
        const char* text;
        int length;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\x1b[1;33mab", 2},
        {"\x1b[2;37;0mx", 1},
        {"\x1b[31mxy", 2},
        {"\x1bYab", 2},
        {"\x1b]z", 1},
        {"ab\ncd", 2},                     // the first line only
        {"\xd6\xd0\xce\xc4", 4},           // two GBK characters are four 7-pixel cells
        {"a\x1b[1;3", 4},                  // unfinished: ESC "[" alone, then three characters
        {"\x1b", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VisibleTextLength(c.text), c.length) << c.text;
}

TEST(MinimapNotice, RightEdgeFollowsTheMinimap) {
    EXPECT_EQ(ServerNoticeRight(true, 300), 470);
    EXPECT_EQ(ServerNoticeRight(true, 100), 610);  // at least the 160-pixel square's room
    EXPECT_EQ(ServerNoticeRight(false, 300), 610);
}

TEST(MinimapNotice, LinesAreCutOnCharacterBoundaries) {
    char out[5];
    // "a" and two GBK characters: the second does not fit whole into 4 bytes.
    EXPECT_EQ(CopyLine(out, sizeof out, "a\xd6\xd0\xce\xc4", 5), 3u);
    EXPECT_STREQ(out, "a\xd6\xd0");
    EXPECT_EQ(CopyLine(out, sizeof out, "ab\xd6\xd0", 3), 2u);  // the count cuts a character
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(CopyLine(out, sizeof out, "%s%n", 4), 4u);       // a text, never a format
    EXPECT_STREQ(out, "%s%n");
}

class MinimapPictures : public ::testing::Test {
protected:
    ScopedCwd cwd_{ZV_GAME_DIR};
};

TEST_F(MinimapPictures, MaskIsRoundAndCutsTheComposedPicture) {
    Minimap mini;
    char fail[64] = {};
    EXPECT_FALSE(mini.LoadFor(77, fail, sizeof fail));  // no pack: the plain square
    EXPECT_STREQ(fail, "打开map/0077/0077地图出错");
    EXPECT_EQ(mini.PictureWidth(), Minimap::kFallbackSize);
    mini.SetMask(nullptr);
    const int w = mini.MaskWidth(), h = mini.MaskHeight();
    ASSERT_GT(w, 0);
    EXPECT_EQ(mini.MaskAlpha(w / 2, h / 2), 255);
    EXPECT_EQ(mini.MaskAlpha(0, 0), 0);
    EXPECT_EQ(mini.MaskAlpha(w - 1, h - 1), 0);
    EXPECT_EQ(mini.MaskAlpha(w / 2, 1), 255);  // the circle reaches the edges' middles
    EXPECT_EQ(mini.MaskAlpha(-1, h / 2), 0);

    MinimapMarks marks;
    marks.heroX = 5;
    marks.heroY = 5;
    mini.Compose(10, 10, marks);
    EXPECT_EQ(mini.HeroPoint(), (MinimapPoint{80, 80}));
    EXPECT_EQ(mini.Centre(), (MinimapPoint{w / 2 - 80, h / 2 - 80}));
    const WAlphaBitmap& round = mini.Composed();
    ASSERT_EQ(round.GetW(), w);
    EXPECT_EQ(round.GetPixel(w / 2, h / 2), Minimap::kFallbackColour);
    EXPECT_EQ(round.Alpha()[0], 0);
    EXPECT_EQ(round.Alpha()[static_cast<size_t>(h / 2) * w + w / 2], 255);
}

TEST_F(MinimapPictures, AMaskPictureGivesItsAlpha) {
    WAlphaBitmap mask;
    ASSERT_TRUE(mask.Create(20, 10));
    mask.ClearAlpha(0);
    mask.Alpha()[5 * 20 + 3] = 77;
    Minimap mini;
    mini.SetMask(&mask);
    EXPECT_EQ(mini.MaskWidth(), 20);
    EXPECT_EQ(mini.MaskHeight(), 10);
    EXPECT_EQ(mini.MaskAlpha(3, 5), 77);
    EXPECT_EQ(mini.MaskAlpha(4, 5), 0);
}

TEST_F(MinimapPictures, PackPictureThenBmpThenFallback) {
    Minimap mini;
    EXPECT_TRUE(mini.LoadFor(100));  // the town's TCB in "map/0100.dat"
    EXPECT_TRUE(mini.FromPicture());
    EXPECT_EQ(mini.PictureWidth(), 300);
    EXPECT_TRUE(mini.LoadFor(2));   // only a BMP
    EXPECT_FALSE(mini.FromPicture());
    EXPECT_EQ(mini.PictureWidth(), 160);
    EXPECT_FALSE(mini.LoadFor(4));  // nothing: the square
    EXPECT_EQ(mini.PictureWidth(), 160);
    EXPECT_EQ(mini.MapNumber(), 4);
}

// A minimap that composes frame after frame shows what a new one composes for the same
// state: each change (hero, dot frame, marks, route, map size, picture, mask) is seen,
// and a state met again shows as it did; the hero's far jumps bring parts of the sheet
// into the round that the compositions before did not draw. The round as drawn is the
// composition's picture.
TEST_F(MinimapPictures, KeptCompositionMatchesAFreshOne) {
    ASSERT_EQ(WFile::OpenDataFile("menu/main.dat"), 0);
    TcaAnimation dot;
    TcbImage npc, jump;
    ASSERT_EQ(dot.Load("menu/main/map/heropos.tca"), 0);
    ASSERT_EQ(npc.Load("menu/main/map/npcpos.tcb"), 0);
    ASSERT_EQ(jump.Load("menu/main/map/jmppos.tcb"), 0);
    WFile::CloseDataFile("menu/main.dat");
    struct State {
        int map, mapW, mapH, heroX, heroY, frame;
        std::vector<MinimapMarks::Named> named;
        std::vector<MinimapPoint> party, route;
        bool customMask;
    };
    const std::vector<State> states = {
        {100, 200, 200, 50, 50, 0, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 50, 50, 0, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 51, 50, 0, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 51, 50, 1, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 51, 50, 1, {{1, 60, 55}, {0, 41, 45}}, {{55, 52}}, {}, false},
        {100, 200, 200, 190, 12, 1, {{1, 60, 55}, {0, 185, 15}}, {{180, 10}}, {}, false},
        {100, 200, 200, 8, 195, 1, {{1, 60, 55}, {0, 185, 15}}, {{180, 10}, {10, 190}}, {}, false},
        {100, 200, 200, 51, 50, 1, {{1, 60, 55}, {0, 41, 45}}, {{55, 52}}, {}, false},
        {100, 200, 200, 51, 50, 1, {{1, 60, 55}, {0, 41, 45}}, {{55, 52}}, {{51, 50}, {70, 60}}, false},
        {100, 150, 220, 51, 50, 1, {{1, 60, 55}, {0, 41, 45}}, {{55, 52}}, {{51, 50}, {70, 60}}, false},
        {2, 150, 220, 51, 50, 1, {{1, 60, 55}, {0, 41, 45}}, {{55, 52}}, {{51, 50}, {70, 60}}, false},
        {2, 150, 220, 51, 50, 1, {{1, 60, 55}, {0, 41, 45}}, {{55, 52}}, {{51, 50}, {70, 60}}, true},
        {100, 200, 200, 50, 50, 0, {{1, 60, 55}, {0, 40, 45}}, {}, {}, true},
        // The dot alone stepping through its frames: with a mark and the route over it, at
        // the sheet's corners and with the round over the sheet's edge.
        {100, 200, 200, 50, 50, 1, {{1, 60, 55}, {0, 40, 45}}, {}, {}, true},
        {100, 200, 200, 50, 50, 2, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 50, 50, 3, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 50, 50, 4, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 50, 50, 5, {{1, 60, 55}, {0, 40, 45}}, {}, {}, false},
        {100, 200, 200, 50, 50, 5, {{1, 51, 50}}, {{50, 51}}, {{50, 50}, {49, 52}, {70, 60}}, false},
        {100, 200, 200, 50, 50, 6, {{1, 51, 50}}, {{50, 51}}, {{50, 50}, {49, 52}, {70, 60}}, false},
        {100, 200, 200, 50, 50, 7, {{1, 51, 50}}, {{50, 51}}, {{50, 50}, {49, 52}, {70, 60}}, false},
        {100, 200, 200, 50, 50, 0, {{1, 51, 50}}, {{50, 51}}, {{50, 50}, {49, 52}, {70, 60}}, false},
        {100, 200, 200, 0, 0, 0, {{1, 1, 1}}, {}, {}, false},
        {100, 200, 200, 0, 0, 1, {{1, 1, 1}}, {}, {}, false},
        {100, 200, 200, 0, 0, 2, {{1, 1, 1}}, {}, {}, false},
        {100, 200, 200, 200, 200, 2, {}, {}, {}, false},
        {100, 200, 200, 200, 200, 3, {}, {}, {}, false},
        {100, 200, 200, 200, 200, 4, {}, {}, {}, true},
        {100, 200, 200, 200, 200, 5, {}, {}, {}, true},
        {2, 150, 220, 0, 219, 5, {}, {{1, 218}}, {}, true},
        {2, 150, 220, 0, 219, 6, {}, {{1, 218}}, {}, true},
        {4, 150, 220, 75, 110, 6, {}, {}, {}, false},
        {4, 150, 220, 75, 110, 7, {}, {}, {}, false},
    };
    WAlphaBitmap mask;
    mask.Create(90, 70);
    for (int i = 0; i < 90 * 70; ++i) mask.Alpha()[i] = static_cast<uint8_t>(i * 7);
    // The mask is set when it changes, as the screen sets it once.
    const auto setUp = [&](Minimap& m, const State& st, bool maskChanged) {
        m.heroMark = &dot;
        m.npcMark = &npc;
        m.jumpMark = &jump;
        m.partyMark = &npc;
        m.heroFrame = st.frame;
        m.LoadFor(st.map);
        if (maskChanged) m.SetMask(st.customMask ? &mask : nullptr);
    };
    Minimap kept;
    bool keptCustom = false;
    for (size_t k = 0; k < states.size(); ++k) {
        const State& st = states[k];
        MinimapMarks marks;
        marks.heroX = st.heroX, marks.heroY = st.heroY;
        marks.named = st.named, marks.party = st.party, marks.route = st.route;
        setUp(kept, st, st.customMask != keptCustom);
        keptCustom = st.customMask;
        kept.Compose(st.mapW, st.mapH, marks);
        Minimap fresh;
        setUp(fresh, st, st.customMask);
        fresh.Compose(st.mapW, st.mapH, marks);
        const WAlphaBitmap& a = kept.Composed();
        const WAlphaBitmap& b = fresh.Composed();
        ASSERT_EQ(a.GetW(), b.GetW()) << k;
        ASSERT_EQ(a.GetH(), b.GetH()) << k;
        const size_t n = static_cast<size_t>(a.GetW()) * a.GetH();
        EXPECT_EQ(std::memcmp(a.Pixels(), b.Pixels(), n * 2), 0) << "state " << k;
        EXPECT_EQ(std::memcmp(a.Alpha(), b.Alpha(), n), 0) << "state " << k;
        EXPECT_EQ(kept.HeroPoint(), fresh.HeroPoint()) << k;
        EXPECT_EQ(kept.Centre(), fresh.Centre()) << k;
        for (const uint32_t alpha : {255u, 150u}) {
            std::vector<uint16_t> shown[2];
            for (int way = 0; way < 2; ++way) {
                WCanvas c(a.GetW() + 4, a.GetH() + 4);
                c.Clear(0x1234);
                c.EndFrame();
                WObject& round = way == 0 ? static_cast<WObject&>(kept.Round()) : const_cast<WAlphaBitmap&>(b);
                round.SetUserData(alpha);
                c.SetPos(2, 2)->Draw(&round, kDrawAlpha);
                shown[way].assign(c.Pixels(), c.Pixels() + static_cast<size_t>(c.GetW()) * c.GetH());
            }
            EXPECT_EQ(shown[0], shown[1]) << "state " << k << " alpha " << alpha;
        }
    }
}

// The round shows the map's picture around the hero wherever the hero stands, the
// picture's edges and the black beyond them included, as the whole picture drawn shows it.
TEST_F(MinimapPictures, RoundShowsThePictureAroundTheHeroWherever) {
    ASSERT_EQ(WFile::OpenDataFile("map/0100.dat"), 0);
    TcbImage picture;
    ASSERT_EQ(picture.Load("map/0100/0100.tcb"), 0);
    WFile::CloseDataFile("map/0100.dat");
    WCanvas whole(picture.width, picture.height);
    WSprite sprite = picture.sprite;
    sprite.SetUserData(255);
    whole.SetPos(0, 0)->Draw(&sprite, kDrawAlpha);
    whole.Clear(0);
    Minimap mini;
    ASSERT_TRUE(mini.LoadFor(100));
    mini.SetMask(nullptr);
    const int w = mini.MaskWidth(), h = mini.MaskHeight();
    for (const MinimapPoint cell : {MinimapPoint{100, 100}, {0, 0}, {200, 200}, {3, 197}, {120, 90}, {199, 1}}) {
        MinimapMarks marks;
        marks.heroX = cell.x, marks.heroY = cell.y;
        mini.Compose(200, 200, marks);
        const MinimapPoint c = mini.Centre();
        int checked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (mini.MaskAlpha(x, y) == 0) continue;
                const int sx = x - c.x, sy = y - c.y;
                const bool inside = sx >= 0 && sy >= 0 && sx < picture.width && sy < picture.height;
                ASSERT_EQ(mini.Composed().GetPixel(x, y), inside ? whole.GetPixel(sx, sy) : 0)
                    << "hero " << cell.x << "," << cell.y << " at " << x << "," << y;
                ++checked;
            }
        EXPECT_GT(checked, w * h / 2);
    }
}

TEST_F(MinimapPictures, RouteIsDrawnRedFromTheHero) {
    Minimap mini;
    mini.LoadFor(77);
    mini.SetMask(nullptr);
    MinimapMarks marks;
    marks.heroX = 5;
    marks.heroY = 5;
    marks.route = {{5, 5}, {7, 5}};  // 12 pixels to the right of the hero's dot
    mini.Compose(10, 10, marks);
    const int cx = mini.MaskWidth() / 2, cy = mini.MaskHeight() / 2;
    EXPECT_EQ(mini.Composed().GetPixel(cx + 6, cy), 0xF800);
    EXPECT_EQ(mini.Composed().GetPixel(cx + 12, cy), 0xF800);
    EXPECT_EQ(mini.Composed().GetPixel(cx + 13, cy), Minimap::kFallbackColour);
    EXPECT_EQ(mini.Composed().GetPixel(cx, cy + 3), Minimap::kFallbackColour);
}

// ---- shortcut bar ----

TEST(ShortcutCooldown, TwoPhasesCountWhiteThenRed) {
    // 10 s in all of which the last 2 are the skill's own: cast at 0.
    struct Case {
        uint32_t now;
        bool running;
        int seconds;
        uint32_t colour;
        int frame;
    };
    const Case cases[] = {
        {0, true, 9, 0xFFFFFF, 0},
        {1000, true, 8, 0xFFFFFF, 18},
        {7999, true, 1, 0xFFFFFF, 146},
        {8000, true, 3, 0xFF0000, 0},
        {9000, true, 2, 0xFF0000, 73},
        {9999, true, 1, 0xFF0000, 146},
        {10000, false, 0, 0, 0},
        {20000, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CooldownOverlay o = SkillCooldownOverlay(c.now, 10000, 10000, 2);
        EXPECT_EQ(o.running, c.running) << c.now;
        EXPECT_EQ(o.seconds, c.seconds) << c.now;
        EXPECT_EQ(o.colour, c.colour) << c.now;
        EXPECT_EQ(o.frame, c.frame) << c.now;
    }
    // Without locked seconds everything is the white phase; all locked, the red one.
    EXPECT_EQ(SkillCooldownOverlay(1000, 5000, 5000, 0).colour, 0xFFFFFFu);
    EXPECT_EQ(SkillCooldownOverlay(1000, 5000, 5000, 0).frame, 29);
    EXPECT_EQ(SkillCooldownOverlay(1000, 5000, 5000, 5).colour, 0xFF0000u);
    // Across the clock's wrap.
    EXPECT_EQ(SkillCooldownOverlay(0xFFFFFF00u, 10000, 0xFFFFFF00u + 9000u, 2).seconds, 8);
    // No cooldown at all.
    EXPECT_FALSE(SkillCooldownOverlay(500, 0, 1000, 2).running);
}

TEST(ShortcutCooldown, ItemFramesGrowWithTheElapsedShare) {
    EXPECT_EQ(ItemCooldownFrame(0, 10, 147), 0);
    EXPECT_EQ(ItemCooldownFrame(5000, 10, 147), 73);
    EXPECT_EQ(ItemCooldownFrame(20000, 10, 147), 146);  // at most the last frame
    EXPECT_EQ(ItemCooldownFrame(5000, 0, 147), -1);     // no length, no frame
    EXPECT_EQ(ItemCooldownFrame(5000, 10, 0), -1);      // no frames, no division
}

class HudScreen : public WorldScreenFixture<GameScreen> {
protected:
    HudScreen() : WorldScreenFixture(70000) {}
    // Shortcut slot 0 bound to skill 5102, the profession table's first entry.
    SkillEntry& BindFirstSkill(int cooldownSeconds) {
        SkillBook& skills = Skills();
        skills.Shortcut(0)->skillId = 5102;
        skills.Shortcut(0)->position = 1;
        SkillEntry& e = skills.profession.entries[0][0];
        e.id = 5102;
        e.cooldownSeconds = cooldownSeconds;
        return e;
    }
    void SetUp() override {
        ResetSession();
        g_ClientConfig.local_action = 1;
        hero_.mp = 50;
        hero_.spellPoints = 50;
        MakeScreen();
        PlaceHero();
        ReleaseInputFocus();
        SetChatLineFocus(false);
        ASSERT_TRUE(game_->hudButtons);
        ForgetShown();
        SentCommandLines().clear();
    }
    void TearDown() override {
        ReleaseInputFocus();
        SetChatLineFocus(false);
        StackHideAll(ActiveWindowStack());
        ActiveWindowStack().Clear();
        RemoveWorld();
    }
    HudButtons& Hud() { return *game_->hudButtons; }
    SkillBook& Skills() { return game_->skills; }
    GameWindowBase* Window(WindowClassId id) { return game_->windows.Find(id); }
    bool Shown(WindowClassId id) {
        GameWindowBase* w = Window(id);
        return w != nullptr && w->IsVisible();
    }
    // A left press (and release) at a point, through the screen's mouse routing.
    int Click(int x, int y) {
        const int taken = game_->OnLButtonDown(0, MakePackedPoint(x, y));
        screen().HandleLButtonUp(0, MakePackedPoint(x, y));
        return taken;
    }
    // The middle of a window button or a secondary button.
    void ClickWindowButton(int k) {
        const WidgetRect& r = Hud().windowButton(k)->rect;
        ASSERT_EQ(Click(r.x + r.width / 2, r.y + r.height / 2), 1) << k;
    }
    void ClickSecondary(int k) {
        ASSERT_TRUE(Hud().SecondaryShown(k)) << k;
        const WidgetRect& r = Hud().secondary(k)->rect;
        ASSERT_EQ(Click(r.x + r.width / 2, r.y + r.height / 2), 1) << k;
    }

};

TEST_F(HudScreen, SkillSlotsGreyWhenTheyCannotBeCast) {
    SkillEntry e;
    e.id = 5101;
    e.targetMode = 1;
    EXPECT_TRUE(SkillUsable(*game_, e));
    e.manaCost = 60;  // the hero has 50
    EXPECT_FALSE(SkillUsable(*game_, e));
    e.manaCost = 0;
    e.secondCost = 51;
    EXPECT_FALSE(SkillUsable(*game_, e));
    e.secondCost = 0;
    std::strcpy(e.reagent, "符纸");  // none in the bag
    EXPECT_FALSE(SkillUsable(*game_, e));
    e.reagent[0] = 0;

    // A skill on a character: without a target only the two that need none.
    e.targetMode = 3;
    e.range = 3;
    EXPECT_FALSE(SkillUsable(*game_, e));
    e.id = 5114;
    EXPECT_TRUE(SkillUsable(*game_, e));
    e.id = 5101;
    Person* near = Add(2001, 102, 103, 0);
    SelectedTarget = PersonRef::To(near);
    EXPECT_TRUE(SkillUsable(*game_, e));
    Person* far = Add(2002, 104, 100, 0);
    SelectedTarget = PersonRef::To(far);
    EXPECT_FALSE(SkillUsable(*game_, e));
}

TEST_F(HudScreen, BarShowsTheCooldownOfTheSlotsEntryOnTheDrivenClock) {
    SkillBook& skills = Skills();
    SkillEntry& e = BindFirstSkill(2);
    skills.SetCooldown(e, 10000, clock_.Now() + 10000);
    ASSERT_EQ(skills.ShortcutEntry(0), &e);
    clock_.Advance(1000);
    CooldownOverlay o = SkillCooldownOverlay(timeGetTime(), e);
    EXPECT_EQ(o.seconds, 8);
    EXPECT_EQ(o.frame, 18);
    clock_.Advance(8000);
    o = SkillCooldownOverlay(timeGetTime(), e);
    EXPECT_EQ(o.colour, 0xFF0000u);
    EXPECT_EQ(o.frame, 73);
    // A cooldown not started yet (no ready time) shows nothing.
    e.readyTime = 0;
    EXPECT_FALSE(SkillCooldownOverlay(timeGetTime(), e).running);
}

// The bar's highlight and the skills' cooldowns move in the screen's frame step, once a
// shown frame; two draws of one frame put the same pixels and change nothing.
TEST_F(HudScreen, BarDrawsTheSameTwiceAndItsCooldownEndsOnTheSameFrameStep) {
    game_->Show(true);
    SkillBook& skills = Skills();
    SkillEntry& e = BindFirstSkill(0);
    skills.SetCooldown(e, 1000);
    ShortcutBar& bar = Hud().shortcutBar;
    auto pixels = [&] {
        WCanvas canvas(992, 728);
        bar.Draw(*game_, &canvas, 0, 0);
        const uint16_t* p = canvas.Pixels();
        return std::vector<uint16_t>(p, p + 992 * 728);
    };
    const int32_t highlight0 = bar.HighlightFrame();
    std::vector<int> cooling;
    for (int frame = 0; frame < 40; ++frame) {
        game_->StepFrame();
        const uint32_t ready = e.readyTime, pending = e.pendingCooldown;
        const std::vector<uint16_t> first = pixels();
        ASSERT_EQ(pixels(), first) << "frame " << frame;
        EXPECT_EQ(e.readyTime, ready);
        EXPECT_EQ(e.pendingCooldown, pending);
        EXPECT_EQ(bar.HighlightFrame(), highlight0 + frame + 1);
        if (e.pendingCooldown != 0) cooling.push_back(frame);
        clock_.Advance(33);
    }
    // Started at the first step, ended at the first step 1000 ms on: 31 x 33 = 1023.
    ASSERT_EQ(cooling.size(), 31u);
    EXPECT_EQ(cooling.back(), 30);
    // A hidden screen draws nothing, and nothing of its windows moves.
    game_->Show(false);
    skills.SetCooldown(e, 1000);
    const int32_t highlight = bar.HighlightFrame();
    game_->StepFrame();
    EXPECT_EQ(bar.HighlightFrame(), highlight);
    EXPECT_EQ(e.readyTime, 0u);
}

// The bar keeps its texts from frame to frame: as counts, seconds, colours and pages change
// between frames, it shows what a bar drawing for the first time shows.
TEST_F(HudScreen, BarKeptTextsFollowCountsSecondsAndPages) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    SkillBook& skills = Skills();
    SkillEntry& e = BindFirstSkill(2);
    skills.SetCooldown(e, 4000, clock_.Now() + 4000);
    ShortcutSlot& item = *skills.Shortcut(3);
    item.picture = 1001;
    item.count = 7;
    ShortcutSlot& other = *skills.Shortcut(13);
    other.picture = 1002;
    other.count = 12;
    auto pixels = [&](ShortcutBar& bar) {
        return PicturePixels(992, 728, [&](WCanvas& canvas) { bar.Draw(*game_, &canvas, 0, 0); });
    };
    ShortcutBar& kept = Hud().shortcutBar;
    std::vector<std::vector<uint16_t>> pictures{pixels(kept)};
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // White seconds 2 then 1, then red ones; counts grow, then one shows none; the page
        // turns and comes back.
        clock_.Advance(frame < 3 ? 1000 : 400);
        item.count = frame == 4 ? 1 : 7 + frame;
        game_->hudState.shortcutPage = frame == 3 ? 1 : 0;
        ExpectKeptLikeFresh([&] { return pixels(kept); },
                            [&] {
                                ShortcutBar fresh;
                                return pixels(fresh);
                            },
                            pictures);
    }
}

TEST_F(HudScreen, BarClearsASlotWhoseSkillNoTableKnowsOnce) {
    SkillBook& skills = Skills();
    skills.Shortcut(2)->skillId = 5101;
    skills.Shortcut(2)->position = 1;
    skills.profession.entries[0][0].id = 5101;
    skills.Shortcut(3)->skillId = 777;  // its entry holds another skill
    skills.Shortcut(3)->position = 2;
    skills.profession.entries[0][1].id = 778;
    WCanvas canvas(992, 728);
    Hud().shortcutBar.Draw(*game_, &canvas, 0, 0);
    Hud().shortcutBar.Draw(*game_, &canvas, 0, 0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"key 4 0\r\n"}) << "the server is told once";
    EXPECT_EQ(Hud().shortcutBar.cleared, 1);
    EXPECT_TRUE(skills.Shortcut(3)->Empty());
    EXPECT_EQ(skills.Shortcut(2)->skillId, 5101);
}

TEST_F(HudScreen, BarShowsTheSlotsOfThePageShown) {
    // Page 2 (the third): slots 20..29 with the labels 1..9, 0.
    game_->hudState.shortcutPage = 2;
    SkillBook& skills = Skills();
    skills.Shortcut(25)->skillId = 999;  // unknown: cleared only where shown
    skills.Shortcut(25)->position = 3;
    skills.Shortcut(5)->skillId = 999;
    skills.Shortcut(5)->position = 3;
    WCanvas canvas(992, 728);
    Hud().shortcutBar.Draw(*game_, &canvas, 0, 0);
    EXPECT_TRUE(skills.Shortcut(25)->Empty());
    EXPECT_EQ(skills.Shortcut(5)->skillId, 999);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"key 26 0\r\n"});
    EXPECT_EQ(ShortcutBar::KeyLabel(0), 1);
    EXPECT_EQ(ShortcutBar::KeyLabel(9), 0);
    EXPECT_EQ(ShortcutBar::SlotX(9), 377 + 37 * 9);
}

// An item slot carried along the bar (a press with Shift, then a press on another slot)
// keeps the bag slot its item lies in: where it lands it shows its own stack's cooldown,
// and none while only the first bag slot cools down.
TEST_F(HudScreen, AnItemMovedAlongTheBarShowsItsOwnStacksCooldown) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shownFonts(&fonts);
    Bag& bag = *game_->bag;
    auto place = [&](int32_t id, int serverSlot, uint32_t picture, int8_t type, const char* name) {
        ItemRecord r;
        r.pictureId = picture;
        r.count = 30;
        r.type = type;
        r.quality = 1;
        std::snprintf(r.name, sizeof r.name, "%s", name);
        bag.SetItem(id, serverSlot, r);
    };
    place(5001, 1, 201, 1, "小还丹");    // bag slot 0
    place(5003, 3, 203, 9, "宠物口粮");  // bag slot 2
    // Shortcut slot 8 (on the bar's page 0) as drawn.
    auto slotPixels = [&] {
        WCanvas canvas(992, 728);
        Hud().shortcutBar.Draw(*game_, &canvas, 0, 0);
        std::vector<uint16_t> p;
        for (int y = 546; y < 592; ++y)
            for (int x = ShortcutBar::SlotX(8); x < ShortcutBar::SlotX(9); ++x) p.push_back(canvas.GetPixel(x, y));
        return p;
    };
    auto press = [&](int slot) {
        const PackedPoint p = MakePackedPoint(374 + 37 * slot + 18, 570);
        game_->OnLButtonDown(0, p);
        screen().HandleLButtonUp(0, p);
    };
    const struct {
        const char* what;
        int coolingType;
        bool shown;
    } cases[] = {{"its own stack cools down", 9, true}, {"only the first bag slot cools down", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Skills().ClearShortcut(8);
        ApplyHotkeyBinding(game_.get(), 8, "宠物口粮");  // the server's binding of key 8
        ASSERT_EQ(Skills().Shortcut(7)->position, 2);
        bag.StartCooldown(c.coolingType, 0, 30);
        SentCommandLines().clear();
        SetKeyDown(VK_SHIFT, true);
        press(7);
        SetKeyDown(VK_SHIFT, false);
        press(8);
        ASSERT_EQ(SentCommandLines(), (std::vector<std::string>{"key 8 0\r\n", "key 9 宠物口粮\r\n"}));
        ASSERT_STREQ(Skills().Shortcut(8)->itemName, "宠物口粮");
        clock_.Advance(1000);
        const std::vector<uint16_t> cooling = slotPixels();
        bag.StartCooldown(c.coolingType, 0, 0);  // the cooldown ends
        EXPECT_EQ(cooling != slotPixels(), c.shown);
    }
}

// ---- buttons ----

// The window buttons open the program's windows, made by class.
class HudWindowButtons : public HudScreen {};

TEST_F(HudWindowButtons, ToggleTheirWindows) {
    struct Case {
        int button;
        WindowClassId slot;
    };
    const Case cases[] = {{HudButtons::kItem, WindowClassIdOf<ItemWnd>()},
                          {HudButtons::kSkill, WindowClassIdOf<SkillWnd>()},
                          {HudButtons::kFriend, WindowClassIdOf<FriendWnd>()},
                          {HudButtons::kHelp, WindowClassIdOf<HelpWnd>()}};
    for (const Case& c : cases) {
        ClickWindowButton(c.button);
        EXPECT_TRUE(Shown(c.slot)) << c.button;
        ClickWindowButton(c.button);
        if (c.slot == WindowClassIdOf<FriendWnd>()) {
            // At home against the right edge the friend window covers the button column,
            // so the second press is the window's; a right press on its frame hides it.
            EXPECT_TRUE(Shown(c.slot));
            const GameWindowBase* w = Window(c.slot);
            game_->OnRButtonDown(0, MakePackedPoint(w->x + 4, w->y + 4));
        }
        EXPECT_FALSE(Shown(c.slot)) << c.button;
    }
    // Only the friend window asks the server, for its list.
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"friend refresh\r\n"});
}

// The tab each opens on is the sheet's (GameScreenTest.SheetButtonsAndKeysShowTheSheetOnTheirTab).
TEST_F(HudWindowButtons, SheetButtonsOpenAndCloseTheSheet) {
    ClickWindowButton(HudButtons::kCharacter);
    PersonWnd* sheet = game_->windows.Find<PersonWnd>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsVisible());
    // The pets button while the sheet shows (the sheet may lie over the column): it
    // closes; pressed again: it opens.
    screen().OnHudWindowButton(HudButtons::kPet);
    EXPECT_FALSE(sheet->IsVisible());
    ClickWindowButton(HudButtons::kPet);
    EXPECT_TRUE(sheet->IsVisible());
    screen().OnHudWindowButton(HudButtons::kTribe);
    EXPECT_FALSE(sheet->IsVisible());
}

TEST_F(HudWindowButtons, QuestButtonAsksForTheListOnlyWhenOpening) {
    ClickWindowButton(HudButtons::kQuest);
    EXPECT_TRUE(Shown(WindowClassIdOf<QuestWnd>()));
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"quest list\r\n"}));
    ClickWindowButton(HudButtons::kQuest);
    EXPECT_FALSE(Shown(WindowClassIdOf<QuestWnd>()));
    EXPECT_EQ(SentCommandLines().size(), 1u);
}

TEST_F(HudWindowButtons, MailButtonWithoutMailOpensTheFirstUnreadConversation) {
    GameScreen& g = screen();
    g.mail.waiting = 0;
    // Nothing unread: nothing opens, nothing is sent.
    g.OnHudMailButton();
    ASSERT_NE(g.windows.Find<ChatWnd>(), nullptr) << "made with the screen";
    EXPECT_FALSE(g.windows.Find<ChatWnd>()->IsVisible());
    g.windows.Get<FriendWnd>();
    Contacts& friends = g.stores.contacts;
    friends.AddMessage(501, "Lin", "seen", true, ChatViewOf(g.windows.Find<ChatWnd>()));
    friends.AddMessage(502, "Mo", "hello", false, ChatViewOf(g.windows.Find<ChatWnd>()));
    g.OnHudMailButton();
    ChatWnd* chat = g.windows.Find<ChatWnd>();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->IsVisible());
    EXPECT_EQ(chat->partnerId, 502);
    EXPECT_STREQ(chat->Title(), "与Mo聊天中");
    EXPECT_TRUE(friends.strangers[friends.FindStrangerIndex(502)]->unread.empty());
    // Read now, and shown: a further press leaves the chat window as it is.
    g.OnHudMailButton();
    EXPECT_EQ(chat->partnerId, 502);
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(HudScreen, TeamButtonInvitesOrAnswers) {
    struct Case {
        CursorMode before, after;
    };
    using M = CursorMode;
    for (const Case c : {Case{M::kInvite, M::kInviteEnd}, Case{M::kCarryItem, M::kInviteStart},
                         Case{M::kNormal, M::kInviteStart}}) {
        game_->cursor.SetMode(c.before);
        PendingDialogFlag = 1;
        Hud().OnTeamButton();
        EXPECT_EQ(game_->cursor.Mode(), c.after) << ToInt(c.before);
        EXPECT_EQ(PendingDialogFlag, 0);
    }
}

TEST_F(HudScreen, PagesWrapAndTheSlideTogglesIgnoreClicksMidway) {
    ClickSecondary(HudButtons::kPageUp);
    EXPECT_EQ(game_->hudState.shortcutPage, 3);
    ClickSecondary(HudButtons::kPageDown);
    EXPECT_EQ(game_->hudState.shortcutPage, 0);
    EXPECT_EQ(Hud().shortcutBarChanged, 1);

    ClickSecondary(HudButtons::kHideSkills);
    EXPECT_EQ(game_->frame.skillBar.hiding, 1);
    Hud().OnSkillBarToggle();  // mid-slide: ignored
    EXPECT_EQ(game_->frame.skillBar.showing, 0);
    for (int i = 0; i < 20; ++i) game_->frame.skillBar.Step(60, 1, 0);
    EXPECT_EQ(game_->frame.skillBar.state, 0);
    EXPECT_TRUE(Hud().SecondaryShown(HudButtons::kShowSkills));
    Hud().OnSkillBarToggle();
    EXPECT_EQ(game_->frame.skillBar.showing, 1);

    Hud().OnHideHudButtons();
    EXPECT_EQ(game_->frame.hudButtons.hiding, 1);
    EXPECT_TRUE(Hud().SecondaryShown(HudButtons::kShowButtons));
}

TEST_F(HudScreen, MinimapButtonsStepThroughHalfStrengthAndHidden) {
    ASSERT_EQ(game_->hudState.minimapShown, 1);
    ClickSecondary(HudButtons::kMapClose);
    EXPECT_EQ(game_->hudState.minimapShown, 1);
    EXPECT_EQ(game_->hudState.minimapSecondStep, 1);
    ClickSecondary(HudButtons::kMapOpen);  // a further press of either hides it
    EXPECT_EQ(game_->hudState.minimapShown, 0);
    EXPECT_EQ(Hud().secondary(HudButtons::kFindNpc)->rect.x, 730);
    ClickSecondary(HudButtons::kMapOpen);
    EXPECT_EQ(game_->hudState.minimapShown, 1);
    EXPECT_EQ(game_->hudState.minimapSecondStep, 0);
    EXPECT_EQ(Hud().secondary(HudButtons::kFindNpc)->rect.x, 670);
    Hud().OnMiniMapCloseButton();
    Hud().OnMiniMapCloseButton();
    EXPECT_EQ(game_->hudState.minimapShown, 0);
}

TEST_F(HudScreen, WorldMapButtonOpensTheWorldMapAndEndsTheCursorMode) {
    game_->cursor.SetMode(CursorMode::kInviteStart);
    ClickSecondary(HudButtons::kWorldMapButton);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    ASSERT_NE(game_->windows.Find<WorldMapWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<WorldMapWnd>()->IsVisible());
}

TEST_F(HudScreen, GmHelpAndNpcFinderButtonsShowTheirWindows) {
    ClickSecondary(HudButtons::kGmHelp);
    ASSERT_NE(game_->windows.Find<GmHelpWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<GmHelpWnd>()->IsVisible());
    ClickSecondary(HudButtons::kFindNpc);
    ASSERT_NE(game_->windows.Find<NpcFindWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<NpcFindWnd>()->IsVisible());
}

TEST_F(HudScreen, PlayersAndMailButtons) {
    ClickSecondary(HudButtons::kHidePlayers);
    EXPECT_EQ(game_->hudState.playersShown, 0);
    EXPECT_TRUE(Hud().SecondaryShown(HudButtons::kShowPlayers));
    ClickSecondary(HudButtons::kShowPlayers);
    EXPECT_EQ(game_->hudState.playersShown, 1);

    EXPECT_FALSE(Hud().SecondaryShown(HudButtons::kMail));
    game_->mail.flag = 1;
    ClickSecondary(HudButtons::kMail);
    EXPECT_EQ(game_->mail.flag, 0);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"mail\r\n"}));
}

TEST_F(HudScreen, ChannelListPicksAChannelAndSwapsItOntoTheButton) {
    // At start (channel 0 saved) entry 0 and the button's entry changed places.
    ASSERT_STREQ(game_->chat.channelPrefixes[5], "say");
    ASSERT_STREQ(game_->chat.channelPrefixes[1], "ft");
    const std::string shown = game_->chat.channelLabels[5];
    const std::string second = game_->chat.channelLabels[1];
    const int32_t target = game_->chat.channelCallbacks[1];
    ClickSecondary(HudButtons::kChannel);
    ASSERT_EQ(Hud().channelMenuOpen, 1);
    // The second row of the list.
    EXPECT_EQ(Click(50, HudButtons::kChannelRowY + HudButtons::kChannelRowStep + 5), 1);
    EXPECT_EQ(Hud().channelMenuOpen, 0);
    EXPECT_EQ(game_->GetChannelIndex(), 1);  // saved at quit, swapped onto the button at start
    EXPECT_EQ(std::string(game_->chat.channelLabels[5]), second);
    EXPECT_EQ(std::string(game_->chat.channelLabels[1]), shown);
    EXPECT_STREQ(game_->chat.channelPrefixes[5], "ft");
    EXPECT_EQ(game_->chat.channelCallbacks[5], target);
    // Picking the entry that now holds "say" goes back to channel 0.
    Hud().channelMenuOpen = 1;
    EXPECT_TRUE(Hud().PressChannelMenu(50, HudButtons::kChannelRowY + HudButtons::kChannelRowStep + 5));
    EXPECT_EQ(game_->GetChannelIndex(), 0);
    EXPECT_STREQ(game_->chat.channelPrefixes[5], "say");
    // A closed list takes no press.
    EXPECT_EQ(Hud().ChannelRowAt(50, HudButtons::kChannelRowY + 2), -1);
}

TEST_F(HudScreen, TheFrameDrawsTheHud) {
    WCanvas canvas(992, 728);
    std::strcpy(game_->hudState.serverNoticeText, "one\ntwo");
    game_->Draw(&canvas);
    game_->Draw(&canvas);
    // No map yet (number 0): the minimap loads nothing and says nothing.
    EXPECT_EQ(Hud().minimap.MapNumber(), -1);
    EXPECT_GT(Hud().minimap.Composed().GetW(), 0);
    EXPECT_EQ(Hud().minimap.dotCounter, 2);
}

}  // namespace

namespace {

// The server's notice over a picture, against the same lines drawn as first written: the
// text, then a 16-pixel tile per two visible characters at alpha 100, right to left.
TEST_F(HudScreen, ServerNoticeStripsBlendLikeTheTilesTheyStandFor) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shown(&fonts);
    struct Case {
        const char* text;
        uint8_t minimapShown;
    } cases[] = {{"one\ntwo lines", 1}, {"\x1b[1;31m红色\x1b[2;37;0m的公告 abc\n\n第三行", 0}, {"a", 1}, {"odd", 0}};
    WBitmap behind;
    behind.Create(992, 728);
    for (int y = 0; y < 728; ++y)
        for (int x = 0; x < 992; ++x) behind.SetPixel(x, y, static_cast<uint16_t>(x * 517 + y * 2311));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::strcpy(game_->hudState.serverNoticeText, c.text);
        game_->hudState.minimapShown = c.minimapShown;
        WCanvas now(992, 728), before(992, 728);
        for (WCanvas* canvas : {&now, &before}) {
            canvas->Clear(0);
            canvas->EndFrame();
        }
        DrawServerNotice(*game_, &now, 0, 0);
        const int right = ServerNoticeRight(c.minimapShown != 0, Hud().minimap.PictureWidth());
        int y = 20, strips = 0;
        std::vector<std::string> lines(1);
        for (const char* t = c.text; *t != 0; ++t) {
            if (*t == '\n') lines.emplace_back();
            else lines.back().push_back(*t);
        }
        for (const std::string& line : lines) {
            const int len = VisibleTextLength(line.c_str());
            DrawColorText14(&before, *g_AppFonts, right - 7 * len, y, line.c_str(), 0xFFFFFF, 0, false);
            WBitmap& tile = game_->hud.work16x16;
            tile.SetUserData(100);
            for (int k = 0; k < (len + 1) / 2; ++k, ++strips) before.SetPos(right - 16 * (k + 1), y)->Draw(&tile, kDrawAlpha);
            y += 16;
        }
        ASSERT_GT(strips, 0);
        int differ = 0, darkened = 0;
        for (WCanvas* canvas : {&now, &before}) {
            canvas->SetPos(0, 0)->Draw(&behind, kDrawNormal);
            canvas->EndFrame();
        }
        for (int py = 0; py < 728; ++py)
            for (int px = 0; px < 992; ++px) {
                differ += now.GetPixel(px, py) != before.GetPixel(px, py);
                darkened += now.GetPixel(px, py) != behind.GetPixel(px, py);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(darkened, 16 * 16 * strips / 2);
    }
}

// The notice's lines find their kept pictures through notes by line: frame after frame, a
// line rewritten, lines added or taken away, the minimap hidden, each frame shows
// what DrawColorText14 draws for the same lines, glyph by glyph too.
TEST_F(HudScreen, ServerNoticeLinesFollowTheirTextFromFrameToFrame) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    const FontsShown shown(&fonts);
    struct Step {
        const char* text;
        uint8_t minimapShown;
        bool isNew;
    } steps[] = {{"one\ntwo lines", 1, true},  {"one\ntwo lines", 1, false}, {"one\nthree", 1, true},
                 {"\x1b[1;31m红色\x1b[2;37;0m\nthree", 1, true},
                 {"one\nthree", 0, false},  // no minimap picture here: the same right edge either way
                 {"one", 0, true},            {"one\ntwo lines\nfour", 1, true}};
    const auto reference = [&](WCanvas& canvas, const char* text) {
        const int right = ServerNoticeRight(game_->hudState.minimapShown != 0, Hud().minimap.PictureWidth());
        std::vector<std::string> lines(1);
        for (const char* t = text; *t != 0; ++t) {
            if (*t == '\n') lines.emplace_back();
            else lines.back().push_back(*t);
        }
        int y = 20;
        for (const std::string& line : lines) {
            const int len = VisibleTextLength(line.c_str());
            DrawColorText14(&canvas, *g_AppFonts, right - 7 * len, y, line.c_str(), 0xFFFFFF, 0, false);
            if (const int tiles = (len + 1) / 2; tiles > 0) {
                WBox band(16 * tiles, 16, game_->hud.work16x16.Pixels()[0]);
                band.SetUserData(100);
                canvas.SetPos(right - 16 * tiles, y)->Draw(&band, kDrawAlpha);
            }
            y += 16;
        }
    };
    std::vector<std::vector<uint16_t>> pictures;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.text);
        std::strcpy(game_->hudState.serverNoticeText, st.text);
        game_->hudState.minimapShown = st.minimapShown;
        ExpectKeptLikeFresh([&] { return PicturePixels(992, 728, [&](WCanvas& c) { DrawServerNotice(*game_, &c, 0, 0); }); },
                            [&] { return PicturePixels(992, 728, [&](WCanvas& c) { reference(c, st.text); }); },
                            pictures, st.isNew);
    }
}

TEST_F(HudScreen, EnterInTheWhisperTargetReturnsTypingToTheChatLine) {
    Click(40, 575);
    ASSERT_EQ(InputFocusTarget(), game_->chat.whisperTarget.get());
    ASSERT_EQ(game_->chat.whisperTarget->focus, 1);
    game_->chat.whisperTarget->OnChar(13, 0);
    EXPECT_EQ(game_->chat.whisperTarget->focus, 0);
    EXPECT_EQ(InputFocusTarget(), nullptr);
}

}  // namespace

namespace {

// After a lost connection the menus are made anew, the map buttons stand at their homes and
// the right-hand column slides out as its own hide button sends it.
TEST_F(HudScreen, ResetSendsTheColumnOutAndForgetsTheMenus) {
    screen().Menus().ShowPlayerMenu(4100);
    ASSERT_GT(screen().Menus().Menu(ContextMenuKind::kPlayer).Count(), 0);
    Hud().OnMiniMapOpenButton();
    Hud().OnMiniMapOpenButton();  // minimap hidden: the map buttons move beside it
    ASSERT_EQ(game_->hudState.minimapShown, 0);
    ASSERT_EQ(Hud().secondary(HudButtons::kFindNpc)->rect.x, 730);

    game_->ResetGameScreen();
    EXPECT_EQ(screen().Menus().Find(ContextMenuKind::kPlayer), nullptr);
    struct Home {
        int button, x, y;
    };
    for (const Home& h : {Home{HudButtons::kFindNpc, 670, 40}, Home{HudButtons::kGmHelp, 772, 26},
                          Home{HudButtons::kHidePlayers, 685, 26}, Home{HudButtons::kShowPlayers, 685, 26}}) {
        EXPECT_EQ(Hud().secondary(h.button)->rect.x, h.x) << h.button;
        EXPECT_EQ(Hud().secondary(h.button)->rect.y, h.y) << h.button;
    }
    EXPECT_TRUE(Hud().SecondaryShown(HudButtons::kShowButtons));
    EXPECT_FALSE(Hud().SecondaryShown(HudButtons::kHideButtons));
    EXPECT_TRUE(Hud().SecondaryShown(HudButtons::kHideSkills));
    WCanvas canvas(992, 728);
    for (int k = 0; k < 20; ++k) game_->Draw(&canvas);
    EXPECT_EQ(game_->frame.hudButtons.offset, 56);
    EXPECT_EQ(game_->frame.hudButtons.state, 1);
    // The W toggle brings it back.
    ClickSecondary(HudButtons::kShowButtons);
    for (int k = 0; k < 20; ++k) game_->Draw(&canvas);
    EXPECT_EQ(game_->frame.hudButtons.offset, 0);
}

}  // namespace

// The hero's pets in view and the party members on the hero's map are marked with their
// pictures; the hero's data can leave out the map's own places.
TEST_F(MinimapPictures, PetsAndPartyAreMarkedAndTheHidingByteLeavesOutThePlaces) {
    HeroData hero;
    hero.mapNumber = 100;
    g_HeroData = &hero;
    CreateOwnPerson();
    OwnPerson->x = 25;
    OwnPerson->y = 25;
    hero.PetSummoned(0x4e21, "小白");
    Person* pet = PersonTable[0] = new Person();
    pet->id = 0x4e21;
    pet->x = 28;
    pet->y = 27;
    TeamRoster roster;
    roster.memberId[0] = 1;  // the hero
    roster.memberId[1] = 2001;
    roster.cellX[1] = 20;
    roster.cellY[1] = 22;
    roster.map[1] = 100;
    roster.memberId[2] = 2002;  // on another map
    roster.cellX[2] = 30;
    roster.cellY[2] = 30;
    roster.map[2] = 101;
    roster.memberId[3] = 2003;  // position unknown
    roster.map[3] = 100;
    GameMap map;
    map.positionCount = 1;
    map.positions[0] = MapPosition{0, 24, 20, {}};

    MinimapMarks marks = GatherMinimapMarks(&hero, &map, roster, 1);
    EXPECT_EQ(marks.pets, (std::vector<MinimapPoint>{{28, 27}}));
    EXPECT_EQ(marks.party, (std::vector<MinimapPoint>{{20, 22}}));
    ASSERT_EQ(marks.named.size(), 1u);

    // On the round picture: the pet's pink and the member's blue where their cells lie.
    const bool mainOpen = WFile::OpenOptionalDataFile("menu/main.dat") == 0;
    TcbImage pink, mate;
    pink.Load("menu/main/map/pink.tcb");
    mate.Load("menu/main/map/matepos.tcb");
    if (mainOpen) WFile::CloseDataFile("menu/main.dat");
    ASSERT_TRUE(pink.IsLoaded());
    ASSERT_TRUE(mate.IsLoaded());
    Minimap mini;
    mini.LoadFor(77);
    mini.SetMask(nullptr);
    mini.petMark = &pink;
    mini.partyMark = &mate;
    mini.Compose(50, 50, marks);
    const auto onRound = [&](const MinimapPoint& cell, int dx, int dy) {
        const MinimapPoint p = MinimapCellPoint(mini.PictureWidth(), mini.PictureHeight(), 50, 50, cell.x, cell.y);
        return const_cast<WAlphaBitmap&>(mini.Composed()).GetPixel(p.x + mini.Centre().x + dx, p.y + mini.Centre().y + dy);
    };
    bool pinkFound = false, mateFound = false;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            pinkFound = pinkFound || onRound({28, 27}, dx, dy) == Rgb565(240, 150, 200);
            mateFound = mateFound || onRound({20, 22}, dx, dy) == Rgb565(90, 200, 240);
        }
    EXPECT_TRUE(pinkFound);
    EXPECT_TRUE(mateFound);

    // The hiding byte: the places go, the companions stay.
    hero.markersHidden = 1;
    marks = GatherMinimapMarks(&hero, &map, roster, 1);
    EXPECT_TRUE(marks.named.empty());
    EXPECT_EQ(marks.pets.size(), 1u);
    EXPECT_EQ(marks.party.size(), 1u);

    // Gathered into marks kept from another frame (a route, tribe places, the places the
    // byte now hides): the marks of this frame alone.
    MinimapMarks kept;
    hero.markersHidden = 0;
    GatherMinimapMarks(&hero, &map, roster, 1, &kept);
    kept.route = {{1, 2}, {3, 4}};
    kept.tribe = {{5, 6}};
    kept.heroX = 99;
    hero.markersHidden = 1;
    GatherMinimapMarks(&hero, &map, roster, 1, &kept);
    EXPECT_TRUE(kept == marks);

    ClearPersonTable();
    delete OwnPerson;
    OwnPerson = nullptr;
    g_HeroData = nullptr;
}
