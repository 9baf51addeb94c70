// The game's own pointer: the mode table of CancelMode and the held modes, the start and
// end animations that play once, the pointer's drawing by mode, and pictures that are
// missing (nothing is drawn, nothing divides by a frame count of 0).
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/cursor.h"
#include "support/tempdir.h"

namespace {

// Draws until the mode changes (at most limit draws); the draws it took, or -1.
int DrawsUntilModeLeaves(Cursor& c, int limit) {
    const int32_t start = c.mode;
    for (int n = 1; n <= limit; ++n) {
        c.Draw(nullptr, 100, 100);
        if (c.mode != start) return n;
    }
    return -1;
}

// The pointer of the sample game; "menu/share.dat" is registered as the application
// keeps it for the whole run.
struct SharePack {
    SharePack() { WFile::OpenDataFile("menu/share.dat"); }
    ~SharePack() { WFile::CloseDataFile("menu/share.dat"); }
};

class SampleCursor : public ::testing::Test {
protected:
    ScopedCwd cwd_{ZV_GAME_DIR};
    SharePack share_;
    Cursor cursor_;
};

}  // namespace

TEST(CursorModes, CancelModeEndsSteadyModesThroughTheirEndStateAndLeavesTheRest) {
    struct Case {
        int32_t from, to;
    };
    const Case ended[] = {{1, 54},  {53, 54}, {3, 70},  {69, 70}, {4, 58},  {57, 58}, {5, 68},  {67, 68},
                          {7, 46},  {45, 46}, {8, 56},  {55, 56}, {15, 50}, {24, 42}, {41, 42}, {25, 48},
                          {47, 48}, {26, 66}, {65, 66}, {27, 62}, {61, 62}, {28, 64}, {63, 64}, {29, 52},
                          {51, 52}, {31, 44}, {43, 44}};
    TempDir empty;  // the mode table needs no pictures
    ScopedCwd cwd(empty.path());
    Cursor c;
    std::set<int32_t> covered;
    for (const Case& k : ended) {
        c.SetMode(k.from);
        c.SetModeFrame(k.to, 3);
        EXPECT_EQ(c.CancelMode(), 0);
        EXPECT_EQ(c.mode, k.to) << "from " << k.from;
        EXPECT_EQ(c.ModeFrame(k.to), 0) << "the end state starts from its first frame";
        covered.insert(k.from);
    }
    // These stay: the normal pointer, the walk marker, mode 30 and its start and end, and
    // every end state.
    std::set<int32_t> stay = {0, 18, 30, 59, 60};
    for (int32_t m = 42; m <= 70; m += 2) stay.insert(m);
    for (int32_t m : stay) {
        c.SetMode(m);
        c.CancelMode();
        EXPECT_EQ(c.mode, m);
        covered.insert(m);
    }
    // Everything else goes to 0 at once: targeted, carried and dragged modes, the waiting
    // start state 49, the modes above the end states.
    for (int32_t m = 0; m < Cursor::kModes; ++m) {
        if (covered.count(m) != 0) continue;
        c.SetMode(m, "give 7");
        c.CancelMode();
        EXPECT_EQ(c.mode, 0) << "from " << m;
    }
    c.SetMode(49);
    c.CancelMode();
    EXPECT_EQ(c.mode, 0);
}

TEST(CursorModes, HeldModesAreExactlyTheTargetedCarryAndDragModesAndFourStartStates) {
    const std::set<int32_t> held = {2, 3, 4, 5, 8, 14, 16, 17, 19, 20, 21, 22, 23, 32, 33, 34, 35, 55, 57, 67, 69};
    for (int32_t m = -1; m <= Cursor::kModes; ++m) EXPECT_EQ(IsHeld(ToCursorMode(m)), held.count(m) != 0) << m;
}

TEST(CursorModes, FollowUpsOfTheStartAndEndStates) {
    const std::pair<int32_t, int32_t> starts[] = {{41, 24}, {43, 31}, {45, 7},  {47, 25}, {49, 15},
                                                  {51, 29}, {53, 1},  {55, 8},  {57, 4},  {59, 30},
                                                  {61, 27}, {63, 28}, {65, 26}, {67, 5},  {69, 3}};
    for (auto [from, to] : starts) EXPECT_EQ(Cursor::FollowUpOf(from), to) << from;
    for (int32_t m = 42; m <= 70; m += 2) EXPECT_EQ(Cursor::FollowUpOf(m), 0) << m;
    for (int32_t m : {0, 1, 3, 18, 31, 40, 71, 79}) EXPECT_EQ(Cursor::FollowUpOf(m), 0) << m;
}

