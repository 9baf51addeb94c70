// Clicks on the world view: the person under a point, the world click by cursor mode and
// keys, walk lines with their throttles and the hero's local steps, the direction tables
// and the action clock. Lines are read from the network client's send queue.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wapp.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "game/mapclick.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "model/session.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"
#include "model/herodata.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "../game/worldscreen.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

namespace {

using M = CursorMode;

constexpr uint32_t kMapClickStart = 50000;

// The screen point at the middle of a walking cell while the hero stands on (100, 100).
struct Point {
    int x, y;
};
Point CellPoint(int cx, int cy) { return {406 + (cx - 100) * 48 + 24, 318 - (cy - 100) * 32 - 16}; }

// A game screen in the sample game with the hero standing on (100, 100) of an open map,
// the network client as the command sink and the session's clocks at the test's start.
class MapClick : public WorldScreenFixture<GameScreen> {
protected:
    MapClick() : WorldScreenFixture(kMapClickStart) {}
    void SetUp() override {
        ResetSession();
        hero_.attackTargetId = 0;
        hero_.attackTarget = nullptr;
        MakeScreen();
        PlaceHero();
    }
    void TearDown() override {
        RemoveWorld();
        SetCurrentBranding(FirstBranding());
    }
    std::vector<std::string> Sent() { return SentLines(); }
    // Frames of path following, the server answering every walk, until the hero picks
    // something up: the pick-up line, or empty.
    std::string WalkUntilPickUp() {
        std::string picked;
        for (int frame = 0; frame < 40 && picked.empty(); ++frame) {
            UnfilePersonFromMap(own_);
            Place(own_, own_->end_x, own_->end_y);
            own_->begin = own_->end;
            own_->action = 1;
            hero_.walkPending = 0;
            clock_.Advance(600);
            game_->FollowPath(*own_);
            for (const std::string& l : Sent())
                if (l.rfind("get ", 0) == 0) picked = l;
        }
        return picked;
    }
    // A left press on the world at a point (the last stage of the mouse routing).
    int Click(Point p) { return screen().WorldLeftClick(p.x, p.y); }
    // The figure's middle of a person standing still.
    Point On(const Person* p) {
        int bx, by;
        game_->PersonBasePoint(*p, &bx, &by);
        return {bx, by - 20};
    }
};

std::string Walk(const char* from, const char* digits, int clock) {
    return std::string("go2 ") + from + " " + digits + " " + std::to_string(clock) + "\r\n";
}

}  // namespace

// ---- geometry and tables ----

TEST(MapClickGeometry, CellUnderAPointTruncatesTowardZero) {
    EXPECT_EQ(CellUnderPoint(100, 100, 430, 302).x, 100);
    EXPECT_EQ(CellUnderPoint(100, 100, 430, 302).y, 100);
    EXPECT_EQ(CellUnderPoint(100, 100, 526, 238).x, 102);
    EXPECT_EQ(CellUnderPoint(100, 100, 526, 238).y, 102);
    // Left of the map's first column: -10 / 48 truncates to 0, one cell further is -1.
    EXPECT_EQ(CellUnderPoint(0, 0, 396, 302).x, 0);
    EXPECT_EQ(CellUnderPoint(0, 0, 350, 302).x, -1);
}

TEST(MapClickGeometry, DirectionDigitsByCellAndByPoint) {
    struct Case {
        int dx, dy;
        char digit;
    } cells[] = {{1, 0, '1'}, {1, -1, '2'}, {0, -1, '3'}, {-1, -1, '4'}, {-1, 0, '5'}, {-1, 1, '6'},
                 {0, 1, '7'}, {1, 1, '8'}, {3, 7, '7'}, {10, 4, '1'}, {10, 5, '8'}, {10, -4, '1'}, {-10, -5, '4'},
                 {-10, -4, '5'}, {-3, -7, '3'}, {-3, 8, '7'}, {3, -8, '3'}, {1, -2, '2'}};
    for (const Case& c : cells)
        EXPECT_EQ(DigitTowardCell(50, 50, 50 + c.dx, 50 + c.dy), c.digit) << c.dx << "," << c.dy;
    // From the hero's screen point (432, 304); screen y grows downward.
    EXPECT_EQ(DigitTowardPoint(432, 200), '7');
    EXPECT_EQ(DigitTowardPoint(432, 304), '3');
    EXPECT_EQ(DigitTowardPoint(532, 304), '1');
    EXPECT_EQ(DigitTowardPoint(532, 204), '8');
    EXPECT_EQ(DigitTowardPoint(332, 404), '4');
    EXPECT_EQ(DigitTowardPoint(332, 204), '6');
    EXPECT_EQ(DigitTowardPoint(332, 304), '5');
    // Every digit the tables give is a step of the path search's own table.
    for (char d = '1'; d <= '8'; ++d) {
        int dx, dy;
        ASSERT_TRUE(DirectionStepOf(d, &dx, &dy));
        EXPECT_EQ(DigitTowardCell(0, 0, dx, dy), d);
    }
}

