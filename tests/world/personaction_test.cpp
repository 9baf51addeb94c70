// The action ring and the per-frame movement of persons, driven update by update with a
// driven clock: step timing, turns, attacks, slides, the view following the hero,
// buffering and wandering of creatures, and the free movement of ambient creatures.
#include "world/personaction.h"

#include <string>

#include "core/branding.h"
#include "personscene.h"
#include "world/charorder.h"

namespace {

using PersonAction = PersonScene;

TEST_F(PersonAction, HeroStepTakesAFixedNumberOfUpdatesOnFootAndMounted) {
    struct Case {
        int mount;
        int stepTime;
        int updates;  // the first update whose step time passes the step's
    };
    for (const Case& c : {Case{0, 451, 14}, Case{6, 220, 7}}) {
        SCOPED_TRACE(c.mount);
        Person* own = OwnPerson;
        own->cloth = 10003;  // 10002 and 11002 walk a little faster
        own->mount = c.mount;
        own->LoadAppearance();
        own->QueueWalkDigits("1", 0);
        own->Update(nullptr, 0);
        EXPECT_EQ(own->stepTime, c.stepTime);
        int n = 1;
        const int x = own->x;
        while (own->x == x && n < 100) {
            own->Update(nullptr, 0);
            ++n;
        }
        EXPECT_EQ(n, c.updates);
        EXPECT_EQ(own->x, x + 1);
        // The view base follows the step to the right; the offset is gone.
        EXPECT_EQ(TheHeroView().offsetX, 0);
        EXPECT_EQ(own->action, kStateStanding);
        EXPECT_EQ(own->CountDir, -1);
        ResetHeroView();
    }
}

TEST_F(PersonAction, HeroOffsetGrowsWithTheStepAndTheViewRecentresPastItsWindow) {
    Person* own = OwnPerson;
    TheHeroView().baseX = 144;
    own->QueueWalkDigits("11", 0);
    own->Update(nullptr, 0);
    own->Update(nullptr, 0);
    // Half-way through the first step: the origin has moved left of the base.
    EXPECT_LT(TheHeroView().offsetX, 0);
    EXPECT_EQ(TheHeroView().originX, TheHeroView().baseX - TheHeroView().offsetX);
    for (int i = 0; i < 12; ++i) own->Update(nullptr, 0);
    ASSERT_EQ(own->x, kOwnX + 1);
    EXPECT_EQ(TheHeroView().baseX, 192);  // still inside 0..192
    EXPECT_EQ(TheHeroView().recentres, 0u);
    while (own->x == kOwnX + 1) own->Update(nullptr, 0);
    // The next step to the right leaves the window: recentred on the hero's cell.
    EXPECT_EQ(TheHeroView().recentres, 1u);
    EXPECT_EQ(TheHeroView().baseX, HeroView::kHomeX);
    EXPECT_EQ(TheHeroView().originX, HeroView::kHomeX);
    EXPECT_EQ(TheHeroView().fullRedraw, 1);
}

TEST_F(PersonAction, AnotherPersonStepsByItsAnimationClock) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    ASSERT_NE(p, nullptr);
    WalkRecord(7, 50, 50, 2, 0, "11").Send();
    EXPECT_EQ(p->end_x, 52);
    p->Update(nullptr, 0);  // takes the first step
    ASSERT_EQ(p->action, kStateWalking);
    const int T = p->maxframe * p->framecount;
    const int expected = (T - p->endSlack) / 10 + 1;
    const int n = UpdatesUntilMoved(p);
    EXPECT_EQ(n + 1, expected + 1);
    EXPECT_EQ(p->x, 51);
    EXPECT_EQ(UpdatesUntilMoved(p), expected);
    EXPECT_EQ(p->x, 52);
    EXPECT_EQ(p->begin, p->end);
    // The cell list follows the person.
    const GameMap::CellEntry* cell = g_GameMap->CellPersons(52, 50);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->list, nullptr);
    EXPECT_EQ(cell->list->person, p);
}

