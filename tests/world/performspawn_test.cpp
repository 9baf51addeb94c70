// Perform effects and ambient creatures spawned into the person table: the slot rule,
// what an effect person is given, where it is filed, the fixed animations from the
// sample pack, the near-person list and its pruning.
#include <climits>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "world/performfx.h"
#include "core/appsound.h"
#include "core/tcimage.h"
#include "engine/wsound.h"
#include "platform/winrand.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/performcache.h"
#include "world/person.h"
#include "world/worldobjects.h"

namespace {
class PerformSpawn : public ::testing::Test {
protected:
    void SetUp() override {
        Clear();
        // Only the sound switch matters to the persons' perform sounds.
        g_GameSound = {.shown = true, .soundOn = true, .musicOn = true};
        OwnPerson = new Person();
        OwnPerson->id = 77;
        OwnPerson->x = 100;
        OwnPerson->y = 100;
        g_GameMap = new GameMap();
        g_GameMap->SetSize(100, 100);
    }
    void TearDown() override {
        Clear();
        g_GameSound = {};
    }
    static void Clear() {
        ReleaseWorldObjects();
        g_GameFrameCounter = 0;
    }
    static int Live() {
        int n = 0;
        for (Person* p : PersonTable) n += p != nullptr && p->id != -1;
        return n;
    }
    static const GameMap::CellEntry* TileOf(int x, int y) {
        int tx, ty;
        g_GameMap->TileOfCell(x, y, &tx, &ty);
        return g_GameMap->TileEntry(tx, ty);
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
};
}  // namespace

TEST_F(PerformSpawn, MissileOfACachedEffect) {
    SpawnMissileEffect(5, 40, 40, 40, 40, 1001, 1, 2, 3, 4, 0);  // same cell: nothing
    EXPECT_EQ(PersonTable[0], nullptr);

    SpawnMissileEffect(5, 40, 40, 42, 40, 1001, 1, 2, 3, 4, 0);
    Person* p = PersonTable[0];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, 0);
    EXPECT_EQ(p->iFlag, kPersonFlyingEffect);
    EXPECT_EQ(p->startX, 40);
    EXPECT_EQ(p->end_x, 42);
    EXPECT_EQ(p->end_y, 40);
    EXPECT_EQ(p->magic[0], 1);  // the perform cache's slot value
    ASSERT_NE(PerformAnimation(p->magic[0]), nullptr);
    EXPECT_EQ(PerformAnimation(p->magic[0])->frameCount, 6);
    EXPECT_EQ(p->LastDir, 5);
    EXPECT_EQ(p->stepX, 35);
    EXPECT_EQ(p->stepY, 0);
    EXPECT_EQ(p->arc, 0);
    EXPECT_EQ(p->ownerId, 5);
    EXPECT_EQ(p->effectValue[0], 1);
    EXPECT_EQ(p->effectValue[3], 4);
    // Non-fixed effects are filed at the launch cell, as the tile's main person.
    const GameMap::CellEntry* e = TileOf(40, 40);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->main, p);

    // An arc flight takes the arc words of the motion rule.
    SpawnMissileEffect(5, 40, 40, 41, 41, 2002, 0, 0, 0, 0, 1);
    Person* q = PersonTable[1];
    ASSERT_NE(q, nullptr);
    const MissileMotion m = ComputeMissileMotion(48, 32, true);
    EXPECT_EQ(q->arc, 1);
    EXPECT_EQ(q->stepX, m.stepX);
    EXPECT_EQ(q->stepY, m.stepY);
    EXPECT_EQ(q->arcA, m.arcA);
    EXPECT_EQ(q->arcP, m.arcP);
    EXPECT_EQ(q->LastDir, MissileFacing(48, 32, 0));
}