TEST(MapClickGeometry, PendingPathKeepsWholePathsAndWaitingOnes) {
    PendingWalkPath p;
    p.Keep("123456", 2);
    EXPECT_STREQ(p.digits, "123456");
    EXPECT_STREQ(p.Waiting(), "3456");
    p.KeepWaiting("88");
    EXPECT_EQ(p.sent, 1);
    EXPECT_STREQ(p.Waiting(), "88");
    p.KeepWaiting("");
    EXPECT_EQ(p.sent, 0);
    EXPECT_STREQ(p.Waiting(), "");
    std::string longPath(150, '1');
    p.KeepWaiting(longPath.c_str());
    EXPECT_EQ(std::strlen(p.Waiting()), 98u);
}

// ---- ground clicks ----

TEST_F(MapClick, GroundClicksSendTheWalkLineAndMoveTheHeroAtOnce) {
    struct Case {
        const char* name;
        int cx, cy;
        const char* line;  // null: nothing is sent
        int endX, endY;
        const char* pending;  // the digits still waiting
    } cases[] = {
        {"near", 101, 101, "8", 101, 101, ""},
        {"far: two steps go, the path waits", 104, 100, "11", 102, 100, "11"},
    };
    // The hero's own destination cell sends nothing.
    EXPECT_EQ(game_->WalkToScreenPoint(CellPoint(100, 100).x, CellPoint(100, 100).y, 0), 0);
    EXPECT_TRUE(Sent().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Click(CellPoint(c.cx, c.cy)), 0);
        const auto lines = Sent();
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], Walk("100,100", c.line, 0));
            EXPECT_EQ(hero_.walkPending, 1);
            EXPECT_EQ(own_->QueuedActions(), static_cast<int>(std::strlen(c.line)));
            EXPECT_EQ(game_->cursor.Mode(), CursorMode::kWalkMarker);
            EXPECT_EQ(game_->cursor.markerX, c.cx);
            EXPECT_EQ(game_->cursor.markerY, c.cy);
        }
        EXPECT_EQ(own_->end_x, c.endX);
        EXPECT_EQ(own_->end_y, c.endY);
        EXPECT_STREQ(game_->walk.pending.Waiting(), c.pending);
    }
}

TEST_F(MapClick, BlockedCellsAndPointsOffTheGridNeverWalkOntoThem) {
    game_->map->SetBlock(102, 100, 1);
    ASSERT_EQ(Click(CellPoint(102, 100)), 0);
    // The search stops one step short of a blocked target.
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk("100,100", "1", 0)});
    EXPECT_EQ(own_->end_x, 101);

    // A hero at the map's corner: a point left of column 0 is outside the grid.
    TearDown();
    SetUp();
    UnfilePersonFromMap(own_);
    Place(own_, 0, 0);
    game_->cursor.SetMode(CursorMode::kPickUp);
    EXPECT_EQ(game_->WalkToScreenPoint(200, 500, 0), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_EQ(own_->end_x, 0);
}

TEST_F(MapClick, WalkThrottlesFollowTheModelAndMount) {
    struct Case {
        int32_t mount, model;
        bool secondBranding;
        uint32_t wait;
    } cases[] = {{0, 10003, false, 902}, {0, 10002, false, 870}, {0, 11002, false, 870},
                 {7, 10003, false, 440}, {7, 10003, true, 902},  {6, 10003, true, 440}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        own_->mount = c.mount;
        own_->cloth = c.model;
        if (c.secondBranding) SetCurrentBranding(SecondBranding());
        Click(CellPoint(101, 100));
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(g_Session.walkTimer, kMapClickStart + c.wait) << c.mount << " " << c.model;
    }
}

