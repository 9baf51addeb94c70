// A picture of the sample game's figures, "figure_rows.bmp" (ShotPath: ZV_SCREENSHOT_DIR when
// set), to be looked at: each row one look in the eight directions, left to right 0..7.
//   row 0  classic set: model 10000, sword (weapon code 60) with its glow, standing
//   row 1  classic set: model 10100, staff (weapon code 61) with its glow, attack frame 2
//   row 2  classic set: model 10000 on the mount r001
//   row 3  alternative set: body set 2 (model 10002), sword part with glow and shield,
//          shoulder plates, face 1
//   row 4  alternative set: body set 1004 (model 11004), staff part with glow, plates,
//          hair tinted brown, walking frame 1
//   row 5  alternative set: model 10002 on the mount nr001 with bow and quiver
//   row 6  creatures facing front: monster 1201 attacking and dead, the quest NPC 2301 in
//          its idle variant, the NPC 2001, a missing monster drawn as figure 53, the
//          alternative set's figure 0, the butterfly, a dead player
// Checks that every cell shows a figure and that each row was made from its own set.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "engine/wcanvas.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/person.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCell = 120;
constexpr int kLeft = 16, kTop = 12;
constexpr uint16_t kGround = (9 << 11) | (26 << 5) | 9;

struct FigureRowLook {
    int32_t cloth, weapon = 60, action = 1, hair = 0, mount = 0, weaponlight = 0, equipment = 0, equipment2 = 0;
    int32_t face = 0, tint3 = 0, tint5 = 0, cType = 0, frame = 0;
};

void DrawLook(WCanvas& canvas, Person& p, const FigureRowLook& l, int row, int col, int dir) {
    p.Reset();
    p.id = 1;
    p.iFlag = kPersonOther;
    p.cloth = l.cloth;
    p.weapon = l.weapon;
    p.action = l.action;
    p.hair = l.hair;
    p.mount = l.mount;
    p.weaponlight = l.weaponlight;
    p.equipmentId = l.equipment;
    p.equipment2Id = l.equipment2;
    p.faceId = l.face;
    p.layerTint[3] = l.tint3;
    p.layerTint[5] = l.tint5;
    p.cType = static_cast<uint8_t>(l.cType);
    p.LoadAppearance();
    p.cur_dir = dir;
    p.cur_frame = l.frame;
    p.ComputeDrawOrder();
    DrawFigureLayers(&canvas, p, kLeft + col * kCell + kCell / 2, kTop + row * kCell + 108, dir, l.frame);
}

// Pixels of a cell that are not the ground, and the columns they span.
int Shown(WCanvas& canvas, int row, int col, int* width) {
    int count = 0, lo = kCell, hi = -1;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (canvas.GetPixel(kLeft + col * kCell + x, kTop + row * kCell + y) != kGround) {
                ++count;
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    *width = hi >= lo ? hi - lo + 1 : 0;
    return count;
}

}  // namespace