TEST_F(PersonAction, TurnsFollowedByAnAttackStartInOneUpdate) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    ASSERT_NE(p, nullptr);
    p->QueueAction(12, 0);
    p->QueueAction(13, 0);
    p->QueueAction(p->weapon + ActionCode::kAttack, 0);
    p->Update(nullptr, 0);
    EXPECT_EQ(p->LastDir, 3);
    EXPECT_EQ(p->action, kStateAttack);
    EXPECT_EQ(p->status, kStateCombat);
    EXPECT_EQ(p->CountDir, -2);
    EXPECT_EQ(p->begin, p->end);
    // Five seconds later the stance is over.
    clock_.Advance(5000);
    for (int i = 0; i < 60 && p->action != kStateStanding; ++i) p->Update(nullptr, 0);
    EXPECT_EQ(p->status, kStateStanding);
    EXPECT_EQ(p->action, kStateStanding);
}

// The combat stance ends on the first update more than 4999 ms after the attack began,
// for a living figure only.
TEST_F(PersonAction, TheCombatStanceEndsOnTheFirstUpdatePastItsTime) {
    struct Case {
        uint32_t after;
        bool dead;
        int status;
    };
    const Case cases[] = {{4999, false, kStateCombat}, {5000, false, kStateStanding}, {60000, true, kStateDead}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        clock_.Set(100000);
        Person* p = Place(PlayerRecord(7, 50, 50), 7);
        ASSERT_NE(p, nullptr);
        p->QueueAction(p->weapon + ActionCode::kAttack, 0);
        p->Update(nullptr, 0);
        ASSERT_EQ(p->status, kStateCombat);
        for (int i = 0; i < 30; ++i) p->Update(nullptr, 0);  // the attack plays out on a still clock
        EXPECT_EQ(p->status, kStateCombat);
        p->if_die = c.dead ? 1 : 0;
        clock_.Advance(c.after);
        p->Update(nullptr, 0);
        EXPECT_EQ(p->status, c.status);
        RemovePersonFromView(p);
    }
}

TEST_F(PersonAction, AnAttackOnATargetThatLeftIsSkipped) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    Person* t = Place(PlayerRecord(8, 52, 50), 8);
    ASSERT_NE(t, nullptr);
    p->QueueAttack(p->weapon + ActionCode::kAttack, 8, 0);
    EXPECT_EQ(p->actionRing[p->begin].targetSlot, TableSlotOf(t) + 1);
    t->id = -1;
    p->TakeNextAction();
    EXPECT_EQ(p->action, kStateStanding);
    EXPECT_EQ(p->begin, p->end);
}

TEST_F(PersonAction, TheOwnHeroTurnsTowardItsTarget) {
    struct Case {
        int dx, dy, code;
    };
    const Case cases[] = {{1, -1, 11}, {1, 0, 10}, {1, 1, 17}, {-1, -1, 13}, {-1, 0, 14},
                          {-1, 1, 15}, {0, -1, 12}, {0, 0, 10},  {0, 1, 16}};
    Person* t = Place(PlayerRecord(8, 52, 50), 8);
    for (const Case& c : cases) {
        MovePersonToCell(t, kOwnX + c.dx, kOwnY + c.dy, 1);
        OwnPerson->begin = OwnPerson->end = 0;
        OwnPerson->QueueAttack(OwnPerson->weapon + 9, 8, 0);
        EXPECT_EQ(OwnPerson->actionRing[0].code, c.code) << c.dx << "," << c.dy;
    }
}

TEST_F(PersonAction, RangedActionsNeedATargetOnACell) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    p->QueueSkillAction(5, 1, 1, 0, false, 0, 999);  // nobody
    EXPECT_EQ(p->QueuedActions(), 0);
    p->QueueSkillAction(5, 1, 1, 0, false, 0, kOwnId);
    ASSERT_EQ(p->QueuedActions(), 1);
    EXPECT_EQ(p->actionRing[p->begin].targetX, kOwnX);
    EXPECT_EQ(p->actionRing[p->begin].code, p->weapon + 6);
    p->QueueSkillAction(1, 1, 1, 0, true, 0, 0);
    EXPECT_EQ(p->actionRing[(p->begin + 1) % 100].code, p->weapon + 26);
    p->weapon = 40;  // no weapon: no plain attack
    p->QueueSkillAction(1, 1, 1, 0, false, 0, 0);
    EXPECT_EQ(p->QueuedActions(), 2);
}

