// The game screen's mouse: a ground press that ends a navigation. Everything goes through
// the screen's own press, move and release handlers; lines are read from the network client.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/followpath.h"
#include "game/worldmapwnd.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "../game/worldscreen.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/worldmap.h"
#include "wnd/guide/tutorialhelper.h"

namespace {

constexpr uint32_t kStart = 90000;

PackedPoint At(int x, int y) { return static_cast<PackedPoint>(x | y << 16); }

// The screen point at the middle of a walking cell while the hero stands on (100, 100).
PackedPoint CellAt(int cx, int cy) { return At(406 + (cx - 100) * 48 + 24, 318 - (cy - 100) * 32 - 16); }

class MouseStages : public WorldScreenFixture<GameScreen> {
protected:
    MouseStages() : WorldScreenFixture(kStart) {}
    void SetUp() override {
        ResetSession();
        hero_.mapNumber = 1;
        MakeScreen();
        game_->Show(true);
        PlaceHero();
    }
    void TearDown() override {
        RemoveWorld();
        ReleaseInputFocus();
        SetChatLineFocus(false);
        SetCurrentBranding(FirstBranding());
    }
    // A press and its release at one point.
    void Click(PackedPoint p) {
        game_->OnLButtonDown(0, p);
        screen().HandleLButtonUp(0, p);
    }
    // The hero has walked what its ring held and the server answered the walk.
    void StepsWalked() {
        UnfilePersonFromMap(own_);
        own_->begin = own_->end;
        Place(own_, own_->end_x, own_->end_y);
        own_->action = 1;
        hero_.walkPending = 0;
    }
    // Frames of path following with the server answering every walk.
    void Follow(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock_.Advance(100);
            game_->Navigation().JoinWorker();
            game_->FollowPath(*own_);
            StepsWalked();
        }
    }
    std::vector<std::string> ChatLines() {
        std::vector<std::string> lines;
        for (const ChatLogBox::Line& l : game_->chatLog->Lines()) lines.push_back(l.text);
        return lines;
    }
    bool ChatHas(const std::string& text) {
        for (const std::string& l : ChatLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

// ---- the map click ----

TEST_F(MouseStages, AGroundPressDuringANavigationEndsItAndTheHeroStaysWhereItWalked) {
    WorldMap& world = game_->Navigation();
    world.BuildCoarseGrid();
    world.destMap = 1;
    world.destX = 160;
    world.destY = 130;
    game_->navigation->WalkTo(160, 130, 0);
    Follow(3);
    ASSERT_TRUE(world.Navigating());
    ASSERT_GT(own_->end_x, 100) << "the navigation walks east";
    SentLines();

    // A press on the ground west of the hero.
    const int fromX = own_->end_x, fromY = own_->end_y;
    clock_.Advance(1000);
    Click(At(406 - 3 * 48 + 24, 318 - 16));
    EXPECT_TRUE(ChatHas("寻路被取消"));
    EXPECT_FALSE(world.Navigating());
    EXPECT_EQ(world.destMap, -1);

    // Long after, the hero stands on the pressed cell: nothing walked it back east.
    Follow(200);
    EXPECT_EQ(own_->end_x, fromX - 3);
    EXPECT_EQ(own_->end_y, fromY);
    EXPECT_FALSE(world.Navigating());

    // A walk without a navigation says nothing.
    const size_t before = ChatLines().size();
    clock_.Advance(1000);
    Click(CellAt(101, 100));
    EXPECT_EQ(ChatLines().size(), before);
}