TEST_F(PerformSpawn, MissileOfAFixedEffectLoadsItsAnimationOnce) {
    // Upward (to y above from y): filed at the launch cell; otherwise 5 cells lower.
    SpawnMissileEffect(5, 40, 40, 40, 45, 540010, 0, 0, 0, 0, 0);
    SpawnMissileEffect(5, 60, 60, 60, 55, 540010, 0, 0, 0, 0, 0);
    Person* up = PersonTable[0];
    Person* down = PersonTable[1];
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->magic[0], -2);
    EXPECT_EQ(up->groundPicture, 540010);
    EXPECT_EQ(up->LastDir, 3);
    EXPECT_EQ(down->LastDir, 7);
    EXPECT_EQ(TileOf(40, 40)->main, up);
    EXPECT_EQ(TileOf(60, 55)->main, down);
    EXPECT_EQ(TileOf(60, 60)->main, nullptr);
    TcpAnimation* a = FixedPerformAnimation(FixedPerformEffectSlot(540010));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->dirCount, 8);  // five stored, three mirrored
    EXPECT_EQ(a->framesPerDir, 4);
    EXPECT_EQ(FixedPerformAnimation(0), a);  // kept, not loaded again
    // A fixed effect the pack lacks leaves an empty animation; the effect still spawns.
    TcpAnimation* none = FixedPerformAnimation(FixedPerformEffectSlot(520070));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->frameCount, 0);
    EXPECT_EQ(FixedPerformAnimation(-1), nullptr);
    EXPECT_EQ(FixedPerformAnimation(kFixedPerformEffects), nullptr);
}

TEST_F(PerformSpawn, FreeSlotRule) {
    // Slot 0 live, slot 1 free (and still filed from its last life), slot 2 empty.
    PersonTable[0] = new Person();
    PersonTable[0]->id = 9;
    Person* old = PersonTable[1] = new Person();
    g_GameMap->MoveInTileIndex(70, 70, old, 1);
    old->id = -1;
    old->status = 8;
    SpawnMissileEffect(5, 40, 40, 42, 40, 1001, 0, 0, 0, 0, 0);
    EXPECT_EQ(PersonTable[1], old);  // reused in place
    EXPECT_EQ(old->id, 0);
    EXPECT_EQ(old->status, 1);   // reset
    EXPECT_EQ(TileOf(70, 70)->list, nullptr);  // no longer drawn at its old tile
    EXPECT_EQ(PersonTable[2], nullptr);

    // A full table spawns nothing.
    for (Person*& p : PersonTable) {
        if (p == nullptr) p = new Person();
        p->id = 1;
    }
    SpawnMissileEffect(5, 40, 40, 42, 40, 1001, 0, 0, 0, 0, 0);
    SpawnCastEffect(77, 40, 40, 3, 540010, 0, 0, 0, 0);
    SpawnAmbientPerson(60);
    EXPECT_EQ(AmbientCount(), 0);
    for (Person* p : PersonTable) EXPECT_EQ(p->id, 1);
}

TEST_F(PerformSpawn, CastEffectFacingAndFiling) {
    // Digit: facing, and whether the effect is filed at the cell (else 5 lower).
    struct Case {
        int digit, facing;
        bool atCell;
    } cases[] = {{1, 5, false}, {2, 6, false}, {3, 7, true}, {4, 0, true}, {5, 1, true},
                 {6, 2, false}, {7, 3, false}, {8, 4, false}, {0, 5, false}, {9, 5, false}};
    int x = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        ClearPersonTable();
        x += 3;
        SpawnCastEffect(77, x, 50, c.digit, 530060, 1, 2, 3, 4);
        Person* e = PersonTable[0];
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->iFlag, kPersonStandingEffect);
        EXPECT_EQ(e->magic[0], -2);
        EXPECT_EQ(e->startX, x);
        EXPECT_EQ(e->end_y, 50);
        EXPECT_EQ(e->LastDir, c.facing);
        EXPECT_EQ(OwnPerson->LastDir, c.facing);  // the caster turns too
        EXPECT_EQ(e->ownerId, 77);
        EXPECT_EQ(e->effectValue[2], 3);
        EXPECT_EQ(TileOf(x, c.atCell ? 50 : 45)->main, e);
    }
    // Another effect shows nothing, but its slot stays taken.
    ClearPersonTable();
    OwnPerson->LastDir = 2;
    SpawnCastEffect(77, 30, 30, 4, 1001, 0, 0, 0, 0);
    ASSERT_NE(PersonTable[0], nullptr);
    EXPECT_EQ(PersonTable[0]->id, 0);
    EXPECT_EQ(PersonTable[0]->magic[0], 0);
    EXPECT_EQ(OwnPerson->LastDir, 2);
    EXPECT_EQ(TileOf(30, 30)->main, nullptr);
}

