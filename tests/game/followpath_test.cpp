// The hero's path following on the game screen: walk chunks sent as the hero advances
// on the driven clock, the strict search's route taken over from the worker, and the
// approach to an attack target. Lines are read from the network client's send queue.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "game/followpath.h"
#include "game/screenmessages.h"
#include "game/skillbook.h"
#include "game/skillcast.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "worldscreen.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/personmessages.h"
#include "world/worldmap.h"

class ProgressWnd;  // the casting bar of the library above, known here by its table row

namespace {

constexpr uint32_t kFollowPathStart = 50000;

struct WalkLine {
    int x, y;
    std::string digits;
};

class FollowPathTest : public WorldScreenTest {
protected:
    FollowPathTest() : WorldScreenTest(kFollowPathStart) {}
    void SetUp() override {
        ResetSession();
        hero_.mapNumber = 1;
        MakeScreen();
        PlaceHero();
    }
    void TearDown() override { RemoveWorld(); }
    std::vector<WalkLine> Walks() {
        std::vector<WalkLine> lines;
        for (const std::string& line : SentLines()) {
            WalkLine w{};
            char digits[128] = {};
            // "go2" in the local-action mode, "go" without it.
            if (std::sscanf(line.c_str(), "go2 %d,%d %127s", &w.x, &w.y, digits) == 3 ||
                std::sscanf(line.c_str(), "go %d,%d %127s", &w.x, &w.y, digits) == 3) {
                w.digits = digits;
                lines.push_back(w);
            } else {
                others_.push_back(line);
            }
        }
        return lines;
    }
    // The hero has walked what its ring held and the server answered the walk.
    void StepsWalked() {
        UnfilePersonFromMap(own_);
        own_->begin = own_->end;
        Place(own_, own_->end_x, own_->end_y);
        own_->action = 1;
        hero_.walkPending = 0;
    }
    // Frames of path following until the hero stands still with nothing pending.
    std::vector<WalkLine> Follow(int frames) {
        std::vector<WalkLine> all;
        for (int i = 0; i < frames; ++i) {
            clock_.Advance(100);
            game_->Navigation().JoinWorker();
            game_->FollowPath(*own_);
            for (const WalkLine& w : Walks()) all.push_back(w);
            StepsWalked();
        }
        return all;
    }

    std::vector<std::string> others_;
};

// Every line starts where the last one ended and carries at most the steps per line.
void ExpectChained(const std::vector<WalkLine>& lines, int fromX, int fromY, int steps, int* endX, int* endY) {
    int x = fromX, y = fromY;
    for (const WalkLine& w : lines) {
        EXPECT_EQ(w.x, x);
        EXPECT_EQ(w.y, y);
        EXPECT_LE(static_cast<int>(w.digits.size()), steps);
        for (char d : w.digits) {
            int dx, dy;
            ASSERT_TRUE(DirectionStepOf(d, &dx, &dy));
            x += dx;
            y += dy;
        }
    }
    *endX = x;
    *endY = y;
}

}  // namespace

TEST_F(FollowPathTest, AFarWalkGoesOutInChunksAsTheHeroAdvances) {
    game_->Navigation().BuildCoarseGrid();
    EXPECT_EQ(game_->navigation->WalkTo(160, 130, 0), 0);
    std::vector<WalkLine> lines = Walks();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].digits.size(), 2u);
    StepsWalked();

    // Within the 500 ms throttle nothing more goes out, however many frames pass.
    clock_.Advance(100);
    game_->FollowPath(*own_);
    game_->FollowPath(*own_);
    EXPECT_TRUE(Walks().empty());

    const std::vector<WalkLine> rest = Follow(400);
    lines.insert(lines.end(), rest.begin(), rest.end());
    int x, y;
    ExpectChained(lines, 100, 100, 2, &x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 130);
    EXPECT_GT(lines.size(), 20u);
}