TEST(FigureRows, EachModelSetWithWeaponsAndMountInEightDirections) {
    const fs::path game = ZV_GAME_DIR;
    if (!fs::exists(game / "char/order1.dat") || !fs::exists(game / "char/b0002.dat"))
        GTEST_SKIP() << "no sample game";
    const std::string shot = ShotPath("figure_rows.bmp");
    ReleaseAnimationCache();
    const uint32_t frameBefore = g_GameFrameCounter;
    g_GameFrameCounter = 50;
    // The classic tables: the sample's "order.txt" alone in a folder of its own.
    TempDir classicFolder;
    fs::create_directories(classicFolder.path() / "char");
    fs::copy_file(game / "char/order.txt", classicFolder.path() / "char/order.txt");
    std::unique_ptr<CharDrawOrder> classic, alternative;
    {
        ScopedCwd cwd(classicFolder.path());
        classic = std::make_unique<CharDrawOrder>();
    }
    ScopedCwd cwd(game);
    alternative = std::make_unique<CharDrawOrder>();
    ASSERT_TRUE(AlternativeModelSet());
    ASSERT_TRUE(classic->HasPartFlags());

    WCanvas canvas(992, kTop + 7 * kCell + 8);
    Person p;
    const FigureRowLook rows[6] = {
        {.cloth = 10000, .weaponlight = 1},
        {.cloth = 10100, .weapon = 61, .action = 6, .weaponlight = 1, .frame = 2},
        {.cloth = 10000, .mount = 1},
        {.cloth = 10002, .weapon = 61, .weaponlight = 1, .equipment = 3, .face = 1, .tint3 = 0x404040},
        {.cloth = 11004, .weapon = 72, .action = 2, .weaponlight = 1, .equipment = 3, .tint5 = 0x583c28, .frame = 1},
        {.cloth = 10002, .weapon = 61, .mount = 1, .equipment = 7, .equipment2 = 7},
    };
    std::vector<std::vector<std::string>> bodies(6);
    for (int r = 0; r < 6; ++r) {
        const bool alt = r >= 3;
        SetAlternativeModelSet(alt);
        g_CharDrawOrder = alt ? alternative.get() : classic.get();
        for (int dir = 0; dir < 8; ++dir) {
            DrawLook(canvas, p, rows[r], r, dir, dir);
            bodies[r].push_back(AnimationSlotPath(p.LayerSlot(0)));
        }
    }
    const FigureRowLook creatures[8] = {
        {.cloth = 99, .action = 6, .hair = 1201, .frame = 2},
        {.cloth = 99, .action = 3, .hair = 1201, .frame = 3},
        {.cloth = 99, .action = 5, .hair = 2301, .cType = 128, .frame = 0},
        {.cloth = 2001},
        {.cloth = 99, .hair = 7777},
        {.cloth = 99, .hair = 7777},
        {.cloth = 100, .hair = 1, .frame = 1},
        {.cloth = 10000, .action = 3, .frame = 3},
    };
    for (int c = 0; c < 8; ++c) {
        const bool alt = c == 5;
        SetAlternativeModelSet(alt);
        g_CharDrawOrder = alt ? alternative.get() : classic.get();
        DrawLook(canvas, p, creatures[c], 6, c, 7);
        bodies.resize(7);
        bodies[6].push_back(AnimationSlotPath(p.LayerSlot(0)));
    }
    canvas.Clear(kGround);
    EXPECT_TRUE(canvas.SaveBMP(shot.c_str()));
    std::printf("figure rows: %s\n", shot.c_str());

    // Every cell shows its figure; seen from a side, riders are wider than those on foot.
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 8; ++c) {
            int width = 0;
            EXPECT_GT(Shown(canvas, r, c, &width), 150) << r << " " << c;
            const bool side = c != 3 && c != 7;
            if ((r == 2 || r == 5) && side) { EXPECT_GT(width, 60) << r << " " << c; }
            if (r == 0 || r == 3) { EXPECT_LT(width, 50) << r << " " << c; }
        }
    }
    EXPECT_EQ(bodies[0][0], "char/c10000/99/01");
    EXPECT_EQ(bodies[1][0], "char/c10100/99/06");
    EXPECT_EQ(bodies[2][0], "char/c10000/99/12");
    EXPECT_EQ(bodies[3][0], "char/b0002/99/01/01");
    EXPECT_EQ(bodies[4][0], "char/b1004/99/02/01");
    EXPECT_EQ(bodies[5][0], "char/b0002/99/12/01");
    EXPECT_EQ(bodies[6], (std::vector<std::string>{"char/99/1201/03", "char/99/1201/06", "char/99/2301/07",
                                                   "char/99/2001/01", "char/99/0053/01", "char/99/000000/01",
                                                   "char/100/01", "char/c10000/99/03"}));

    g_CharDrawOrder = nullptr;
    SetAlternativeModelSet(false);
    g_GameFrameCounter = frameBefore;
    ReleaseAnimationCache();
}