TEST_F(PerformSpawn, ExtremeCellsDoNotOverflow) {
    std::mt19937 rng(11);
    const int edges[] = {INT_MIN, INT_MIN + 3, -1, 0, 1, 699, 700, INT_MAX - 2, INT_MAX};
    for (int i = 0; i < 2000; ++i) {
        auto pick = [&] { return rng() % 3 == 0 ? edges[rng() % 9] : static_cast<int>(rng() % 1400) - 350; };
        if (i % 50 == 0) {
            for (Person* p : PersonTable)
                if (p != nullptr) {
                    g_GameMap->RemoveFromTileIndex(p->cur_x2, p->cur_y2, p);
                    p->id = -1;
                }
        }
        const int32_t id = (rng() & 1) ? kFixedPerformEffectIds[rng() % kFixedPerformEffects] : 1001;
        SpawnMissileEffect(1, pick(), pick(), pick(), pick(), id, 0, 0, 0, 0, static_cast<int>(rng() & 1));
        SpawnCastEffect(77, pick(), pick(), static_cast<int>(rng() % 12) - 1, id, 0, 0, 0, 0);
        OwnPerson->x = pick();
        OwnPerson->y = pick();
        SpawnAmbientPerson(50 + static_cast<int>(rng() % 10));
        PruneNearPersons();
        // Every effect keeps a step that a frame can take, and its cells stay the ones asked for.
        for (Person* p : PersonTable) {
            if (p == nullptr || p->id == -1) continue;
            ASSERT_TRUE(p->iFlag == kPersonFlyingEffect || p->iFlag == kPersonStandingEffect ||
                        p->iFlag == kPersonOther)
                << p->iFlag;
            ASSERT_LE(std::llabs(static_cast<long long>(p->stepX)), 1LL << 24);
            ASSERT_LE(std::llabs(static_cast<long long>(p->stepY)), 1LL << 24);
        }
    }
}

TEST_F(PerformSpawn, AmbientCreaturesAroundTheOwnPerson) {
    SpawnAmbientPerson(-1);
    EXPECT_EQ(PersonTable[0], nullptr);
    SpawnAmbientPerson(10);  // takes (makes) a slot, spawns nothing
    ASSERT_NE(PersonTable[0], nullptr);
    EXPECT_EQ(PersonTable[0]->id, -1);
    EXPECT_EQ(AmbientCount(), 0);

    g_GameFrameCounter = 321;
    win::srand(7);
    // The same draws, in the same order, give the expected places.
    struct Expect {
        int x, y, facing;
    } expect[20];
    for (Expect& e : expect) {
        const int X = 100, Y = 100;
        switch (win::rand() % 4) {
            case 0: e = {X - 13, Y + win::rand() % 20 - 10, 0}; break;
            case 1: e = {X + 13, Y + win::rand() % 20 - 10, 0}; break;
            case 2: e.x = X + win::rand() % 20 - 10; e.y = Y - 13; break;
            default: e.x = X + win::rand() % 20; e.y = Y + 13; break;
        }
        e.facing = win::rand() % 8;
    }
    win::srand(7);
    for (int i = 0; i < 20; ++i) SpawnAmbientPerson(50 + i);
    EXPECT_EQ(AmbientCount(), 20);
    const std::vector<Person*>& list = AmbientPersons();
    ASSERT_EQ(list.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        Person* p = PersonTable[i];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, expect[i].x) << i;
        EXPECT_EQ(p->y, expect[i].y) << i;
        EXPECT_EQ(p->startX, expect[i].x);
        EXPECT_EQ(p->LastDir, expect[i].facing);
        EXPECT_EQ(p->iFlag, kPersonOther);
        EXPECT_EQ(p->cloth, 100);
        EXPECT_EQ(p->hair, 50 + i);
        EXPECT_EQ(p->if_blit, 321u);
    }
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1]->y - list[i - 1]->x, list[i]->y - list[i]->x);
}