TEST_F(FollowPathTest, ABrokenRouteIsWalkedOnWithTheWorkersRoute) {
    GameMap& map = *game_->map;
    for (int y = 0; y < map.walkH; ++y)
        if (y < 130 || y > 134) map.SetBlock(140, y, 2);
    WorldMap& world = game_->Navigation();
    world.BuildCoarseGrid();
    world.destMap = 1;
    world.destX = 180;
    world.destY = 100;
    game_->navigation->WalkTo(180, 100, 0);
    std::vector<WalkLine> lines = Walks();
    StepsWalked();
    const std::vector<WalkLine> rest = Follow(1200);
    lines.insert(lines.end(), rest.begin(), rest.end());
    int x, y;
    ExpectChained(lines, 100, 100, 2, &x, &y);
    EXPECT_EQ(x, 180);
    EXPECT_EQ(y, 100);
    EXPECT_GE(world.WorkerRuns(), 1);
}

TEST_F(FollowPathTest, AWalledInCellShowsTheNoticeUnlessTheBotFightsAndSendsNothing) {
    // Coarse cell (20, 20) walled in whole: columns 140..146, rows 100..104.
    GameMap& map = *game_->map;
    for (int x = 140; x < 147; ++x)
        for (int y = 100; y < 105; ++y) map.SetBlock(x, y, 2);
    game_->Navigation().BuildCoarseGrid();
    game_->Navigation().destMap = 1;
    EXPECT_EQ(game_->navigation->WalkTo(143, 102, 0), 0);
    EXPECT_STREQ(game_->chat.notice->text, "对不起,您要寻路的地方无法到达");
    EXPECT_TRUE(Walks().empty());
    EXPECT_EQ(game_->Navigation().destMap, -1);

    // The bot's walks fail quietly.
    game_->chat.notice->SetText("");
    g_ClientConfig.AutoFight = 1;
    own_->botRunning = 1;
    EXPECT_EQ(game_->navigation->WalkTo(143, 102, 0), 0);
    EXPECT_STREQ(game_->chat.notice->text, "");
    EXPECT_TRUE(Walks().empty());
    g_ClientConfig.AutoFight = 0;
    own_->botRunning = 0;
}

TEST_F(FollowPathTest, TheHeroApproachesItsAttackTargetThenAttacks) {
    // Without the local-action mode the attack line goes out once the hero is beside the
    // target; with it the hero follows the target and plays each blow itself ("kill2"
    // with the action clock).
    for (const int localAction : {0, 1}) {
        SCOPED_TRACE(localAction);
        g_ClientConfig.local_action = localAction;
        others_.clear();
        PlaceHero();
        Person* monster = TakeFreePersonSlot();
        monster->id = 0x4d2;
        monster->iFlag = kPersonOther;
        Place(monster, 106, 100);
        hero_.attackTargetId = monster->id;
        hero_.attackTarget = monster;
        const std::vector<WalkLine> lines = Follow(60);
        int x, y;
        ExpectChained(lines, 100, 100, 2, &x, &y);
        EXPECT_EQ(x, 105);
        ASSERT_FALSE(others_.empty());
        if (localAction == 0) {
            EXPECT_EQ(others_.back(), "kill 4d2#\r\n");
        } else {
            EXPECT_EQ(others_.back().rfind("kill2 ", 0), 0u) << others_.back();
            EXPECT_NE(others_.back().find(" 4d2#\r\n"), std::string::npos) << others_.back();
            EXPECT_EQ(OwnPerson->autoFollow, 1);
        }
        EXPECT_EQ(hero_.attackTargetId, 0);

        // A target whose slot now holds another creature is dropped, not attacked.
        others_.clear();
        OwnPerson->autoFollow = 0;
        hero_.attackTargetId = 77;
        hero_.attackTarget = monster;
        Follow(3);
        EXPECT_TRUE(others_.empty());
        EXPECT_EQ(hero_.attackTargetId, 0);
        monster->id = -1;
    }
}

// Esc's stop request drops the attack target and the rest of a long walk at the next frame:
// nothing more goes out.
TEST_F(FollowPathTest, AStopRequestDropsTheAttackAndTheRestOfTheWalk) {
    Person* monster = TakeFreePersonSlot();
    monster->id = 0x4d2;
    monster->iFlag = kPersonOther;
    Place(monster, 106, 100);
    hero_.attackTargetId = monster->id;
    hero_.attackTarget = monster;
    game_->walk.pending.Keep("3333333333", 2);
    hero_.stopRequest = 1;
    EXPECT_TRUE(Follow(20).empty());
    EXPECT_TRUE(others_.empty());
    EXPECT_EQ(hero_.attackTargetId, 0);
    EXPECT_EQ(hero_.attackTarget, nullptr);
    EXPECT_EQ(game_->walk.pending.sent, 0);
    EXPECT_EQ(hero_.stopRequest, 0);
    monster->id = -1;
}