TEST_F(PersonAction, WalkPathsFromTheOwnCellAnotherCellAndTooFarBehind) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    // From its own cell: cut at the digit that reaches the destination.
    p->QueueWalkPath(50, 50, 52, 50, 0, "1111", 0);
    EXPECT_EQ(p->QueuedActions(), 2);
    EXPECT_EQ(p->end_x, 52);
    // From another cell: appended after the queued steps, from the destination.
    p->QueueWalkPath(51, 50, 52, 52, 0, "777", 0);
    EXPECT_EQ(p->QueuedActions(), 4);
    EXPECT_EQ(p->end_y, 52);
    // A path that would overflow the ring: the person jumps to its start.
    std::string longPath(98, '1');
    p->QueueWalkPath(60, 60, 158, 60, 0, longPath.c_str(), 0);
    EXPECT_EQ(p->x, 60);
    EXPECT_EQ(p->begin, 0);
    EXPECT_EQ(p->end, 98);
    EXPECT_EQ(p->end_x, 158);
    // 100 digits are ignored.
    std::string tooLong(100, '1');
    p->QueueWalkPath(p->x, p->y, 0, 0, 0, tooLong.c_str(), 0);
    EXPECT_EQ(p->end, 98);
}

TEST_F(PersonAction, DeathKeepsADestinationInTheSameRowAndDropsADiagonalOne) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    p->end_x = 53;  // same row
    p->QueueAction(p->StandAction(), 0);
    EXPECT_EQ(p->end_x, 53);
    EXPECT_EQ(p->begin, 0);
    EXPECT_EQ(p->end, 1);
    p->end_x = 53;
    p->end_y = 52;
    g_GameMap->AddPerson(53, 52, p, 1);
    p->QueueAction(p->StandAction(), 0);
    EXPECT_EQ(p->end_x, 50);
    EXPECT_EQ(p->end_y, 50);
    EXPECT_EQ(g_GameMap->CellPersons(53, 52)->list, nullptr);
}

TEST_F(PersonAction, ASlideMovesThePersonToItsEndCell) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    p->QueuePerformAction(20, 0, 0, 50, 50, 53, 50);
    p->Update(nullptr, 0);
    EXPECT_EQ(p->rush, 3);
    EXPECT_EQ(p->action, kStateWalking);
    for (int i = 0; i < 200 && p->rush != 0; ++i) p->Update(nullptr, 0);
    EXPECT_EQ(p->rush, 0);
    EXPECT_EQ(p->x, 53);
    EXPECT_EQ(p->end_x, 53);
    EXPECT_EQ(p->afterimageCount, 0);
}

TEST_F(PersonAction, AnimationSpeedByFigureAndState) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    struct Case {
        int32_t cloth, cType, action, walkSpeed, maxframe, expected;
    };
    const Case cases[] = {
        {99, 128, kStateStanding, 0, 8, 40},      // NPC with quests
        {99, 128, kStateIdleVariant, 0, 8, 30},   // few frames
        {99, 128, kStateIdleVariant, 0, 30, 25},
        {99, 130, kStateWalking, 5, 8, 23},       // 5 x 32 / 8, + 3 with an empty ring
        {99, 130, kStateAttack, 0, 8, 28},        // 224 / 8
        {10002, 0, kStateWalking, 0, 8, 10},
        {10002, 0, kStateDead, 0, 8, 22},
        {10002, 0, kStateAttack, 0, 8, 20},
        {10002, 0, kStateStanding, 0, 8, 30},
    };
    for (const Case& c : cases) {
        p->cloth = c.cloth;
        p->cType = static_cast<uint8_t>(c.cType);
        p->action = c.action;
        p->walkSpeed = c.walkSpeed;
        p->maxframe = c.maxframe;
        p->ComputeAnimationSpeed();
        EXPECT_EQ(p->framecount, c.expected) << c.cloth << " state " << c.action;
    }
}