TEST_F(MapClick, NoSecondWalkWhileTheFirstIsUnansweredOrThrottled) {
    Click(CellPoint(101, 100));
    ASSERT_EQ(Sent().size(), 1u);
    // Unanswered: nothing goes out and nothing waits.
    clock_.Advance(2000);
    Click(CellPoint(103, 100));
    EXPECT_TRUE(Sent().empty());

    // Answered, but the throttle has not passed and the ring still walks: the path waits.
    hero_.walkPending = 0;
    g_Session.walkTimer = timeGetTime() + 300;
    EXPECT_EQ(game_->WalkToScreenPoint(CellPoint(103, 100).x, CellPoint(103, 100).y, 0), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_STREQ(game_->walk.pending.Waiting(), "11");

    // The ring walked, the throttle passed: the walk goes from the destination cell.
    own_->begin = own_->end;
    clock_.Advance(300);
    Click(CellPoint(103, 100));
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk("101,100", "11", 23)});
}

TEST_F(MapClick, WithoutLocalActionTheServerClockStampsAndTwoStepsArmTheThrottle) {
    g_ClientConfig.local_action = 0;
    g_Session.serverClock = 7000;
    g_Session.serverClockTime = CalendarTime();
    Click(CellPoint(101, 101));
    EXPECT_EQ(Sent(), std::vector<std::string>{"go 100,100 8 7000\r\n"});
    // A path walk sets no throttle of its own without the timed sender's re-arming.
    EXPECT_EQ(g_Session.walkTimer, kMapClickStart);

    hero_.walkPending = 0;
    own_->begin = own_->end;
    // The server's two-step walk toward a point right of the hero.
    EXPECT_EQ(game_->WalkTwoSteps(CellPoint(105, 101).x, CellPoint(105, 101).y), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"go 101,101 11 7000\r\n"});
    EXPECT_EQ(g_Session.walkTimer, kMapClickStart + 500);
    EXPECT_EQ(own_->end_x, 103);
}

TEST_F(MapClick, RunModeOneLeavesMovingToTheServer) {
    g_ClientConfig.RunMode = 1;
    Click(CellPoint(102, 102));
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk("100,100", "88", 0)});
    EXPECT_EQ(own_->QueuedActions(), 0);
    EXPECT_EQ(own_->end_x, 100);
    EXPECT_EQ(own_->end_y, 100);
}

TEST_F(MapClick, CheckMapModeMovesLocallyButSendsNothing) {
    g_ClientConfig.CheckMap = 1;
    Click(CellPoint(101, 100));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(hero_.walkPending, 0);
    EXPECT_EQ(own_->end_x, 101);
}

TEST_F(MapClick, LocalStepsKeepTheLastWalkRecordForARewind) {
    Click(CellPoint(102, 102));
    EXPECT_EQ(hero_.pendingWalk[0], 100);
    EXPECT_EQ(hero_.pendingWalk[1], 100);
    EXPECT_EQ(hero_.pendingWalk[2], 0);
    EXPECT_EQ(own_->actionRing[0].code, 7);
    EXPECT_EQ(own_->actionRing[1].code, 7);
}

TEST_F(MapClick, StepsPerLineOneAndOneStepWalksSendOneDigit) {
    game_->walk.stepsPerLine = 1;
    Click(CellPoint(104, 100));
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk("100,100", "1", 0)});
    EXPECT_STREQ(game_->walk.pending.Waiting(), "111");

    TearDown();
    SetUp();
    EXPECT_EQ(game_->WalkToScreenPoint(CellPoint(104, 100).x, CellPoint(104, 100).y, 1), 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk("100,100", "1", 0)});
    EXPECT_STREQ(game_->walk.pending.Waiting(), "");
}

TEST_F(MapClick, AHeldButtonWalksByDirection) {
    // A press held 200 ms: the point's direction, two steps.
    game_->mouse.leftWalkHold = 1;
    game_->mouse.leftWalkTime = kMapClickStart;
    clock_.Advance(200);
    const Point far = CellPoint(100, 105);
    EXPECT_EQ(game_->WalkToScreenPoint(far.x, far.y, 0), 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk("100,100", "77", 2)});
    EXPECT_EQ(own_->end_y, 102);

    // A blocked first step turns the hero instead when no path leads there.
    TearDown();
    SetUp();
    game_->mouse.leftWalkHold = 1;
    game_->mouse.leftWalkTime = kMapClickStart;
    clock_.Advance(200);
    // A hero walled in: no path at all.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0) game_->map->SetBlock(100 + dx, 100 + dy, 1);
    own_->action = 1;
    own_->LastDir = 0;
    EXPECT_EQ(game_->WalkToScreenPoint(far.x, far.y, 0), 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"go >7\r\n"});
    EXPECT_EQ(g_Session.walkTimer, timeGetTime() + 100);
    EXPECT_EQ(game_->walk.walkWanted, 1);
}