TEST(CursorModes, SetModeRestartsTheModeAndKeepsAtMost99CharactersOfTheText) {
    TempDir empty;
    ScopedCwd cwd(empty.path());
    Cursor c;
    c.SetModeFrame(16, 3);
    c.SetMode(16, std::string(150, 'x').c_str());
    EXPECT_EQ(c.mode, 16);
    EXPECT_EQ(c.ModeFrame(16), 0);
    EXPECT_EQ(std::strlen(c.Carried()), 99u);
    // Without a text the last one stays; a shorter one leaves nothing of the longer.
    c.SetMode(2);
    EXPECT_EQ(std::strlen(c.Carried()), 99u);
    c.SetMode(16, "7 ab");
    EXPECT_STREQ(c.Carried(), "7 ab");
    EXPECT_EQ(c.carried[5], 0);
}

TEST(CursorModes, ThePointerHoldsACommandOrATextNeverBoth) {
    TempDir empty;
    ScopedCwd cwd(empty.path());
    Cursor c;
    c.SetMode(16, "7 ab 12");
    c.SetMode(2, PendingCast(5101));
    EXPECT_EQ(c.pending, PendingCast(5101));
    EXPECT_STREQ(c.Carried(), "");
    // A mode alone keeps the command; a text drops it.
    c.SetMode(14);
    EXPECT_EQ(c.pending, PendingCast(5101));
    c.SetMode(69, "");
    EXPECT_EQ(c.pending, PendingCommand{});
    c.SetMode(67, PendingExchange());
    c.ClearHeld();
    EXPECT_EQ(c.pending, PendingCommand{});
}

TEST_F(SampleCursor, EveryModeHasAPictureAndTheGroundTargetsAndStillImagesLoad) {
    for (int32_t m = 0; m < Cursor::kModes; ++m) {
        ASSERT_NE(cursor_.ModeAnimation(m), nullptr);
        EXPECT_GT(cursor_.ModeAnimation(m)->frameCount, 0) << m;
    }
    for (int n = 1; n <= Cursor::kGroundTargets; ++n) EXPECT_GT(cursor_.GroundTargetImage(n)->frameCount, 0) << n;
    EXPECT_EQ(cursor_.ModeAnimation(80), nullptr);
    EXPECT_EQ(cursor_.GroundTargetImage(0), nullptr);
    EXPECT_TRUE(cursor_.stillImage.IsLoaded());
    EXPECT_TRUE(cursor_.blockImage.IsLoaded());
}

TEST_F(SampleCursor, GiveStartsOnceShowsItsSteadyModeAndEscapePlaysTheEndBackToNormal) {
    // G: the give start state plays each of its frames once, then the steady mode.
    const int startFrames = cursor_.ModeAnimation(69)->frameCount;
    ASSERT_GT(startFrames, 1);
    cursor_.SetMode(69);
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 50), startFrames);
    EXPECT_EQ(cursor_.mode, 3);
    EXPECT_EQ(cursor_.ModeFrame(3), 0);
    // The steady mode loops (a frame every 6th draw) until Escape.
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 100), -1);
    cursor_.CancelMode();
    EXPECT_EQ(cursor_.mode, 70);
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 50), cursor_.ModeAnimation(70)->frameCount);
    EXPECT_EQ(cursor_.mode, 0);
}

TEST_F(SampleCursor, TheWaitingPointerWaitsThroughItsStartAndItsSteadyModeUntilCancelled) {
    EXPECT_FALSE(cursor_.Waiting());
    cursor_.SetMode(Cursor::kWaitingMode);
    EXPECT_TRUE(cursor_.Waiting());
    // The start state plays once; the steady mode that follows still waits.
    const int startFrames = cursor_.ModeAnimation(Cursor::kWaitingMode)->frameCount;
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 50), startFrames);
    EXPECT_EQ(cursor_.mode, Cursor::FollowUpOf(Cursor::kWaitingMode));
    EXPECT_TRUE(cursor_.Waiting());
    // The server's answer ends the wait through the end state.
    cursor_.CancelMode();
    EXPECT_FALSE(cursor_.Waiting());
    // Cancelled while its start state plays, it waits no more at once.
    cursor_.SetMode(Cursor::kWaitingMode);
    cursor_.CancelMode();
    EXPECT_FALSE(cursor_.Waiting());
}

TEST_F(SampleCursor, SteadyModesStepEverySixthDrawAndTheLinkHandNever) {
    cursor_.SetMode(3);
    cursor_.frameDivider = 0;
    const int frames = cursor_.ModeAnimation(3)->frameCount;
    for (int n = 1; n <= 6 * frames; ++n) {
        cursor_.Draw(nullptr, 0, 0);
        EXPECT_EQ(cursor_.ModeFrame(3), (n / 6) % frames) << n;
    }
    EXPECT_EQ(cursor_.ModeFrame(3), 0) << "wrapped at the frame count";
    cursor_.SetMode(31);
    for (int n = 0; n < 30; ++n) cursor_.Draw(nullptr, 0, 0);
    EXPECT_EQ(cursor_.ModeFrame(31), 0);
    EXPECT_EQ(cursor_.mode, 31);
}