TEST_F(PersonAction, ACreatureWandersOntoFreeCellsAndWalksBackWhenRecordsWait) {
    Person* c = Place(CreatureRecord(9, 200, 200), 9);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->mayWander, 1);
    // Every neighbour but one is blocked or taken.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if ((dx != 0 || dy != 0) && !(dx == 1 && dy == 0)) g_GameMap->SetBlock(200 + dx, 200 + dy, 1);
    for (int i = 0; i < 200 && c->lastWanderDigit == 0; ++i) {
        clock_.Advance(7001);
        c->Wander();
        EXPECT_EQ(c->QueuedActions() == 0 || c->end_x == 201, true);
    }
    ASSERT_EQ(c->lastWanderDigit, '1');
    EXPECT_EQ(c->end_x, 201);
    EXPECT_EQ(UpdatesUntilMoved(c) > 0, true);
    EXPECT_EQ(c->x, 201);
    // Away from its cell it keeps records; after 250 ms it walks back, then replays them.
    SceneRecord(OnNumber104Record).I32(9).I16(33).Send();
    EXPECT_EQ(c->bufferedMessages.size(), 1u);
    EXPECT_EQ(c->floatValue[0], 0);
    clock_.Advance(100);
    c->Wander();
    EXPECT_EQ(c->lastWanderDigit, '1');
    clock_.Advance(200);
    c->Wander();
    EXPECT_EQ(c->lastWanderDigit, 0);
    EXPECT_EQ(c->end_x, 200);
    c->Wander();
    EXPECT_TRUE(c->bufferedMessages.empty());
    EXPECT_EQ(c->floatValue[0], 33);
}

TEST_F(PersonAction, ABusyCreaturePlaysItsRecordsWhenIdleAndLeavesAtOnce) {
    Person* c = Place(CreatureRecord(9, 200, 200), 9);
    c->lastWanderDigit = '1';
    SceneRecord(OnNumber104Record).I32(9).I16(5).Send();
    ASSERT_EQ(c->bufferedMessages.size(), 1u);
    // Now engaged in a fight and dying: it can no longer wander, but replays when idle.
    c->if_die = 1;
    c->Wander();
    EXPECT_TRUE(c->bufferedMessages.empty());
    EXPECT_EQ(c->floatValue[0], 5);
    // A removal is never kept, even while records wait.
    c->if_die = 0;
    c->lastWanderDigit = '1';
    SceneRecord(OnNumber104Record).I32(9).I16(6).Send();
    ASSERT_EQ(c->bufferedMessages.size(), 1u);
    SceneRecord(OnDeathOrRemovalRecord).I32(9).Send();
    EXPECT_EQ(c->id, -1);
    EXPECT_TRUE(c->bufferedMessages.empty());
}

// Each kept record is played by the handler that kept it: a compact step comes back as
// the walk it stands for, a number as a number, an appearance byte as that byte.
TEST_F(PersonAction, KeptRecordsOfEachKindReplayThroughTheirOwnHandler) {
    Person* c = Place(CreatureRecord(9, 200, 200), 9);
    c->lastWanderDigit = '1';
    const int x = c->end_x, y = c->end_y;
    SceneRecord(OnCompactStepRecord).I32(9).I32(0).I16(x).I16(y).U8('4').Send();
    SceneRecord(OnNumber109Record).I32(9).I16(21).Send();
    SceneRecord(OnAppearanceByteRecord).I32(9).U8(77).Send();
    ASSERT_EQ(c->bufferedMessages.size(), 3u);
    EXPECT_EQ(c->end_x, x);
    EXPECT_EQ(c->floatValue[0], 0);
    c->lastWanderDigit = 0;
    c->Wander();
    EXPECT_EQ(c->end_x, x - 1);  // digit 4: one cell up and left
    EXPECT_EQ(c->end_y, y - 1);
    EXPECT_EQ(c->floatValue[0], 0);
    c->Wander();
    EXPECT_EQ(c->floatValue[0], 21);
    EXPECT_EQ(c->floatColour[0], 2);
    EXPECT_EQ(c->engaged, 0);  // a 109 number does not engage
    EXPECT_NE(c->appearanceByte, 77);
    c->Wander();
    EXPECT_EQ(c->appearanceByte, 77);
    EXPECT_TRUE(c->bufferedMessages.empty());
}