TEST_F(PerformSpawn, PruneAndDrawDropFarAndGoneCreatures) {
    for (int i = 0; i < 5; ++i) SpawnAmbientPerson(60);
    ASSERT_EQ(AmbientCount(), 5);
    Person* c[5];
    for (int i = 0; i < 5; ++i) c[i] = PersonTable[i];
    c[0]->x = OwnPerson->x + 29;  // stays
    c[0]->y = OwnPerson->y - 29;
    c[1]->x = OwnPerson->x - 30;  // far in x
    c[2]->y = OwnPerson->y + 30;  // far in y
    c[3]->id = -1;                  // gone
    c[4]->x = OwnPerson->x;
    c[4]->y = OwnPerson->y;

    // Drawing looks only at creatures in the pass's state, and drops only those.
    g_GameFrameCounter = 55;
    c[1]->status = 8;
    c[2]->status = 1;
    c[4]->status = 8;
    DrawNearPersons(nullptr, 0, 0);
    EXPECT_EQ(c[1]->if_blit, 55u);
    EXPECT_EQ(c[1]->id, -1);  // drawn and far: dropped, its slot free
    EXPECT_EQ(c[4]->if_blit, 55u);
    EXPECT_NE(c[2]->if_blit, 55u);
    EXPECT_EQ(c[2]->id, 0);   // far but not drawn in this pass: kept
    EXPECT_EQ(AmbientCount(), 4);
    DrawNearPersons(nullptr, 0, 1);
    EXPECT_EQ(c[2]->id, -1);
    EXPECT_EQ(AmbientCount(), 3);

    PruneNearPersons();
    ASSERT_EQ(AmbientPersons().size(), 2u);
    EXPECT_EQ(AmbientCount(), 2);
    EXPECT_EQ(c[0]->id, 0);
    EXPECT_EQ(c[4]->id, 0);
    // The last ones go as well; the count stays at 0.
    c[0]->id = -1;
    c[4]->id = -1;
    PruneNearPersons();
    PruneNearPersons();
    EXPECT_TRUE(AmbientPersons().empty());
    EXPECT_EQ(AmbientCount(), 0);
}

TEST_F(PerformSpawn, ReusingAListedCreaturesSlotTakesItOffTheList) {
    SpawnAmbientPerson(60);
    Person* creature = PersonTable[0];
    ASSERT_EQ(AmbientCount(), 1);
    creature->id = -1;  // left without a prune
    SpawnMissileEffect(5, 40, 40, 42, 40, 1001, 0, 0, 0, 0, 0);
    EXPECT_EQ(PersonTable[0], creature);
    EXPECT_EQ(creature->iFlag, kPersonFlyingEffect);
    EXPECT_TRUE(AmbientPersons().empty());
    // The effect is not dropped (and freed) as a creature later on.
    creature->x = 500;
    PruneNearPersons();
    EXPECT_EQ(creature->id, 0);
}

TEST_F(PerformSpawn, PlacedEffectsByPerformSlot) {
    UpdateEffectList(5, 5, 1001, 2, 7, 1);
    UpdateEffectList(3, 9, 2002, 2, 8, 1);
    UpdateEffectList(5, 5, 2002, 2, 9, 1);
    ASSERT_EQ(PlacedEffects().Nodes().size(), 3u);
    UpdateEffectList(5, 5, 1001, 0, 0, 0);  // ends the 1001 node at (5, 5) only
    int ended = 0;
    for (const EffectNode& n : PlacedEffects().Nodes()) ended += n.mode == 1 && n.counter == 10000;
    EXPECT_EQ(ended, 1);
    ReleasePerformEffects();
    EXPECT_TRUE(PlacedEffects().Nodes().empty());
}