TEST_F(MapClick, WalkToTileSendsTwoStepsAndArmsTheThrottle) {
    g_ClientConfig.local_action = 0;
    game_->WalkToTile(104, 104);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(own_->end_x, 102);
    EXPECT_EQ(own_->end_y, 102);
    EXPECT_EQ(g_Session.walkTimer, kMapClickStart + 500);
    // Before the throttle time nothing more.
    hero_.walkPending = 0;
    game_->WalkToTile(106, 106);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MapClick, WalkToTileKeepsTheRestOfItsPathForLater) {
    // A bent path: the steps after the first two wait, so that the hero ends on the cell.
    g_ClientConfig.local_action = 0;
    game_->WalkToTile(104, 108);
    ASSERT_EQ(Sent().size(), 1u);
    int x = own_->end_x, y = own_->end_y;
    for (const char* d = game_->walk.pending.Waiting(); *d != 0; ++d) {
        static const int kDx[] = {1, 1, 0, -1, -1, -1, 0, 1}, kDy[] = {0, -1, -1, -1, 0, 1, 1, 1};
        ASSERT_TRUE(*d >= '1' && *d <= '8') << game_->walk.pending.Waiting();
        x += kDx[*d - '1'];
        y += kDy[*d - '1'];
    }
    EXPECT_EQ(x, 104);
    EXPECT_EQ(y, 108);
}

// ---- clicks on persons ----

TEST_F(MapClick, PersonClicksByCursorModeAndKeys) {
    struct Case {
        const char* name;
        CursorMode mode;
        PendingCommand command;
        int vk;  // a key held, 0 none
        int what;  // 0 NPC of class 128, 1 monster, 2 player, 3 ground item near, 4 own person
        std::vector<std::string> lines;
        CursorMode modeAfter;
    } cases[] = {
        {"NPC, no mode: look", M::kNormal, {}, 0, 0, {"look 7d1#\r\n"}, M::kNormal},
        {"NPC hovered: look", M::kTalkStart, {}, 0, 0, {"look 7d1#\r\n"}, M::kTalkStart},
        {"monster, no mode: nothing", M::kNormal, {}, 0, 1, {}, M::kNormal},
        {"player, no mode: look by number", M::kNormal, {}, 0, 2, {"look 5003\r\n"}, M::kNormal},
        {"ground item near: pick up", M::kPickUpStart, {}, 0, 3, {"get 101 99\r\n"}, M::kPickUpEnd},
        {"targeted command on a monster", M::kTargeted, PendingCast(7), 0, 1, {"pf 7 7d2#\r\n"}, M::kNormal},
        {"targeted command on a player", M::kTargeted, PendingPetCast(7), 0, 2, {"pf5 7 5003\r\n"}, M::kNormal},
        {"trade mode on a monster: its end state", M::kTrade, PendingExchange(), 0, 1, {"exchange 7d2#\r\n"},
         M::kTradeEnd},
        {"team invite", M::kInvite, {}, 0, 2, {"team + 5003\r\n"}, M::kNormal},
        {"team invite on a monster", M::kInvite, {}, 0, 1, {}, M::kInvite},
        {"Ctrl in mode 51 on a player", M::kInspectStart, {}, VK_CONTROL, 2, {"desc user 5003\r\n"}, M::kInspectStart},
        {"mode 6: the person's cell", M::kPlaceTarget, PendingCast(9), 0, 1, {"pf 9 101,101\r\n"}, M::kNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Person* npc = Add(2001, 99, 101, 128);
        Person* monster = Add(2002, 101, 101, 130);
        Person* player = Add(2003, 98, 102, 5, 1);
        Person* item = Add(2004, 101, 99, 0, 0, kPersonGroundItem);
        Person* targets[] = {npc, monster, player, item, own_};
        game_->cursor.SetMode(c.mode, c.command);
        if (c.vk != 0) SetKeyDown(c.vk, true);
        Point at = On(targets[c.what]);
        if (c.what == 3) at = CellPoint(101, 99);
        if (c.what == 3) {
            // The item's icon is not drawn in a library test: it is the cell's occupant.
            ASSERT_TRUE(screen().OnMapLeftClick(at.x, at.y));
        } else {
            ASSERT_EQ(game_->PickPersonAt(at.x, at.y), targets[c.what]);
            Click(at);
        }
        EXPECT_EQ(Sent(), c.lines);
        EXPECT_EQ(game_->cursor.Mode(), c.modeAfter);
        EXPECT_EQ(own_->end_x, 100) << "a click on a person does not walk here";
    }
}

// A click on an item 6 cells away walks toward it; path following walks on and picks it
// up once within 3 cells. Esc over a chased target stops the chase at the next frame.
TEST_F(MapClick, AFarItemIsWalkedToAndPickedUpAndEscStopsAChase) {
    g_ClientConfig.local_action = 0;
    Add(2004, 106, 100, 0, 0, kPersonGroundItem);
    const Point at = CellPoint(106, 100);
    ASSERT_TRUE(screen().OnMapLeftClick(at.x, at.y));
    std::vector<std::string> lines = Sent();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("go ", 0), 0u) << lines[0];
    EXPECT_EQ(WalkUntilPickUp(), "get 106 100\r\n");
    EXPECT_LE(std::abs(own_->end_x - 106), 3);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kPickUpEnd);

    Person* monster = Add(2002, 108, 100, 130);
    SelectedTarget = PersonRef::To(monster);
    hero_.attackTargetId = monster->id;
    hero_.attackTarget = monster;
    game_->cursor.SetMode(CursorMode::kNormal);
    game_->OnKey(VK_ESCAPE, 0);
    clock_.Advance(600);
    game_->FollowPath(*own_);
    EXPECT_EQ(hero_.attackTargetId, 0);
    EXPECT_EQ(SelectedTarget.Get(), nullptr);
    EXPECT_TRUE(Sent().empty()) << "no walk toward it, no attack";
}