TEST_F(PersonAction, TheBufferIsCappedAndPlaysInOrderWhenFull) {
    Person* c = Place(CreatureRecord(9, 200, 200), 9);
    c->lastWanderDigit = '1';
    for (size_t i = 0; i < kMaxBufferedMessages; ++i) SceneRecord(OnAppearanceByteRecord).I32(9).U8(int(i + 1)).Send();
    EXPECT_EQ(c->bufferedMessages.size(), kMaxBufferedMessages);
    SceneRecord(OnAppearanceByteRecord).I32(9).U8(99).Send();
    EXPECT_TRUE(c->bufferedMessages.empty());
    EXPECT_EQ(c->appearanceByte, 99);  // the newest last
}

TEST_F(PersonAction, AmbientCreaturesMoveFreelyByTheirDirectionStep) {
    Person* a = TakeFreePersonSlot();
    a->iFlag = kPersonOther;
    a->id = 0;
    a->cloth = 100;
    a->hair = 52;
    a->x = 300;
    a->y = 300;
    a->maxframe = 4;
    a->maxdir = 16;
    a->framecount = 8;
    a->CountDir = 8;  // (48, 0) per cycle
    int updates = 0;
    while (a->x == 300 && updates < 100) {
        a->UpdateObjectAnimation(nullptr);
        ++updates;
        if (a->x == 300) {
            EXPECT_GT(a->deltax, 0);
        }
    }
    EXPECT_EQ(a->x, 299);  // x changes by -48 / 48
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(a->deltax, 0);
}

}  // namespace

// A player's walking frames in both programs: unmounted, with both the figure and the own
// hero marked, mounted, and in the alternative model set (8 frames).
TEST_F(PersonAction, WalkingFramesFollowTheBranding) {
    Person* p = Place(PlayerRecord(7, 50, 50), 7);
    Person* const own = OwnPerson;
    OwnPerson = p;
    struct Case {
        bool second;
        int32_t mount;
        bool marked, alt;
        int32_t expected;
    } cases[] = {
        {false, 0, false, false, 10}, {false, 0, true, false, 18}, {false, 3, false, false, 10},
        {false, 0, false, true, 12},  {false, 3, false, true, 12},
        {true, 0, false, false, 12},  {true, 0, true, false, 20},  {true, 3, false, false, 10},
        {true, 0, false, true, 15},   {true, 3, false, true, 12},
    };
    for (const Case& c : cases) {
        SetCurrentBranding(c.second ? SecondBranding() : FirstBranding());
        SetAlternativeModelSet(c.alt);
        p->cloth = 10003;
        p->cType = 0;
        p->action = kStateWalking;
        p->mount = c.mount;
        p->marked = c.marked ? 1 : 0;
        p->maxframe = 8;
        p->ComputeAnimationSpeed();
        EXPECT_EQ(p->framecount, c.expected) << (c.second ? "second" : "first") << " mount " << c.mount
                                             << " marked " << c.marked << " alt " << c.alt;
    }
    SetAlternativeModelSet(false);
    SetCurrentBranding(FirstBranding());
    OwnPerson = own;
}

// The server's argument stretches the own hero's locally played cast (states 6 to 9): a
// short one plays out, a huge one keeps the hero in the cast with its frame in the figure,
// however far past 32 bits the stretched cycle would reach.
TEST_F(PersonAction, TheOwnHerosCastStretchesByItsArgumentAndStaysWithinTheFigure) {
    g_ClientConfig.PlayMode = 0;
    g_ClientConfig.local_action = 1;
    struct Case {
        int32_t arg;
        bool stillCasting;  // after 400 updates
    };
    for (const Case& c : {Case{9, false}, Case{150000001, true}, Case{1000000000, true}, Case{INT32_MAX, true}}) {
        SCOPED_TRACE(c.arg);
        Person* own = OwnPerson;
        own->QueueAction(own->weapon + 8, c.arg);
        own->Update(nullptr, 0);
        ASSERT_EQ(own->action, 8);
        ASSERT_GT(own->maxframe, 1);
        for (int i = 0; i < 400; ++i) {
            own->Update(nullptr, 0);
            ASSERT_GE(own->cur_frame, 0);
            ASSERT_LT(own->cur_frame, own->maxframe);
        }
        EXPECT_EQ(own->action == 8, c.stillCasting);
        own->begin = own->end = 0;
        own->action = own->status = kStateStanding;
        own->LoadAppearance();
    }
}