// An item clicked from afar: the hero walks up to it line by line and picks it up once
// within 3 cells; the cell is then forgotten.
TEST_F(FollowPathTest, TheHeroWalksToAFarPickupCellAndPicksTheItemUp) {
    hero_.pickupX = 110;
    hero_.pickupY = 100;
    const std::vector<WalkLine> lines = Follow(40);
    int x, y;
    ExpectChained(lines, 100, 100, 2, &x, &y);
    EXPECT_GE(x, 107);
    EXPECT_EQ(others_, std::vector<std::string>{"get 110 100\r\n"});
    EXPECT_EQ(hero_.pickupX, 0);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kPickUpEnd);
    // While a walk line waits for its answer nothing more goes out.
    others_.clear();
    game_->walk.pending.Clear();
    hero_.pickupX = 120;
    hero_.pickupY = 100;
    hero_.walkPending = 1;
    g_Session.walkTimer = clock_.Now() + 500;  // the line just went out
    clock_.Advance(600);
    game_->FollowPath(*own_);
    EXPECT_TRUE(Walks().empty());
    EXPECT_EQ(hero_.pickupX, 120);
}

// A busy hero (an action the server still plays) holds back only the attack: the walk up
// to a picked item and the rest of a long walk go on.
TEST_F(FollowPathTest, ABusyHeroHoldsBackOnlyTheAttack) {
    struct Row {
        const char* what;
        bool target, pickup, longWalk;
        bool walks;
        std::vector<std::string> others;
    };
    const Row rows[] = {
        {"attack target", true, false, false, false, {}},
        {"pickup cell", false, true, false, true, {"get 110 100\r\n"}},
        {"long walk", false, false, true, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        others_.clear();
        PlaceHero();
        game_->walk.pending.Clear();
        Person* monster = TakeFreePersonSlot();
        monster->id = 0x4d2;
        monster->iFlag = kPersonOther;
        Place(monster, 106, 100);
        if (row.target) {
            hero_.attackTargetId = monster->id;
            hero_.attackTarget = monster;
        }
        if (row.pickup) {
            hero_.pickupX = 110;
            hero_.pickupY = 100;
        }
        if (row.longWalk) game_->walk.pending.Keep("3333333333", 2);
        own_->iBusy = 1;
        const std::vector<WalkLine> lines = Follow(40);
        EXPECT_EQ(!lines.empty(), row.walks);
        EXPECT_EQ(others_, row.others);
        own_->iBusy = 0;
        hero_.attackTargetId = 0;
        hero_.attackTarget = nullptr;
        hero_.pickupX = hero_.pickupY = 0;
        monster->id = -1;
    }
}

namespace {

// The casting bar in its row of the window table, as the path follower sees it.
class CastingBarStandIn : public GameWindowBase {
public:
    CastingBarStandIn() : GameWindowBase(330, 480, 140, 24) {}
};

class ProgressHoldTest : public FollowPathTest {
protected:
    CastingBarStandIn bar_;
};

}  // namespace

// Under the progress hold a shown casting bar keeps the pick-up walk and a long walk's rest
// waiting; without the hold, or once the bar is gone, they go on.
TEST_F(ProgressHoldTest, TheHoldKeepsTheFollowUpsWaitingOnlyWhileTheBarShows) {
    game_->windows.Lend(WindowClassIdOf<ProgressWnd>(), bar_);
    struct Row {
        const char* what;
        uint8_t hold;
        bool barShown;
        bool goesOn;
    };
    const Row rows[] = {
        {"held under the bar", 1, true, false},
        {"no hold", 0, true, true},
        {"hold without a bar", 1, false, true},
    };
    for (const Row& row : rows) {
        for (const bool pickup : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (pickup ? ", pick-up" : ", long walk"));
            others_.clear();
            PlaceHero();
            game_->walk.pending.Clear();
            game_->walk.progressHold = row.hold;
            bar_.shown = row.barShown ? 1 : 0;
            if (pickup) {
                hero_.pickupX = 110;
                hero_.pickupY = 100;
            } else {
                game_->walk.pending.Keep("3333333333", 2);
            }
            const std::vector<WalkLine> lines = Follow(40);
            EXPECT_EQ(!lines.empty(), row.goesOn);
            if (pickup) {
                EXPECT_EQ(others_.size(), row.goesOn ? 1u : 0u) << "the pick-up line";
            }
            hero_.pickupX = hero_.pickupY = 0;
        }
    }
    bar_.shown = 0;
    game_->walk.progressHold = 0;
}