// A click on an item's bag icon that lies over the next cell: when the walk goes out at
// once the hero heads for the item's cell, otherwise the clicked cell is kept and the walk
// up to it later ends with the pick-up there.
TEST_F(MapClick, AFarItemClickKeepsTheItemCellOnlyWhenItsWalkGoesOut) {
    g_ClientConfig.local_action = 0;
    Person* item = Add(2004, 106, 100, 0, 0, kPersonGroundItem);
    item->groundPicture = 7;
    FilePersonInMap(item, 1);  // in its cell's list too, as the item messages file it
    ScopedCwd gameDir(ZV_GAME_DIR);
    const bool bagPack = WFile::OpenOptionalDataFile("item/bag.dat") == 0;
    struct ClosePack {
        bool open;
        ~ClosePack() {
            if (open) WFile::CloseDataFile("item/bag.dat");
        }
    } closePack{bagPack};
    int bx, by;
    game_->PersonBasePoint(*item, &bx, &by);
    Point on{-1, -1};
    for (int y = by - 60; y <= by + 60 && on.x < 0; ++y)
        for (int x = bx - 40; x <= bx + 40 && on.x < 0; ++x) {
            const ScreenCell c = CellUnderPoint(100, 100, x, y);
            if ((c.x != 106 || c.y != 100) && game_->PickPersonAt(x, y) == item) on = {x, y};
        }
    ASSERT_GE(on.x, 0) << "the bag icon reaches into the next cell";
    const ScreenCell clicked = CellUnderPoint(100, 100, on.x, on.y);

    struct Case {
        const char* what;
        bool throttled;
        std::string pickUp;
    };
    const Case cases[] = {
        {"walk sent", false, "get 106 100\r\n"},
        {"throttled", true, "get " + std::to_string(clicked.x) + " " + std::to_string(clicked.y) + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceHero();
        hero_.pickupX = hero_.pickupY = 0;
        hero_.walkPending = 0;
        Sent();
        g_Session.walkTimer = c.throttled ? timeGetTime() + 300 : timeGetTime();
        ASSERT_TRUE(screen().OnMapLeftClick(on.x, on.y));
        const std::vector<std::string> first = Sent();
        EXPECT_EQ(!first.empty() && first[0].rfind("go ", 0) == 0, !c.throttled);
        EXPECT_EQ(WalkUntilPickUp(), c.pickUp);
    }
}

TEST_F(MapClick, GiveModeOnAPersonOpensTheGiveWindowForItBesideTheBag) {
    hero_.money = 500;
    Person* player = Add(2003, 98, 102, 5, 1);
    std::memcpy(player->charname, "Lin", 4);
    Person* monster = Add(2002, 101, 101, 130);
    struct Case {
        const char* name;
        Person* person;
        int32_t targetIsPlayer, target;
    } cases[] = {
        {"a player by number", player, 1, 5003},
        {"anyone else by object id", monster, 0, 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->cursor.SetMode(CursorMode::kGive);
        EXPECT_EQ(Click(On(c.person)), 1);
        GiveWnd* give = game_->windows.Find<GiveWnd>();
        ASSERT_NE(give, nullptr);
        EXPECT_TRUE(give->IsVisible());
        EXPECT_EQ(give->targetIsPlayer, c.targetIsPlayer);
        EXPECT_EQ(give->target, c.target);
        if (c.person == player) {
            EXPECT_STREQ(give->targetName, "Lin");
        }
        ItemWnd* bag = game_->windows.Find<ItemWnd>();
        ASSERT_NE(bag, nullptr);
        EXPECT_TRUE(bag->IsVisible());
        EXPECT_NE(game_->cursor.Mode(), CursorMode::kGive) << "the give mode is over";
        give->Show(false);
    }
    EXPECT_TRUE(Sent().empty());

    // A dead person or the own person opens nothing and keeps the mode.
    monster->if_die = 1;
    game_->cursor.SetMode(CursorMode::kGive);
    Click(On(monster));
    EXPECT_FALSE(game_->windows.Get<GiveWnd>().IsVisible());
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kGive);
}

// The view stays where it was centred while the hero walks: after a step east the hero is
// drawn a cell further right, and a press on the ground walks to the cell drawn there, as a
// person standing on that cell shows (the game area lies at (96, 64) of the back canvas).
TEST_F(MapClick, AfterTheHeroWalkedAGroundPressWalksToTheCellDrawnUnderIt) {
    g_ClientConfig.local_action = 0;
    own_->cloth = 10003;
    own_->LoadAppearance();
    own_->QueueWalkDigits("1", 0);
    for (int i = 0; i < 400 && own_->x == 100; ++i) own_->Update(nullptr, 0);
    ASSERT_EQ(own_->x, 101);
    ASSERT_EQ(TheHeroView().recentres, 0u);
    Person* marker = Add(2005, 103, 102, 0);
    int fx, fy;
    PersonFigurePoint(*marker, &fx, &fy);
    marker->id = -1;  // only its drawn place is wanted: the cell stays free
    UnfilePersonFromMap(marker);
    g_Session.walkTimer = timeGetTime();
    EXPECT_EQ(Click({fx - 96, fy - 64}), 0);  // a figure stands on the middle of its cell
    const std::vector<std::string> lines = Sent();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].rfind("go 101,100 ", 0), 0u) << lines[0];
    // The line's digits and those still waiting lead to the cell drawn under the press.
    std::string digits = lines[0].substr(11, lines[0].find(' ', 11) - 11) + game_->walk.pending.Waiting();
    int x = 101, y = 100;
    for (char d : digits) {
        int dx = 0, dy = 0;
        ASSERT_TRUE(DirectionStepOf(d, &dx, &dy)) << digits;
        x += dx;
        y += dy;
    }
    EXPECT_EQ(x, 103) << digits;
    EXPECT_EQ(y, 102) << digits;
}