TEST_F(PerformSpawn, CorruptPerformPackLeavesEmptyFixedAnimations) {
    std::ifstream in(std::string(ZV_GAME_DIR) + "/perform.dat", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TempDir dir;
    dir.Write("perform.dat", good.substr(0, good.size() * 2 / 3));
    dir.Write("perform/530060.tcp", good.substr(good.size() / 3, 700));  // a loose member that is no image
    ScopedCwd cwd(dir.path());
    for (int slot = 0; slot < kFixedPerformEffects; ++slot) {
        TcpAnimation* a = FixedPerformAnimation(slot);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->frameCount, 0);
    }
    SpawnMissileEffect(5, 40, 40, 40, 45, 530060, 0, 0, 0, 0, 0);
    ASSERT_NE(PersonTable[0], nullptr);
    EXPECT_EQ(PersonTable[0]->magic[0], -2);
}

TEST_F(PerformSpawn, PerformSoundOnlyWithSettingAndOwnSound) {
    Person silent(false);
    PlayPerformSound(&silent, 1, 540010);  // no sound object of its own
    EXPECT_EQ(silent.music, nullptr);
    PlayPerformSound(nullptr, 1, 540010);

    Person p(true);
    if (p.sound == nullptr) GTEST_SKIP() << "no audio device";
    // Switched off (the game screen also answers so while it has no settings).
    g_GameSound.soundOn = false;
    PlayPerformSound(&p, 1, 540010);
    EXPECT_EQ(p.music, nullptr);
    PlayPerformSound(&p, 2, 540010);
    EXPECT_EQ(p.music, nullptr);
    g_GameSound.soundOn = true;
    PlayPerformSound(&p, 1, 999999);  // no such file
    EXPECT_EQ(p.music, nullptr);
    PlayPerformSound(&p, 2, 540010);
    ASSERT_NE(p.music, nullptr);
    EXPECT_TRUE(p.music->IsPlaying());
    PlayPerformSound(&p, 0, 540010);  // any other mode stops it
    ASSERT_NE(p.music, nullptr);
    EXPECT_FALSE(p.music->IsPlaying());
    // A fixed effect spawned into a slot whose person has sound plays its launch sound.
    PersonTable[0] = new Person(true);
    SpawnMissileEffect(5, 40, 40, 40, 45, 540010, 0, 0, 0, 0, 0);
    EXPECT_NE(PersonTable[0]->music, nullptr);
    // Not while switched off.
    PersonTable[0]->id = -1;
    g_GameSound.soundOn = false;
    SpawnMissileEffect(5, 40, 40, 40, 45, 540010, 0, 0, 0, 0, 0);
    EXPECT_EQ(PersonTable[0]->id, 0);
    EXPECT_EQ(PersonTable[0]->music, nullptr);
}

// The world's part of the release at exit: the lists and the cache empty (the fixture
// then frees the map and the persons they pointed at).
TEST_F(PerformSpawn, ReleaseEmptiesListsCacheMapAndPersons) {
    SpawnAmbientPerson(60);
    SpawnMissileEffect(5, 40, 40, 42, 40, 1001, 0, 0, 0, 0, 0);
    SpawnMissileEffect(5, 40, 40, 40, 45, 540010, 0, 0, 0, 0, 0);
    UpdateEffectList(5, 5, 2002, 2, 7, 1);
    ASSERT_EQ(AmbientCount(), 1);
    ASSERT_NE(PerformCacheId(1), 0);
    ASSERT_NE(FixedPerformAnimation(FixedPerformEffectSlot(540010))->frameCount, 0);
    ReleaseWorldObjects();
    EXPECT_EQ(g_GameMap, nullptr);
    EXPECT_EQ(OwnPerson, nullptr);
    for (Person* p : PersonTable) EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(AmbientPersons().empty());
    EXPECT_EQ(AmbientCount(), 0);
    EXPECT_TRUE(PlacedEffects().Nodes().empty());
    EXPECT_EQ(PerformCacheId(1), 0);
    EXPECT_EQ(PerformAnimation(1), nullptr);
    // A fixed animation asked for again is loaded afresh.
    EXPECT_NE(FixedPerformAnimation(FixedPerformEffectSlot(540010))->frameCount, 0);
}