// A melee shortcut's walk-up (its slot remembered by the approach) uses the slot again on
// the step that brings the hero beside the target, before the attack line: each branding
// with its own melee list, and not while the skill cools down.
TEST_F(FollowPathTest, AMeleeShortcutsApproachUsesItsSlotAgainBesideTheTarget) {
    struct Case {
        const char* what;
        bool second;
        int32_t skill;
        bool cooling, recast;
    } const cases[] = {
        {"first branding", false, 510020, false, true},
        {"second branding", true, 510010, false, true},
        {"cooling down", false, 510020, true, false},
    };
    g_ClientConfig.local_action = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCurrentBranding(c.second ? SecondBranding() : FirstBranding());
        others_.clear();
        PlaceHero();
        ShortcutSlot& slot = *game_->skills.shortcuts.At(0);
        slot.skillId = c.skill;
        slot.position = 1;
        SkillEntry& e = game_->skills.profession.entries[0][0];
        e = SkillEntry();
        e.id = c.skill;
        e.targetMode = 3;
        e.range = 1;
        Person* monster = TakeFreePersonSlot();
        monster->id = 0x4d2;
        monster->iFlag = kPersonOther;
        Place(monster, 106, 100);
        SelectedTarget = PersonRef::To(monster);
        game_->MeleeApproach(0);
        EXPECT_EQ(game_->cast.meleeSlot, 0);
        if (c.cooling) e.nextCastTime = timeGetTime() + 100000;
        Walks();
        others_.clear();
        Follow(30);
        char cast[40];
        std::snprintf(cast, sizeof cast, "pf %d 4d2#\r\n", c.skill);
        ASSERT_FALSE(others_.empty());
        EXPECT_EQ(others_.back(), "kill 4d2#\r\n");
        const bool recast = others_.size() >= 2 && others_[others_.size() - 2] == cast;
        EXPECT_EQ(recast, c.recast);
        EXPECT_EQ(game_->cast.meleeSlot, -1);
        monster->id = -1;
        SelectedTarget = SelectedTargetRef();
    }
    SetCurrentBranding(FirstBranding());
}

namespace {

// The sample game's exits (tools/gamedata/maps.py): the cell on a map and the map it
// leads to; the server places the hero beside the opposite exit of the new map.
struct Exit {
    int map, x, y, to;
};
constexpr Exit kExits[] = {
    {101, 60, 25, 102}, {102, 3, 25, 101}, {102, 60, 25, 109}, {109, 3, 25, 102},
    {109, 60, 25, 401}, {401, 3, 25, 109}, {401, 60, 25, 402}, {402, 3, 25, 401},
};

void EnterMap(int map, int x, int y) {
    std::vector<uint8_t> b = {0, 60, static_cast<uint8_t>(map), static_cast<uint8_t>(map >> 8), static_cast<uint8_t>(x),
                              static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8)};
    b.resize(40, 0);
    b[0] = static_cast<uint8_t>(b.size());
    b.push_back(0);
    // The protocol's part of the map change: the route goes on from the new map.
    if (OnMapChangeRecord(RecordReader::ForRecord(b.data(), b.size())).result == PersonRecordResult::kMapChanged)
        CarryGameRouteOn(g_WinGame);
}

}  // namespace