TEST_F(MapClick, AttackWalksTowardTheTargetAndAttacksFromBeside) {
    Person* monster = Add(2002, 102, 100, 130);
    game_->cursor.SetMode(CursorMode::kAttackStart);
    // With local_action the hero walks up and the auto-fight takes the target.
    Click(On(monster));
    // The path's first steps, as far as one line carries them.
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk("100,100", "11", 0)});
    EXPECT_EQ(own_->end_x, 102);
    EXPECT_EQ(own_->autoFollow, 0);
    EXPECT_EQ(hero_.attackTargetId, 2002);
    EXPECT_EQ(SelectedTarget.Get(), monster);

    // From beside it: without local_action the attack line follows the step.
    TearDown();
    SetUp();
    g_ClientConfig.local_action = 0;
    g_Session.serverClockTime = CalendarTime();
    monster = Add(2002, 101, 100, 130);
    game_->cursor.SetMode(CursorMode::kAttackStart);
    Click(On(monster));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"go 100,100 1 0\r\n", "kill 7d2#\r\n"}));
    EXPECT_EQ(g_Session.walkTimer, kMapClickStart + 500);

    // With local_action beside it: the auto-fight is armed on it.
    TearDown();
    SetUp();
    monster = Add(2002, 101, 100, 130);
    game_->cursor.SetMode(CursorMode::kAttackStart);
    Click(On(monster));
    EXPECT_EQ(own_->autoFollow, 1);
    EXPECT_EQ(own_->autoTarget.Get(), monster);
}