TEST_F(SampleCursor, DrawingPointFollowsTheOriginAndSitsLowerWhileAButtonIsHeld) {
    CursorScene scene;
    scene.originX = 96;
    scene.originY = 64;
    cursor_.Draw(nullptr, 300, 200, scene);
    EXPECT_EQ(cursor_.x, 300);
    EXPECT_EQ(cursor_.y, 200);
    EXPECT_EQ(cursor_.LastDraw().x, 396);
    EXPECT_EQ(cursor_.LastDraw().y, 264);
    EXPECT_EQ(cursor_.LastDraw().animationMode, 0);
    scene.buttonHeld = true;
    cursor_.Draw(nullptr, 300, 200, scene);
    EXPECT_EQ(cursor_.LastDraw().y, 266);
}

TEST_F(SampleCursor, GroundTargetDrawsItsImageOrNothingForAnUnknownOne) {
    cursor_.SetMode(14);
    cursor_.groundTargetImage = 0;
    cursor_.Draw(nullptr, 10, 10);
    EXPECT_EQ(cursor_.LastDraw().animationMode, 1) << "image 0 is the attack pointer";
    cursor_.groundTargetImage = 2;
    cursor_.Draw(nullptr, 10, 10);
    EXPECT_EQ(cursor_.LastDraw().groundTarget, 2);
    // An image that does not exist: nothing is drawn and the animation stands still.
    cursor_.groundTargetImage = 4;
    const int32_t divider = cursor_.frameDivider, frame = cursor_.ModeFrame(14);
    cursor_.Draw(nullptr, 10, 10);
    EXPECT_EQ(cursor_.LastDraw().animationMode, -1);
    EXPECT_EQ(cursor_.LastDraw().groundTarget, 0);
    EXPECT_EQ(cursor_.frameDivider, divider);
    EXPECT_EQ(cursor_.ModeFrame(14), frame);
}

TEST_F(SampleCursor, WalkMarkerStandsAtItsCellAndEndsByItself) {
    CursorScene scene;
    scene.heroX = 100;
    scene.heroY = 100;
    scene.scrollX = 7;
    scene.scrollY = -3;
    cursor_.markerX = 102;
    cursor_.markerY = 99;
    cursor_.SetMode(18);
    cursor_.Draw(nullptr, 50, 60, scene);
    EXPECT_TRUE(cursor_.LastDraw().marker);
    EXPECT_EQ(cursor_.LastDraw().markerX, 2 * 48 + 7 + 430);
    EXPECT_EQ(cursor_.LastDraw().markerY, 1 * 32 - 3 + 302);
    // The marker steps every 2nd draw and ends once its last frame has shown.
    const int frames = cursor_.ModeAnimation(18)->frameCount;
    const int draws = DrawsUntilModeLeaves(cursor_, 100);
    EXPECT_GE(draws, 2 * (frames - 1) - 2);
    EXPECT_LE(draws, 2 * frames + 2);
    EXPECT_EQ(cursor_.mode, 0);
}

TEST_F(SampleCursor, CarriedItemWithoutAPictureIsThePlainCarryPointer) {
    cursor_.SetMode(16, "0 短剑 77");
    cursor_.dragValue = 0;
    cursor_.Draw(nullptr, 40, 40);
    EXPECT_EQ(cursor_.LastDraw().animationMode, 16);
    EXPECT_FALSE(cursor_.LastDraw().icon);
    // Skill and hotkey drags draw the normal pointer; without the windows that own the
    // icons, no icon.
    for (int32_t m : {17, 20, 21, 22, 33, 34, 35}) {
        cursor_.SetMode(m);
        cursor_.dragValue = 101;
        cursor_.Draw(nullptr, 40, 40);
        EXPECT_EQ(cursor_.LastDraw().animationMode, 0) << m;
        EXPECT_FALSE(cursor_.LastDraw().icon) << m;
    }
}

TEST(CursorWithoutPictures, EveryModeDrawsNothingAndMovesOnWithoutDividingByZero) {
    TempDir empty;
    ScopedCwd cwd(empty.path());
    Cursor c;
    for (int32_t m = 0; m < Cursor::kModes; ++m) EXPECT_EQ(c.ModeAnimation(m)->frameCount, 0) << m;
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    CursorScene scene;
    scene.buttonHeld = true;
    for (int32_t m = 0; m < Cursor::kModes; ++m) {
        c.SetMode(m);
        c.dragValue = 5;
        c.groundTargetImage = m % 5;
        for (int n = 0; n < 13; ++n) c.Draw(&canvas, 10, 10, scene);
        EXPECT_EQ(c.LastDraw().animationMode, -1) << m;
        EXPECT_GE(c.mode, 0);
        EXPECT_LT(c.mode, Cursor::kModes);
    }
    // A start state with no frames hands over to its steady mode at once, and an end
    // state to the normal pointer.
    c.SetMode(69);
    c.AdvanceAnimation();
    EXPECT_EQ(c.mode, 3);
    c.CancelMode();
    c.AdvanceAnimation();
    EXPECT_EQ(c.mode, 0);
}