TEST_F(FollowPathTest, TheHeroWalksToACellOfAMapInAnotherRegionThroughItsExits) {
    folderCwd_.reset();  // the sample game's packs and region route files
    EnterMap(101, 10, 25);
    ASSERT_EQ(hero_.mapNumber, 101);
    own_ = OwnPerson;
    game_->NavigateTo(402, 30, 25);
    EXPECT_EQ(game_->Navigation().gatewayEntry, 401);
    EXPECT_EQ(game_->Navigation().routeCount, 3) << "101, 102, 109";

    std::vector<int> visited{101};
    for (int frame = 0; frame < 3000 && !(hero_.mapNumber == 402 && own_->end_x == 30 && own_->end_y == 25); ++frame) {
        Follow(1);
        for (const Exit& e : kExits) {
            if (e.map != hero_.mapNumber || own_->end_x != e.x || own_->end_y != e.y) continue;
            // The server moves the hero through the exit.
            Walks();
            EnterMap(e.to, e.x < 30 ? 57 : 6, 25);
            visited.push_back(e.to);
            break;
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{101, 102, 109, 401, 402}));
    EXPECT_EQ(hero_.mapNumber, 402);
    EXPECT_EQ(own_->end_x, 30);
    EXPECT_EQ(own_->end_y, 25);
    EXPECT_EQ(game_->Navigation().destMap, -1) << "the navigation ended";
}

TEST_F(FollowPathTest, APlaceLinkNearTheHeroWalksItAllTheWay) {
    // Eight cells east and four south lie within two coarse cells: no route of maps, one
    // grid path sent a line at a time as the hero walks.
    StartNavigation(*game_, hero_.mapNumber, 108, 104);
    std::vector<WalkLine> lines = Walks();
    ASSERT_EQ(lines.size(), 1u);
    StepsWalked();
    const std::vector<WalkLine> rest = Follow(100);
    lines.insert(lines.end(), rest.begin(), rest.end());
    int x, y;
    ExpectChained(lines, 100, 100, 2, &x, &y);
    EXPECT_EQ(x, 108);
    EXPECT_EQ(y, 104);
}

TEST_F(FollowPathTest, APlaceLinkNearTheHeroKeepsTheGroundWalksGuards) {
    // The check-map mode walks nothing out.
    g_ClientConfig.CheckMap = 1;
    StartNavigation(*game_, hero_.mapNumber, 108, 104);
    g_ClientConfig.CheckMap = 0;
    EXPECT_TRUE(Walks().empty());
    EXPECT_TRUE(Follow(20).empty());

    // A confused hero goes the mirrored way, all of it.
    game_->walk.confused = 1;
    clock_.Advance(1000);
    StartNavigation(*game_, hero_.mapNumber, 108, 104);
    std::vector<WalkLine> lines = Walks();
    ASSERT_EQ(lines.size(), 1u);
    StepsWalked();
    game_->walk.confused = 0;
    const std::vector<WalkLine> rest = Follow(100);
    lines.insert(lines.end(), rest.begin(), rest.end());
    int x, y;
    ExpectChained(lines, 100, 100, 2, &x, &y);
    EXPECT_EQ(x, 92);
    EXPECT_EQ(y, 96);
}

TEST_F(FollowPathTest, AButtonHeldOnTheShownWorldMapWalksTowardTheCellClickedThere) {
    game_->windows.Get<WorldMapWnd>().Show(true);
    ASSERT_TRUE(game_->windows.Get<WorldMapWnd>().IsVisible());
    game_->mouse.leftWalkHold = 1;
    WorldMap& world = game_->Navigation();

    // A cell of another map, or none after the search was called off, walks nowhere.
    for (int mapId : {hero_.mapNumber + 1, -1}) {
        SCOPED_TRACE(mapId);
        world.destMap = mapId;
        world.destX = mapId == -1 ? -1 : 106;
        world.destY = mapId == -1 ? -1 : 100;
        EXPECT_TRUE(Follow(10).empty());
    }

    world.destMap = hero_.mapNumber;
    world.destX = 106;
    world.destY = 100;
    const std::vector<WalkLine> lines = Follow(40);
    ASSERT_FALSE(lines.empty());
    int x, y;
    ExpectChained(lines, 100, 100, 2, &x, &y);
    EXPECT_EQ(x, 106);
    EXPECT_EQ(y, 100);
    game_->mouse.leftWalkHold = 0;
}