// A ground cast armed on the pointer goes out on the clicked cell under its own verb (and the
// left press walks on); with the buttons swapped a left press casts the server's verbs only.
TEST_F(MapClick, GroundCastsGoOutOnTheClickedCellByTheirVerb) {
    struct Case {
        const char* what;
        PendingCommand command;
        int32_t convention;
        const char* line;  // "" none sent
        CursorMode modeAfter;
    } cases[] = {
        {"cast", PendingCast(530210), 0, "pf 530210 102,100\r\n", M::kWalkMarker},
        {"assistant cast", PendingAssistCast(530210), 0, "pf2 530210 102,100\r\n", M::kWalkMarker},
        {"pet cast", PendingPetCast(580016), 0, "pf5 580016 102,100\r\n", M::kWalkMarker},
        {"local cast", PendingLocalCast(530120), 0, "530120 102,100\r\n", M::kWalkMarker},
        {"swapped buttons: cast", PendingCast(530210), 1, "pf 530210 102,100\r\n", M::kNormal},
        {"swapped buttons: pet cast", PendingPetCast(580016), 1, "pf5 580016 102,100\r\n", M::kNormal},
        {"swapped buttons: local cast waits", PendingLocalCast(530120), 1, "", M::kGroundTarget},
        {"swapped buttons: skill 2216 waits", PendingCast(2216), 1, "", M::kGroundTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MouseButtonConvention = c.convention;
        game_->cursor.SetMode(CursorMode::kGroundTarget, c.command);
        Click(CellPoint(102, 100));
        MouseButtonConvention = 0;
        const std::vector<std::string> sent = Sent();
        if (c.line[0] == 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0], c.line);
        }
        EXPECT_EQ(game_->cursor.Mode(), c.modeAfter);
    }
}

TEST_F(MapClick, ATargetedMeleeCastFromTheHotkeyBarWalksUpToItsTarget) {
    Person* monster = Add(2002, 103, 100, 130);
    SkillEntry entry;
    entry.id = 2110;
    game_->cast.highlightSlot = -1;
    game_->cast.hotkeySkill = 2110;
    game_->cast.hotkeyEntry = &entry;
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(2110));
    Click(On(monster));
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "pf 2110 7d2#\r\n");
    EXPECT_EQ(sent[1].rfind("go2 100,100 ", 0), 0u) << sent[1];
    EXPECT_EQ(SelectedTarget.Get(), monster);

    // A skill outside the melee set casts without walking.
    TearDown();
    SetUp();
    monster = Add(2002, 103, 100, 130);
    entry.id = 5101;
    game_->cast.hotkeySkill = 5101;
    game_->cast.hotkeyEntry = &entry;
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(5101));
    Click(On(monster));
    EXPECT_EQ(Sent(), std::vector<std::string>{"pf 5101 7d2#\r\n"});
}

