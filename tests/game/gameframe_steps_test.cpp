// The frame's steps for the windows and notices of the game screen: the world map hides
// everything drawn after it, the pending system text goes to the chat display once, the
// block-edit notice, and the clock that only full screen shows.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/chatlog.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

#include "framescreen.h"

namespace {

class GameFrameSteps : public FrameScreenTest {};

TEST_F(GameFrameSteps, PendingSystemTextGoesToTheChatDisplayOnce) {
    ASSERT_TRUE(game_->chat.log);
    const std::string text = "服务器将在五分钟后维护";
    auto times = [&] {
        int n = 0;
        for (int i = 0; i < static_cast<int>(game_->chat.log->Lines().size()); ++i) {
            const char* line = game_->chat.log->LineText(i);
            n += line != nullptr && std::string(line).find(text) != std::string::npos;
        }
        return n;
    };
    std::snprintf(game_->chat.pendingSystemText, sizeof game_->chat.pendingSystemText, "%s", text.c_str());
    Frame();
    EXPECT_EQ(game_->chat.pendingSystemText[0], 0);
    EXPECT_EQ(times(), 1);
    Frame();
    EXPECT_EQ(times(), 1);
}

TEST_F(GameFrameSteps, TheClockShowsInFullScreenOnlyAndTheBlockNoticeWhileEdited) {
    Frame();
    const int windowedWhite = Count(350, 0, 160, 16, 0xFFFF);
    game_->settings.SetToggle(GameSettings::kFullScreenRow, 1);
    Frame();
    EXPECT_GT(Count(350, 0, 160, 16, 0xFFFF), windowedWhite + 100);
    game_->settings.SetToggle(GameSettings::kFullScreenRow, 0);
    Frame();
    EXPECT_EQ(Count(350, 0, 160, 16, 0xFFFF), windowedWhite);

    const int quietRed = Count(350, 40, 200, 16, 0xF800);
    game_->mapBlockEdited = 1;
    Frame();
    EXPECT_GT(Count(350, 40, 200, 16, 0xF800), quietRed + 50);
    game_->mapBlockEdited = 0;
    Frame();
    EXPECT_EQ(Count(350, 40, 200, 16, 0xF800), quietRed);
}

TEST_F(GameFrameSteps, NothingDrawnAfterTheWorldMapShowsThrough) {
    // The dying hero's black cover reaches over the whole canvas, the margins included.
    CreateOwnPerson();
    OwnPerson->id = -1;
    OwnPerson->action = 3;
    OwnPerson->maxframe = 4;
    OwnPerson->cur_frame = 3;
    Frame(0xFFFF);
    EXPECT_NE(canvas_->GetPixel(5, 5), 0xFFFF);

    WorldMapWnd& world = game_->windows.Get<WorldMapWnd>();
    world.Show(true);
    ASSERT_TRUE(world.IsVisible());
    Frame(0xFFFF);
    EXPECT_EQ(canvas_->GetPixel(5, 5), 0xFFFF);
    EXPECT_EQ(canvas_->GetPixel(991, 727), 0xFFFF);
    world.Show(false);
    Frame(0xFFFF);
    EXPECT_NE(canvas_->GetPixel(5, 5), 0xFFFF);
}

}  // namespace

namespace {

// The chat panel's background band must blend like the 16-pixel tiles it stands for.
TEST(ChatBackgroundBand, BlendsLikeTheTilesItReplaces) {
    WBitmap tile;
    tile.Create(16, 16);
    const uint16_t colour = tile.Pixels()[0];
    WCanvas tiles(128, 32), band(128, 32);
    for (WCanvas* c : {&tiles, &band}) {
        c->Clear(0);
        c->EndFrame();
    }
    tile.SetUserData(96);
    for (int col = 0; col < 5; ++col) tiles.SetPos(8 + 16 * col, 4)->Draw(&tile, kDrawAlpha);
    WBox box(80, 16, colour);
    box.SetUserData(96);
    band.SetPos(8, 4)->Draw(&box, kDrawAlpha);
    // A picture behind both, seen through the translucent panel.
    WBitmap behind;
    behind.Create(128, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) behind.SetPixel(x, y, static_cast<uint16_t>(x * 517 + y * 2311));
    for (WCanvas* c : {&tiles, &band}) {
        c->SetPos(0, 0)->Draw(&behind, kDrawNormal);
        c->EndFrame();
    }
    int differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) differ += tiles.GetPixel(x, y) != band.GetPixel(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_NE(band.GetPixel(10, 10), behind.Pixels()[10 * 128 + 10]);
}

}  // namespace