TEST_F(MapClick, ADeadHeroAsksForItsDescriptionAndDoesNotWalk) {
    own_->if_die = 1;
    Click(On(own_));
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc me\r\n"});
    // Ground under a dead hero's click is taken without a walk.
    EXPECT_TRUE(screen().OnMapLeftClick(CellPoint(103, 103).x, CellPoint(103, 103).y));
    EXPECT_EQ(game_->WalkToScreenPoint(CellPoint(103, 103).x, CellPoint(103, 103).y, 0), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(own_->end_x, 100);
}

TEST_F(MapClick, PickUpModeUsesTheDestinationCellWithinThreeCells) {
    game_->cursor.SetMode(CursorMode::kPickUp);
    ASSERT_FALSE(screen().OnMapLeftClick(CellPoint(103, 97).x, CellPoint(103, 97).y));
    EXPECT_EQ(Sent(), std::vector<std::string>{"get 103 97\r\n"});

    // Crossing a cell does not count: four cells from the destination walks.
    own_->end_x = 99;
    game_->cursor.SetMode(CursorMode::kPickUp);
    screen().OnMapLeftClick(CellPoint(103, 97).x, CellPoint(103, 97).y);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MapClick, ShiftOnEmptyGroundTurnsTheHero) {
    SetKeyDown(VK_SHIFT, true);
    own_->action = 1;
    EXPECT_TRUE(screen().OnMapLeftClick(CellPoint(100, 104).x, CellPoint(100, 104).y));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"go >7\r\n", "act 11\r\n"}));
    EXPECT_EQ(own_->end_y, 100);
}

TEST_F(MapClick, AltScanPrefersPlayersAndTheOwnPerson) {
    SetKeyDown(VK_MENU, true);
    // The hero's own column up to two cells above it is the hero.
    Point above = CellPoint(100, 101);
    EXPECT_EQ(game_->PickPersonAt(above.x, above.y), own_);
    Person* monster = Add(2002, 103, 101, 130);
    Person* player = Add(2003, 103, 101, 5, 1);
    // The scan looks at the cell under the point and the two above it.
    const Point low = {On(monster).x, On(monster).y + 15};
    EXPECT_EQ(game_->PickPersonAt(low.x, low.y), player);
    game_->hudState.playersShown = 0;
    EXPECT_EQ(game_->PickPersonAt(low.x, low.y), monster);
    // Away from anybody: nobody.
    EXPECT_EQ(game_->PickPersonAt(CellPoint(90, 90).x, CellPoint(90, 90).y), nullptr);
}

TEST_F(MapClick, HiddenPlayersLetClicksPassToTheGround) {
    Person* player = Add(2003, 102, 103, 5, 1);
    game_->hudState.playersShown = 0;
    const Point at = On(player);
    EXPECT_EQ(game_->PickPersonAt(at.x, at.y), nullptr);
    EXPECT_FALSE(screen().OnMapLeftClick(at.x, at.y));
}

TEST_F(MapClick, ActionClockCountsWholeTenths) {
    EXPECT_EQ(game_->UpdateActionClock(), 0);
    clock_.Advance(250);
    EXPECT_EQ(game_->UpdateActionClock(), 2);
    clock_.Advance(90);
    EXPECT_EQ(game_->UpdateActionClock(), 2);  // what was left of a tenth is dropped
    g_Session.actionClock = -5;
    clock_.Advance(100);
    EXPECT_EQ(game_->UpdateActionClock(), 1);
}

// With the check-map switch the arrows and the keypad put the hero 5 cells over at once,
// facing the step, with the view centred there and no walk line sent; without it the same
// keys leave the hero where it stands.
TEST_F(MapClick, CheckMapArrowsAndKeypadMoveTheHeroFiveCells) {
    screen().OpenChatLine(false);
    const struct {
        uint32_t key;
        int x, y, dir;
    } moves[] = {{VK_LEFT, 95, 100, 4},  {VK_NUMPAD0 + 6, 100, 100, 0}, {VK_UP, 100, 105, 6},
                 {VK_NUMPAD0 + 2, 100, 100, 2}, {VK_NUMPAD0 + 1, 95, 95, 3}, {VK_NUMPAD0 + 9, 100, 100, 7}};
    screen().OnKey(VK_LEFT, 0);
    EXPECT_EQ(OwnPerson->x, 100) << "no move without the switch";
    g_ClientConfig.CheckMap = 1;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.key);
        const int32_t tileX = game_->map->viewTileX, tileY = game_->map->viewTileY;
        EXPECT_EQ(screen().OnKey(m.key, 0), 0);
        EXPECT_EQ(OwnPerson->x, m.x);
        EXPECT_EQ(OwnPerson->y, m.y);
        EXPECT_EQ(OwnPerson->cur_dir, m.dir);
        EXPECT_TRUE(game_->map->viewTileX != tileX || game_->map->viewTileY != tileY) << "the view follows";
    }
    EXPECT_TRUE(Sent().empty());
}
